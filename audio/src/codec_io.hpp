// The pieces of the audio module behind its interface: one opener for each
// library's readers and writers, and what they share (the range of a sample,
// the words of a system error, a file's first bytes). Internal to the module.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "audio/audio.hpp"

namespace audio {

/// What a file's first bytes say it is, before any library opens it.
enum class Kind {
  /// Something libsndfile may know (WAV, AIFF, ...): it decides.
  SNDFILE,
  FLAC,
  OGG_FLAC,
  WAVPACK,
  /// A coding that is refused; `Sniffed::refusal` says why.
  REFUSED,
};

struct Sniffed {
  Kind kind = Kind::SNDFILE;
  /// For REFUSED: the error, as open_reader gives it.
  std::string refusal;
};

/// What the bytes at the start of a file hold (`head` is its first bytes,
/// 64 or all of a shorter file; `after_id3` the first bytes after an ID3v2
/// tag that begins it, else empty).
Sniffed sniff(std::string_view head, std::string_view after_id3);

/// Where the audio after an ID3v2 tag at the start of `head` begins; 0
/// where there is none.
uint64_t id3v2_size(std::string_view head);

/// The refusal of lossy audio of `kind` ("MP3", "Opus", ...): it is lossy,
/// and such audio takes a chapter file.
std::string lossy_refusal(const std::string& kind);

/// The refusal of floating-point samples.
std::string float_refusal();

/// The readers, each taking over `fd` (open for reading, a regular file),
/// closed with the reader or on failure. `path` is the file's name, for a
/// library that opens a companion file (WavPack's correction file).
std::unique_ptr<Reader> open_sndfile_reader(int fd, std::string& error);
std::unique_ptr<Reader> open_flac_reader(int fd, bool ogg, std::string& error);
std::unique_ptr<Reader> open_wavpack_reader(int fd, const std::string& path, std::string& error);
std::unique_ptr<Reader> open_raw_reader(int fd, bool big_endian, std::string& error);

/// The writers, onto `fd` from its present offset; the caller keeps `fd`.
std::unique_ptr<Writer> open_wav_writer(int fd, const Shape& shape, const WriteSettings& settings, std::string& error);
std::unique_ptr<Writer> open_flac_writer(int fd, const Shape& shape, const WriteSettings& settings, std::string& error);
std::unique_ptr<Writer> open_wavpack_writer(int fd, const Shape& shape, const WriteSettings& settings,
                                            std::string& error);

/// Whether every one of the `values` samples lies in the range of `bits`
/// signed bits; false with `error` naming the first that does not.
bool samples_fit(const int32_t* samples, uint64_t values, unsigned bits, std::string& error);

/// The error of a writer finished with no sample frames written: a FLAC
/// file of none reads as one of no known length, and libwavpack writes no
/// WavPack file of none.
inline constexpr const char* EMPTY_PIECE = "a piece of no sample frames is not written";

/// The system's words for `errnum` ("No space left on device").
std::string system_error(int errnum);

/// The error of a seek to `frame` in a file of `frames`, past its end;
/// empty where `frame` lies in it (frames itself is its end, and lies in it).
std::string seek_past_end(uint64_t frame, uint64_t frames);

/// What every writer does alike around its codec: the samples' range
/// checked before its codec sees them, the frames counted, and an empty
/// piece refused.
class CheckedWriter : public Writer {
 public:
  explicit CheckedWriter(const Shape& shape) : shape_(shape) {}

  bool write(const int32_t* samples, uint64_t count, std::string& error) final {
    if (!samples_fit(samples, count * shape_.channels, shape_.bits, error) || !put(samples, count, error)) return false;
    frames_ += count;
    return true;
  }
  bool finish(std::string& error) final {
    if (frames_ == 0) {
      error = EMPTY_PIECE;
      return false;
    }
    return complete(error);
  }

 protected:
  /// write and finish of the codec, as Writer has them.
  virtual bool put(const int32_t* samples, uint64_t count, std::string& error) = 0;
  virtual bool complete(std::string& error) = 0;

  const Shape shape_;

 private:
  uint64_t frames_ = 0;
};

/// A writer of class W (made of the descriptor, the offset its file begins
/// at, which is the descriptor's present one, and the shape) opened with
/// `settings`; null with `error` set.
template <class W>
std::unique_ptr<Writer> start_writer(int fd, const Shape& shape, const WriteSettings& settings, std::string& error) {
  const off_t start = lseek(fd, 0, SEEK_CUR);
  if (start < 0) {
    error = system_error(errno);
    return nullptr;
  }
  auto writer = std::make_unique<W>(fd, start, shape);
  if (!writer->open(settings, error)) return nullptr;
  return writer;
}

}  // namespace audio
