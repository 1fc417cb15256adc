// Raw CD data, as a sheet's BINARY (little-endian) or MOTOROLA (big-endian)
// file holds it: 44,100 Hz, two channels of 16-bit samples, no header.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "codec_io.hpp"

namespace audio {

namespace {

constexpr uint64_t FRAME_BYTES = 4;

// Owns the descriptor and closes it at the end. The position lives twice, as the descriptor's
// offset and as done_, and a successful read or seek moves both. done_ starts at 0, so the
// descriptor has to be handed over at the start of the file.
class RawReader : public Reader {
 public:
  RawReader(int fd, bool big_endian, uint64_t frames) : fd_(fd), big_endian_(big_endian), frames_(frames) {}
  ~RawReader() override { close(fd_); }

  Codec codec() const override { return big_endian_ ? Codec::RAW_BIG : Codec::RAW_LITTLE; }
  Shape shape() const override { return Shape{44100, 2, 16}; }
  uint64_t frames() const override { return frames_; }

  int64_t read(int32_t* out, uint64_t count, std::string& error) override {
    uint64_t want = count < frames_ - done_ ? count : frames_ - done_;
    if (want == 0) return 0;
    // One call gives at most 65,536 frames, which bounds bytes_ at 256 KiB; a caller wanting more
    // calls again.
    want = want < (1u << 16) ? want : (1u << 16);
    bytes_.resize(want * FRAME_BYTES);
    std::size_t have = 0;
    // A read may give fewer bytes than asked, even part of a sample, so values are made only once
    // the whole request is there.
    while (have < bytes_.size()) {
      const ssize_t n = ::read(fd_, bytes_.data() + have, bytes_.size() - have);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        error = system_error(errno);
        return -1;
      }
      if (n == 0) {
        // Whole frames that arrived in this call are taken off the count, though they are not
        // delivered.
        error = "the file ends " + std::to_string(frames_ - done_ - have / FRAME_BYTES) +
                " sample frames before its length when it was opened";
        return -1;
      }
      have += static_cast<std::size_t>(n);
    }
    const unsigned char* b = bytes_.data();
    const int hi = big_endian_ ? 0 : 1, lo = 1 - hi;
    for (uint64_t i = 0; i < want * 2; ++i, b += 2) {
      // The step through int16_t brings in the sign: 0x7fff stays 32767, 0x8000 becomes -32768.
      out[i] = static_cast<int16_t>(static_cast<uint16_t>(b[hi] << 8 | b[lo]));
    }
    done_ += want;
    return static_cast<int64_t>(want);
  }

  bool seek(uint64_t frame, std::string& error) override {
    error = seek_past_end(frame, frames_);
    if (!error.empty()) return false;
    if (lseek(fd_, static_cast<off_t>(frame * FRAME_BYTES), SEEK_SET) < 0) {
      error = system_error(errno);
      return false;
    }
    // Set only after lseek succeeds, so a failed seek leaves the count of frames left as it was.
    done_ = frame;
    return true;
  }

  Metadata metadata() const override { return {}; }

 private:
  int fd_;
  bool big_endian_;
  uint64_t frames_;
  uint64_t done_ = 0;
  std::vector<unsigned char> bytes_;
};

}  // namespace

// Takes over the descriptor: each refusal closes it here, and otherwise the reader does.
std::unique_ptr<Reader> open_raw_reader(int fd, bool big_endian, std::string& error) {
  struct stat st;
  if (fstat(fd, &st) != 0) {
    error = system_error(errno);
    close(fd);
    return nullptr;
  }
  const uint64_t size = static_cast<uint64_t>(st.st_size);
  // 2354 bytes leave 2 over and are refused; an empty file leaves none and opens with 0 frames.
  if (size % FRAME_BYTES != 0) {
    error = "its " + std::to_string(size) + " bytes are no whole number of sample frames (4 bytes: two channels of " +
            "16 bits); " + std::to_string(size % FRAME_BYTES) + " bytes are left over at its end";
    close(fd);
    return nullptr;
  }
  return std::make_unique<RawReader>(fd, big_endian, size / FRAME_BYTES);
}

}  // namespace audio
