// Decoding and encoding the audio of a disc image and its pieces: one small
// interface over libsndfile (WAV, AIFF, FLAC, Ogg), libFLAC (FLAC output,
// with its verify mode), libwavpack (WavPack both ways) and raw CD data
// (the sheet's BINARY or MOTOROLA). Samples travel as interleaved 32-bit
// integers holding the file's own values (a 16-bit file gives -32768 ..
// 32767), so that nothing is scaled and a piece decodes to exactly the
// samples it was given. The library prints nothing; every failure comes
// back as text that says what and why, and names no file: a reader's error
// reads after the image's name and ": " ("disc.mp3: MP3 audio is lossy:
// ..."), a writer's is the reason alone ("No space left on device").
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace audio {

/// The audio codings a piece can be written in, and an image read from.
enum class Codec { WAV, FLAC, WAVPACK, AIFF, OGG, RAW_LITTLE, RAW_BIG };

/// "wav", "flac", "wavpack", ... as --to takes them and file names end
/// (".wav", ".flac", ".wv"); RAW_* have no suffix of their own (".bin").
const char* codec_word(Codec codec);
const char* codec_suffix(Codec codec);
/// Whether pieces can be written in it (WAV, FLAC, WAVPACK).
bool codec_writable(Codec codec);
/// The writable codec whose codec_word is `word` ("flac"), else none.
std::optional<Codec> codec_of_word(std::string_view word);

/// What every sample frame of a stream is.
struct Shape {
  unsigned rate = 44100;
  unsigned channels = 2;
  /// Significant bits of one sample, 8 to 32 (integers only).
  unsigned bits = 16;
  bool operator==(const Shape&) const = default;
};

/// A tag: a field name as Vorbis comments spell it (upper case: "TITLE",
/// "TRACKNUMBER") and its UTF-8 value. A field may come more than once.
struct Tag {
  std::string name;
  std::string value;
  bool operator==(const Tag&) const = default;
};

/// A picture carried from the image to each piece (FLAC's PICTURE block,
/// WavPack's "Cover Art (...)" item), kept whole.
struct Picture {
  uint32_t type = 3;  ///< the ID3v2 picture type; 3 is the front cover
  std::string mime;
  std::string description;
  uint32_t width = 0, height = 0, depth = 0, colors = 0;
  std::string data;
};

/// The image's own tags and pictures, as the file holds them.
struct Metadata {
  std::vector<Tag> tags;
  std::vector<Picture> pictures;
};

/// An image opened for reading.
class Reader {
 public:
  virtual ~Reader() = default;
  virtual Codec codec() const = 0;
  virtual Shape shape() const = 0;
  /// Sample frames in the file, as its header or its size gives them.
  virtual uint64_t frames() const = 0;
  /// Up to `count` frames into `out` (count x channels values); the number
  /// read, 0 at the end; -1 with `error` set when the file cannot be read
  /// on (a broken frame, a read error).
  virtual int64_t read(int32_t* out, uint64_t count, std::string& error) = 0;
  /// The tags and pictures of the file; empty for WAV without INFO and
  /// raw data.
  virtual Metadata metadata() const = 0;
};

/// How a sheet says a file holds its audio: as a file of its own kind
/// (WAVE, AIFF, FLAC, ...: the content decides) or raw CD data (44.1 kHz,
/// two channels of 16 bits) in either byte order.
enum class Container { SELF_DESCRIBED, RAW_LITTLE, RAW_BIG };

/// Opens `path`. Null with `error` set when it cannot be opened, is no
/// audio either library reads, holds floating-point samples, or is lossy
/// (MP3, AAC, Opus, Vorbis: the error says so and that such files take a
/// chapter file instead).
std::unique_ptr<Reader> open_reader(const std::string& path, Container container, std::string& error);

/// What a writer is asked for beyond the stream's shape.
struct WriteSettings {
  /// FLAC's compression level, 0 to 8; WavPack maps it onto its modes.
  int level = 5;
  Metadata metadata;
};

/// A piece being written to a file the caller made (its temporary).
class Writer {
 public:
  virtual ~Writer() = default;
  /// Appends `count` frames; false with `error` set on a write error
  /// (ENOSPC says "No space left on device") or, for FLAC, a verify
  /// mismatch.
  virtual bool write(const int32_t* samples, uint64_t count, std::string& error) = 0;
  /// Completes the file (headers, FLAC's MD5 and totals, tags) and
  /// flushes it to the file descriptor; false with `error` set.
  /// Nothing may be written after it.
  virtual bool finish(std::string& error) = 0;
};

/// A writer of `codec` (one where codec_writable) onto the open file
/// descriptor `fd`, which stays the caller's to fsync and close. Null
/// with `error` set when the shape cannot be written in that codec.
std::unique_ptr<Writer> open_writer(int fd, Codec codec, const Shape& shape, const WriteSettings& settings,
                                    std::string& error);

/// A running checksum of samples in order, the same for the same values
/// however they are split into calls. It is FNV-1a over whole 32-bit
/// values in four interleaved lanes (value i goes to lane i mod 4: lane =
/// (lane ^ value) x 0x100000001b3), folded in lane order with the count:
/// each step is a bijection of its lane, so a value changed, added or
/// dropped always changes it, and the lanes let it run at a few values a
/// nanosecond. Not a cryptographic hash.
class SampleSum {
 public:
  void add(const int32_t* samples, uint64_t values);
  uint64_t value() const;
  /// Values added so far.
  uint64_t count() const { return count_; }

 private:
  uint64_t lanes_[4] = {0xcbf29ce484222325ull, 0xcbf29ce484222324ull, 0xcbf29ce484222327ull,
                        0xcbf29ce484222326ull};
  uint64_t count_ = 0;
};

}  // namespace audio
