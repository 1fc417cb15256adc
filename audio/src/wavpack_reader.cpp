// WavPack images through libwavpack, read through stream callbacks over
// the descriptor open_reader made (and over the correction file beside
// it, where a hybrid file has one), as integer samples of 8 to 32 bits.
#include <sys/stat.h>
#include <unistd.h>
#include <wavpack/wavpack.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "ape_items.hpp"
#include "codec_io.hpp"

namespace audio {

namespace {

/// libwavpack's stream reader over a stdio stream of a regular file.
struct Stream {
  static std::FILE* file(void* id) { return static_cast<std::FILE*>(id); }
  static int32_t read_bytes(void* id, void* data, int32_t count) {
    return static_cast<int32_t>(std::fread(data, 1, static_cast<std::size_t>(count), file(id)));
  }
  static int32_t write_bytes(void*, void*, int32_t) { return 0; }
  static int64_t get_pos(void* id) { return ftello(file(id)); }
  static int set_pos_abs(void* id, int64_t at) { return fseeko(file(id), at, SEEK_SET); }
  static int set_pos_rel(void* id, int64_t delta, int mode) { return fseeko(file(id), delta, mode); }
  static int push_back_byte(void* id, int c) { return ungetc(c, file(id)); }
  static int64_t get_length(void* id) {
    struct stat st;
    return fstat(fileno(file(id)), &st) == 0 ? st.st_size : 0;
  }
  static int can_seek(void*) { return 1; }
};

// The two null entries are the truncate and close callbacks: the library does not close these
// streams, ~WavpackReader does.
WavpackStreamReader64 STREAM = {&Stream::read_bytes,   &Stream::write_bytes, &Stream::get_pos,
                                &Stream::set_pos_abs,  &Stream::set_pos_rel, &Stream::push_back_byte,
                                &Stream::get_length,   &Stream::can_seek,    nullptr,
                                nullptr};

// Calls go in the order open, then read, seek and metadata on the context it made. done_ is the
// frame the next read starts at: read moves it on, seek sets it, and frames_ - done_ bounds what
// is still to come.
class WavpackReader : public Reader {
 public:
  WavpackReader(std::FILE* file, std::FILE* correction) : file_(file), correction_(correction) {}
  // The reader owns both streams. The context goes first because it holds pointers to them; it is
  // null where open failed to make one.
  ~WavpackReader() override {
    if (context_ != nullptr) WavpackCloseFile(context_);
    if (correction_ != nullptr) std::fclose(correction_);
    std::fclose(file_);
  }

  // The first reason found is the one told. error must come in empty, as the result is whether it
  // is still empty at the end.
  bool open(std::string& error) {
    char why[80] = "";
    // OPEN_DSD_NATIVE lets a DSD file open, so that the check below can name it; OPEN_WVC is asked
    // only where there is a correction stream to read.
    const int flags = OPEN_TAGS | OPEN_DSD_NATIVE | OPEN_ALT_TYPES | (correction_ != nullptr ? OPEN_WVC : 0);
    context_ = WavpackOpenFileInputEx64(&STREAM, file_, correction_, why, flags, 0);
    if (context_ == nullptr) {
      error = std::string("libwavpack cannot read it: ") + why;
      return false;
    }
    const int mode = WavpackGetMode(context_);
    if ((WavpackGetQualifyMode(context_) & QMODE_DSD_AUDIO) != 0) {
      error = "it holds DSD audio (a stream of single bits), not PCM samples, which are cut";
    } else if ((mode & MODE_FLOAT) != 0) {
      error = float_refusal();
    } else if ((mode & MODE_LOSSLESS) == 0) {
      error = lossy_refusal("Hybrid WavPack without its correction file (.wvc)");
    } else if (WavpackGetNumSamples64(context_) < 0) {
      error = "it does not say its length (a WavPack stream written to a pipe); re-encode it from a file";
    }
    bytes_ = static_cast<unsigned>(WavpackGetBytesPerSample(context_));
    const unsigned bits = static_cast<unsigned>(WavpackGetBitsPerSample(context_));
    shape_ = Shape{WavpackGetSampleRate(context_), static_cast<unsigned>(WavpackGetNumChannels(context_)), bits};
    // The last test keeps padding_ from wrapping below zero: 20 bits in 3 bytes leave 4 and 24
    // leave 0, but 24 in 2 bytes would wrap.
    if (error.empty() && (bits < 8 || bits > 32 || bytes_ * 8 < bits)) {
      error = "its samples are of " + std::to_string(bits) + " bits; 8 to 32 bits are read";
    }
    frames_ = static_cast<uint64_t>(WavpackGetNumSamples64(context_));
    // A sample of fewer bits than its bytes hold comes left-justified in
    // them (20 bits in 3 bytes: the 4 low bits zero); the file's own value
    // is that shifted back.
    padding_ = bytes_ * 8 - bits;
    return error.empty();
  }

  Codec codec() const override { return Codec::WAVPACK; }
  Shape shape() const override { return shape_; }
  uint64_t frames() const override { return frames_; }

