/*
 * Sums a track in one pass and keeps no samples: make turns the track's length and its place on
 * the disc into a window of places, and add multiplies each word inside that window by its place.
 */
#include "audio/accuraterip.hpp"

#include <algorithm>
#include <limits>

namespace audio {

namespace {

/// The frames a first track leaves out at its start (five sectors less one
/// sample) and a last track at its end (five sectors).
constexpr uint64_t FIRST_SKIPPED = 5 * CD_SECTOR_FRAMES - 1;
constexpr uint64_t LAST_SKIPPED = 5 * CD_SECTOR_FRAMES;

}  // namespace

std::optional<AccurateRipSum> AccurateRipSum::make(const Shape& shape, uint64_t frames, bool first, bool last,
                                                   std::string& error) {
  if (shape != Shape{44100, 2, 16}) {
    error = "AccurateRip has checksums of CD audio alone (44100 Hz, 2 channels of 16 bits), not of " +
            std::to_string(shape.rate) + " Hz, " + std::to_string(shape.channels) +
            (shape.channels == 1 ? " channel" : " channels") + " of " + std::to_string(shape.bits) + " bits";
    return std::nullopt;
  }
  if (frames > std::numeric_limits<uint32_t>::max()) {
    error = "a track of " + std::to_string(frames) + " frames is longer than AccurateRip's checksums count";
    return std::nullopt;
  }
  const uint64_t from = first ? FIRST_SKIPPED + 1 : 1;
  // A last track of exactly 2,940 frames gets to = 0, an empty window whose sums stay 0, while one
  // of 2,939 is summed whole.
  const uint64_t to = last && frames >= LAST_SKIPPED ? frames - LAST_SKIPPED : frames;
  return AccurateRipSum(frames, from, to);
}

void AccurateRipSum::add(const int32_t* samples, uint64_t count) {
  // Clipping to what is left keeps at_ from passing frames_, so this subtraction cannot wrap.
  const uint64_t n = std::min(count, frames_ - at_);
  // The places of these frames that count.
  const uint64_t lo = std::max(at_ + 1, from_);
  // In a first track with at_ 2,900 and n 100, lo is 2,940 and hi 3,000: the frames before lo move
  // at_ on but add nothing.
  const uint64_t hi = std::min(at_ + n, to_);
  uint32_t low = low_, high = high_;
  for (uint64_t place = lo; place <= hi; ++place) {
    const int32_t* frame = samples + 2 * (place - at_ - 1);
    // Without the casts to uint16_t a negative left sample would spread its sign over the right
    // one's bits.
    const uint64_t word = static_cast<uint16_t>(frame[0]) | uint64_t{static_cast<uint16_t>(frame[1])} << 16;
    const uint64_t product = word * place;
    low += static_cast<uint32_t>(product);
    high += static_cast<uint32_t>(product >> 32);
  }
  low_ = low;
  high_ = high;
  at_ += n;
}

}  // namespace audio
