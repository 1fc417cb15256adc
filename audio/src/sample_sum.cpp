#include "audio/audio.hpp"

namespace audio {

namespace {

constexpr uint64_t FNV_PRIME = 0x100000001b3ull;

inline uint64_t step(uint64_t lane, uint64_t value) { return (lane ^ value) * FNV_PRIME; }

}  // namespace

void SampleSum::add(const int32_t* samples, uint64_t values) {
  uint64_t i = 0;
  // Up to the next value of lane 0, then four at a time, then the rest:
  // a value's lane is its place in the whole stream, not in this call.
  for (; i < values && (count_ + i) % 4 != 0; ++i) {
    uint64_t& lane = lanes_[(count_ + i) % 4];
    lane = step(lane, static_cast<uint32_t>(samples[i]));
  }
  uint64_t a = lanes_[0], b = lanes_[1], c = lanes_[2], d = lanes_[3];
  for (; i + 4 <= values; i += 4) {
    a = step(a, static_cast<uint32_t>(samples[i]));
    b = step(b, static_cast<uint32_t>(samples[i + 1]));
    c = step(c, static_cast<uint32_t>(samples[i + 2]));
    d = step(d, static_cast<uint32_t>(samples[i + 3]));
  }
  lanes_[0] = a, lanes_[1] = b, lanes_[2] = c, lanes_[3] = d;
  for (uint64_t k = 0; i < values; ++i, ++k) lanes_[k] = step(lanes_[k], static_cast<uint32_t>(samples[i]));
  count_ += values;
}

uint64_t SampleSum::value() const {
  uint64_t h = step(0xcbf29ce484222325ull, count_);
  for (uint64_t lane : lanes_) h = step(h, lane);
  return h;
}

}  // namespace audio
