// WAV pieces through libsndfile, onto the caller's descriptor through
// libsndfile's virtual I/O, so that a failed write is told by its errno
// ("No space left on device") and not as libsndfile words it.
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <string>
#include <vector>

#include "codec_io.hpp"
#include "sheet/replace_file.hpp"
#include "sndfile_strings.hpp"

namespace audio {

namespace {

/// The most audio bytes a WAV piece takes: its sizes are 32-bit, and its
/// header and RIFF INFO come on top.
constexpr uint64_t WAV_MOST_BYTES = 0xffffffffull - (1u << 16);

class WavWriter : public CheckedWriter {
 public:
  WavWriter(int fd, off_t start, const Shape& shape) : CheckedWriter(shape), fd_(fd), start_(start) {}
  ~WavWriter() override {
    if (file_ != nullptr) sf_close(file_);
  }

  /// Opens the file and sets its strings; false with `error` set.
  bool open(const WriteSettings& settings, std::string& error) {
    SF_INFO info{};
    info.samplerate = static_cast<int>(shape_.rate);
    info.channels = static_cast<int>(shape_.channels);
    // WAVE_FORMAT_EXTENSIBLE where the channels need its mask, as
    // Microsoft asks; plain PCM, which every reader takes, for mono and
    // stereo.
    info.format = (shape_.channels > 2 ? SF_FORMAT_WAVEX : SF_FORMAT_WAV) |
                  (shape_.bits == 8 ? SF_FORMAT_PCM_U8 : shape_.bits == 16 ? SF_FORMAT_PCM_16
                                                     : shape_.bits == 24 ? SF_FORMAT_PCM_24
                                                                         : SF_FORMAT_PCM_32);
    SF_VIRTUAL_IO io{&WavWriter::length, &WavWriter::seek, &WavWriter::read, &WavWriter::write, &WavWriter::tell};
    file_ = sf_open_virtual(&io, SFM_WRITE, &info, this);
    if (file_ == nullptr) {
      error = failure(sf_strerror(nullptr));
      return false;
    }
    std::map<int, std::string> strings;
    for (const Tag& tag : settings.metadata.tags) {
      for (const SndfileString& s : SNDFILE_STRINGS) {
        if (tag.name != s.tag) continue;
        std::string& value = strings[s.type];
        // One string a field: a field given more than once is joined.
        value += (value.empty() ? "" : "; ") + tag.value;
      }
    }
    for (const auto& [type, value] : strings) {
      if (sf_set_string(file_, type, value.c_str()) != 0) {
        error = failure(sf_strerror(file_));
        return false;
      }
    }
    return true;
  }

  bool put(const int32_t* samples, uint64_t count, std::string& error) override {
    bytes_ += count * shape_.channels * (shape_.bits / 8);
    if (bytes_ > WAV_MOST_BYTES) {
      error = "a WAV file holds at most 4 GiB of audio, less its header; this piece is longer";
      return false;
    }
    // libsndfile takes integers left-justified in 32 bits.
    const unsigned shift = 32 - shape_.bits;
    constexpr uint64_t CHUNK = 1u << 14;
    for (uint64_t done = 0; done < count;) {
      const uint64_t n = count - done < CHUNK ? count - done : CHUNK;
      scratch_.resize(n * shape_.channels);
      const int32_t* from = samples + done * shape_.channels;
      int32_t* to = scratch_.data();
      std::size_t i = 0;
      // In eights, which the compiler makes vectors of.
      for (; i + 8 <= scratch_.size(); i += 8) {
        for (int k = 0; k < 8; ++k) to[i + k] = static_cast<int32_t>(static_cast<uint32_t>(from[i + k]) << shift);
      }
      for (; i < scratch_.size(); ++i) to[i] = static_cast<int32_t>(static_cast<uint32_t>(from[i]) << shift);
      if (sf_writef_int(file_, scratch_.data(), static_cast<sf_count_t>(n)) != static_cast<sf_count_t>(n)) {
        error = failure(sf_strerror(file_));
        return false;
      }
      done += n;
    }
    return true;
  }

  bool complete(std::string& error) override {
    const int status = sf_close(file_);
    file_ = nullptr;
    flush();
    if (errno_ != 0 || status != 0) {
      error = failure(sf_error_number(status));
      return false;
    }
    return true;
  }

 private:
  /// The reason of a failure: the errno of a failed write where there was
  /// one, else libsndfile's words.
  std::string failure(const char* words) const { return errno_ != 0 ? system_error(errno_) : words; }

  /// Writes what waits in the buffer; a failure is kept in errno_.
  void flush() {
    if (!buffer_.empty() && errno_ == 0 && !sheet::write_all(fd_, buffer_)) errno_ = errno;
    buffer_.clear();
  }

  static WavWriter& self(void* user) { return *static_cast<WavWriter*>(user); }
  static sf_count_t length(void* user) {
    WavWriter& w = self(user);
    w.flush();
    struct stat st;
    return fstat(w.fd_, &st) == 0 ? st.st_size - w.start_ : -1;
  }
  static sf_count_t seek(sf_count_t offset, int whence, void* user) {
    WavWriter& w = self(user);
    w.flush();
    const off_t at = lseek(w.fd_, whence == SEEK_SET ? w.start_ + offset : offset, whence);
    return at < 0 ? -1 : at - w.start_;
  }
  static sf_count_t read(void* ptr, sf_count_t count, void* user) {
    WavWriter& w = self(user);
    w.flush();
    const ssize_t n = ::read(w.fd_, ptr, static_cast<std::size_t>(count));
    return n < 0 ? 0 : n;
  }
  /// libsndfile writes in its own small pieces; they are gathered here
  /// into writes of BUFFER bytes, which the page cache and the disk take
  /// faster.
  static sf_count_t write(const void* ptr, sf_count_t count, void* user) {
    WavWriter& w = self(user);
    const std::string_view bytes(static_cast<const char*>(ptr), static_cast<std::size_t>(count));
    if (w.buffer_.size() + bytes.size() > BUFFER) w.flush();
    if (w.errno_ != 0) return 0;
    if (bytes.size() >= BUFFER) {
      if (!sheet::write_all(w.fd_, bytes)) w.errno_ = errno;
    } else {
      if (w.buffer_.capacity() < BUFFER) w.buffer_.reserve(BUFFER);
      w.buffer_.append(bytes);
    }
    return w.errno_ != 0 ? 0 : count;
  }
  static sf_count_t tell(void* user) {
    WavWriter& w = self(user);
    return lseek(w.fd_, 0, SEEK_CUR) + static_cast<off_t>(w.buffer_.size()) - w.start_;
  }

  /// Half a MiB: every job holds one, and a whole MiB gains little more.
  static constexpr std::size_t BUFFER = 1u << 19;
  int fd_;
  off_t start_;
  SNDFILE* file_ = nullptr;
  int errno_ = 0;
  uint64_t bytes_ = 0;
  std::vector<int32_t> scratch_;
  /// Bytes written by libsndfile and not yet to the descriptor.
  std::string buffer_;
};

}  // namespace

std::unique_ptr<Writer> open_wav_writer(int fd, const Shape& shape, const WriteSettings& settings, std::string& error) {
  if (shape.bits % 8 != 0) {
    error = "WAV holds samples of 8, 16, 24 or 32 bits; " + std::to_string(shape.bits) +
            "-bit samples would read back as " + std::to_string((shape.bits + 7) / 8 * 8) + " bits";
    return nullptr;
  }
  return start_writer<WavWriter>(fd, shape, settings, error);
}

}  // namespace audio
