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
  /// Significant bits of one sample, 8 to 32 (integers only). A sample of
  /// fewer bits than its bytes hold is given as a value of its own bits
  /// where the file says them (WavPack's or FLAC's 20 bits); a WAV file
  /// holds whole bytes (its 20 bits in 3 bytes read as 24). 8-bit WAV,
  /// which is unsigned, is given signed (its bytes less 128), as the other
  /// widths are.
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
  /// Sample frames in the file, known exactly when it is opened, before
  /// any is read: WAV's and AIFF's as libsndfile gives them (the header's,
  /// or the whole frames there are where the file is cut short), FLAC's
  /// STREAMINFO total, WavPack's header total, raw data's size in frames.
  /// A file that says no length (FLAC or WavPack written to a pipe) is not
  /// opened.
  virtual uint64_t frames() const = 0;
  /// Up to `count` frames into `out` (count x channels values); the number
  /// read, 0 at the end; -1 with `error` set when the file cannot be read
  /// on (a broken frame, a read error, a file that ends before frames(),
  /// samples that do not match FLAC's STREAMINFO MD5), and again on every
  /// later call. Exactly frames() frames come before the end.
  virtual int64_t read(int32_t* out, uint64_t count, std::string& error) = 0;
  /// Moves to sample frame `frame` (0 to frames(); frames() is the end):
  /// the reads after it give exactly the frames a read from the start gives
  /// from there on, so that several readers of one file can each take a
  /// stretch of it. False with `error` set where it cannot (a frame past
  /// the end, a read error, a broken frame on the way, a reader already in
  /// error); the reader is then not to be read on. A reader moved checks
  /// no sum of the whole file at its end (FLAC's STREAMINFO MD5): the frames'
  /// own checks (FLAC's CRCs, WavPack's block checksums) still hold.
  virtual bool seek(uint64_t frame, std::string& error) = 0;
  /// The tags and pictures of the file; empty for WAV without INFO and
  /// raw data.
  virtual Metadata metadata() const = 0;
};

/// How a sheet says a file holds its audio: as a file of its own kind
/// (WAVE, AIFF, FLAC, ...: the content decides) or raw CD data (44.1 kHz,
/// two channels of 16 bits) in either byte order.
enum class Container { SELF_DESCRIBED, RAW_LITTLE, RAW_BIG };

/// Opens `path`, which must be a regular file; its memory stays flat
/// however long the file is. Null with `error` set when it cannot be
/// opened, is no audio the module reads (WAV, RF64, Wave64, AIFF, FLAC,
/// Ogg FLAC, WavPack), holds floating-point or DSD samples, or is lossy
/// (MP3, AAC, Opus, Vorbis, hybrid WavPack without its .wvc: the error
/// says so and that such files take a chapter file instead); raw data of
/// no whole number of frames (4 bytes each) is an error that says so.
std::unique_ptr<Reader> open_reader(const std::string& path, Container container, std::string& error);

/// What a writer is asked for beyond the stream's shape.
struct WriteSettings {
  /// FLAC's compression level, 0 to 8; WavPack maps it onto its modes
  /// (0-2 fast, 3-5 normal, 6-7 high, 8 very high).
  int level = 5;
  Metadata metadata;
  /// The piece's length in sample frames where it is known, else 0: FLAC
  /// lays a seek table by it (a point every 10 seconds). The file's own
  /// totals are those written, whatever it says.
  uint64_t frames = 0;
};

/// What a piece in a codec leaves out of the metadata it is given: its
/// writer drops these without an error, so that a caller can say so.
struct Unheld {
  /// The names of the tags it has no place for, once each, in order.
  std::vector<std::string> tags;
  std::size_t pictures = 0;
  bool operator==(const Unheld&) const = default;
};

/// What a piece of `codec` leaves out of `metadata`. WAV's RIFF INFO holds
/// TITLE, ARTIST, ALBUM, TRACKNUMBER, DATE, GENRE, COMMENT and COPYRIGHT
/// (a field given more than once is joined with "; ") and no pictures;
/// WavPack holds one cover art item of each picture type (the first), and
/// every tag, a field's values together in one item where the field first
/// comes; FLAC holds all as they are.
Unheld codec_unheld(Codec codec, const Metadata& metadata);

/// A piece being written to a file the caller made (its temporary).
class Writer {
 public:
  virtual ~Writer() = default;
  /// Appends `count` frames; false with `error` set on a write error
  /// (ENOSPC says "No space left on device") or, for FLAC, a verify
  /// mismatch.
  virtual bool write(const int32_t* samples, uint64_t count, std::string& error) = 0;
  /// Completes the file (headers, FLAC's MD5 and totals, tags) and
  /// flushes it to the file descriptor; false with `error` set, and where
  /// no frame was written ("a piece of no sample frames is not written").
  /// Nothing may be written after it.
  virtual bool finish(std::string& error) = 0;
};

/// A writer of `codec` (one where codec_writable) onto the open file
/// descriptor `fd`, which stays the caller's to fsync and close. Null
/// with `error` set when the shape cannot be written in that codec.
/// WAV holds 8, 16, 24 or 32 bits (others are refused here rather than
/// read back wider), more than two channels as WAVE_FORMAT_EXTENSIBLE,
/// and at most 4 GiB less 64 KiB of audio: the write that would pass it
/// is an error. The speakers of more than two channels are not carried
/// (the shape does not say them): WAV takes libsndfile's for the count
/// (5.1 for six), WavPack leaves them unassigned.
std::unique_ptr<Writer> open_writer(int fd, Codec codec, const Shape& shape, const WriteSettings& settings,
                                    std::string& error);

/// A running checksum of samples in order, the same for the same values
/// however they are split into calls. It is FNV-1a over whole 32-bit
/// values in four interleaved lanes (value i goes to lane i mod 4: lane =
/// (lane ^ value) x 0x100000001b3), folded in lane order with the count:
/// each step is a bijection of its lane, so one value changed always
/// changes it, and values added, dropped or moved change it but for a
/// chance of one in 2^64; the lanes let it run at a few values a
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
