// AccurateRip's checksums of a track, by which a rip is checked against
// the AccurateRip database: v1 and v2, over the track's 16-bit stereo
// sample frames at 44.1 kHz, each frame read as one little-endian 32-bit
// word (left in the low half, right in the high) and weighed by its place
// in the track. The disc's first track leaves out its first five sectors
// less one sample (the frames before the 2,940th), the last its last five
// sectors (2,940 frames), where drives read least alike. The library
// prints nothing; a track it has no checksums of comes back as text that
// says why.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "audio/audio.hpp"

namespace audio {

/// Sample frames in a CD sector (1/75 s at 44,100 Hz).
inline constexpr uint64_t CD_SECTOR_FRAMES = 588;

/// The two checksums of a track.
struct AccurateRipChecksums {
  /// The sum of each word times its place (from 1), modulo 2^32.
  uint32_t v1 = 0;
  /// The sum of each 64-bit product's high and low 32 bits, modulo 2^32.
  uint32_t v2 = 0;
  bool operator==(const AccurateRipChecksums&) const = default;
};

/// The checksums of one track, fed its samples in order in as many calls
/// as the caller likes.
class AccurateRipSum {
 public:
  /// A sum over a track of `frames` sample frames of the stream `shape`;
  /// `first` and `last` say whether it is the disc's first and last track
  /// (a one-track disc is both). AccurateRip has checksums of CD audio
  /// alone: a shape other than 44,100 Hz, two channels of 16 bits, and a
  /// track of more frames than its 32-bit places count, give nullopt and
  /// `error` says why.
  ///
  /// A last track shorter than five sectors is summed whole, as
  /// accuraterip-checksum (the reference the checksums are judged by) sums
  /// it; no disc holds such a track, whose length the lead-out cannot
  /// follow by five sectors.
  static std::optional<AccurateRipSum> make(const Shape& shape, uint64_t frames, bool first, bool last,
                                            std::string& error);

  /// Adds the next `count` frames: 2 x count interleaved values, left
  /// first, each a 16-bit sample (-32768 .. 32767; only the low 16 bits
  /// are read). Frames past the track's length are not counted.
  void add(const int32_t* samples, uint64_t count);

  /// Frames added so far (at most the track's length).
  uint64_t frames_added() const { return at_; }
  /// Whether every frame of the track has been added.
  bool complete() const { return at_ == frames_; }

  /// The checksums of the frames added so far: the track's once complete().
  AccurateRipChecksums checksums() const {
    return {low_, static_cast<uint32_t>(low_ + high_)};
  }
  uint32_t v1() const { return checksums().v1; }
  uint32_t v2() const { return checksums().v2; }

 private:
  AccurateRipSum(uint64_t frames, uint64_t from, uint64_t to) : frames_(frames), from_(from), to_(to) {}

  uint64_t frames_;
  /// The places (from 1) that count: from_ .. to_, both included.
  uint64_t from_, to_;
  uint64_t at_ = 0;
  /// The sums of the products' low and high 32 bits, each modulo 2^32.
  uint32_t low_ = 0, high_ = 0;
};

}  // namespace audio