  // Gives the frames read, 0 at the end, or -1 with error set. out needs room for count times the
  // channels, and a call may give fewer frames than asked, so callers go on until 0.
  int64_t read(int32_t* out, uint64_t count, std::string& error) override {
    if (!error_.empty()) {
      error = error_;
      return -1;
    }
    uint64_t want = count < frames_ - done_ ? count : frames_ - done_;
    if (want == 0) return 0;
    // The cap of 1048576 frames a call keeps the count within the library's 32 bits.
    want = want < (1u << 20) ? want : (1u << 20);
    const uint32_t got = WavpackUnpackSamples(context_, out, static_cast<uint32_t>(want));
    // done_ has not moved yet, so the message names where this call began, not the exact frame of
    // the damage.
    if (WavpackGetNumErrors(context_) != 0) {
      error = "it is broken after sample frame " + std::to_string(done_) + ": a block whose checksum does not match";
      return -1;
    }
    if (got == 0) {
      error = "the file ends " + std::to_string(frames_ - done_) + " sample frames before the length it gives";
      return -1;
    }
    const uint64_t values = uint64_t{got} * shape_.channels;
    if (padding_ != 0) {
      // With 4 bits of padding low is 15, and 0x12340 becomes 0x1234. The values are ORed together
      // before the shift, so one test after the loop finds a set bit that the shift dropped from
      // out.
      const int32_t low = static_cast<int32_t>((1u << padding_) - 1);
      int32_t seen = 0;
      for (uint64_t i = 0; i < values; ++i) {
        seen |= out[i];
        out[i] >>= padding_;
      }
      if ((seen & low) != 0) {
        error = "its samples have bits below their " + std::to_string(shape_.bits) + " bits";
        return -1;
      }
    }
    done_ += got;
    return got;
  }

  // A seek to frames_ itself leaves the library where it was and only sets done_; read then stops
  // at want == 0 before it calls the library.
  bool seek(uint64_t frame, std::string& error) override {
    error = !error_.empty() ? error_ : seek_past_end(frame, frames_);
    if (!error.empty()) return false;
    // The end is no sample libwavpack moves to; nothing is read after it.
    if (frame < frames_ && !WavpackSeekSample64(context_, static_cast<int64_t>(frame))) {
      // libwavpack's context is of no use after a failed seek.
      error_ = "libwavpack cannot move to sample frame " + std::to_string(frame) + " in it";
      error = error_;
      return false;
    }
    done_ = frame;
    return true;
  }

  Metadata metadata() const override {
    Metadata metadata;
    // APEv2 keys have at most 255 characters, so 256 bytes hold one with its final zero.
    std::vector<char> key(256), value;
    for (int i = 0, n = WavpackGetNumTagItems(context_); i < n; ++i) {
      if (WavpackGetTagItemIndexed(context_, i, key.data(), static_cast<int>(key.size())) <= 0) continue;
      // Asked with no buffer, the library gives the value's size alone; the second call needs one
      // byte more for the zero it adds.
      const int size = WavpackGetTagItem(context_, key.data(), nullptr, 0);
      if (size <= 0) continue;
      value.assign(static_cast<std::size_t>(size) + 1, '\0');
      WavpackGetTagItem(context_, key.data(), value.data(), size + 1);
      // An item holds one value or several, each ended by a zero byte but
      // the last (APEv2).
      const std::string name = tag_of_item(key.data());
      const std::string_view all(value.data(), static_cast<std::size_t>(size));
      // A value of A, a zero byte and B gives two tags of the same name, A and B; one with no zero
      // byte gives a single tag.
      for (std::size_t at = 0;;) {
        const std::size_t end = all.find('\0', at);
        metadata.tags.push_back({name, std::string(all.substr(at, end == std::string_view::npos ? end : end - at))});
        if (end == std::string_view::npos) break;
        at = end + 1;
      }
    }
    for (int i = 0, n = WavpackGetNumBinaryTagItems(context_); i < n; ++i) {
      if (WavpackGetBinaryTagItemIndexed(context_, i, key.data(), static_cast<int>(key.size())) <= 0) continue;
      const auto type = cover_type(key.data());
      const int size = WavpackGetBinaryTagItem(context_, key.data(), nullptr, 0);
      if (!type || size <= 0) continue;
      value.assign(static_cast<std::size_t>(size), '\0');
      WavpackGetBinaryTagItem(context_, key.data(), value.data(), size);
      metadata.pictures.push_back(cover_picture(*type, std::string_view(value.data(), value.size())));
    }
    return metadata;
  }

 private:
  std::FILE* file_;
  std::FILE* correction_;
  WavpackContext* context_ = nullptr;
  Shape shape_;
  uint64_t frames_ = 0;
  unsigned bytes_ = 0, padding_ = 0;
  uint64_t done_ = 0;
  /// Set by a failed seek; every read after it gives it.
  std::string error_;
};

}  // namespace

// Takes over fd whatever happens: the stream closes it, or close does here where fdopen fails.
// errno is read before close can change it.
std::unique_ptr<Reader> open_wavpack_reader(int fd, const std::string& path, std::string& error) {
  std::FILE* file = fdopen(fd, "rb");
  if (file == nullptr) {
    error = system_error(errno);
    close(fd);
    return nullptr;
  }
  // A hybrid file's correction file is its name with a "c" after it (.wvc).
  std::FILE* correction = std::fopen((path + "c").c_str(), "rbe");
  auto reader = std::make_unique<WavpackReader>(file, correction);
  // On failure the reader's destructor closes both streams, and fd with them.
  if (!reader->open(error)) return nullptr;
  return reader;
}

}  // namespace audio
