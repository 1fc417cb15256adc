// MD5 (RFC 1321), for the checksum a WavPack file holds of its audio: the
// WavPack library stores the sum its caller gives and computes none.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace audio {

class Md5 {
 public:
  void add(const void* bytes, std::size_t size);
  /// The sum of all the bytes added; nothing may be added after it.
  std::array<unsigned char, 16> digest();

 private:
  void block(const unsigned char* data);

  uint32_t state_[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
  uint64_t bytes_ = 0;
  unsigned char pending_[64] = {};
};

}  // namespace audio
