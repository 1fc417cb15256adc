/*
 * Computes an MD5 sum over bytes that arrive in pieces of any size. add() counts the bytes,
 * completes a block left over from the call before, passes whole 64-byte blocks straight from the
 * caller's memory to block(), and keeps the tail in pending_. block() mixes one block into the
 * four words of state_, which carry the result onward. digest() pads the message through add()
 * itself, so it changes the state and gives the message's sum only once per object.
 */
#include "md5.hpp"

#include <cstring>

namespace audio {

namespace {

// The shift amounts and the sine-derived constants of each of the 64
// steps (RFC 1321, section 3.4).
constexpr unsigned SHIFTS[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
constexpr uint32_t SINES[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

inline uint32_t rotate(uint32_t x, unsigned n) { return x << n | x >> (32 - n); }

}  // namespace

void Md5::block(const unsigned char* data) {
  uint32_t words[16];
  for (int i = 0; i < 16; ++i) {
    // Built by shifts, the words come out little-endian on any host, and data needs no alignment:
    // bytes 01 02 03 04 give 0x04030201.
    words[i] = uint32_t{data[4 * i]} | uint32_t{data[4 * i + 1]} << 8 | uint32_t{data[4 * i + 2]} << 16 |
               uint32_t{data[4 * i + 3]} << 24;
  }
  uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
  for (unsigned i = 0; i < 64; ++i) {
    uint32_t f;
    unsigned g;
    if (i < 16) {
      f = (b & c) | (~b & d), g = i;
    } else if (i < 32) {
      f = (d & b) | (~d & c), g = (5 * i + 1) % 16;
    } else if (i < 48) {
      f = b ^ c ^ d, g = (3 * i + 5) % 16;
    } else {
      f = c ^ (b | ~d), g = (7 * i) % 16;
    }
    // The old d has to be kept until b is computed, since that still uses the old a.
    const uint32_t next = d;
    d = c;
    c = b;
    b = b + rotate(a + f + SINES[i] + words[g], SHIFTS[i]);
    a = next;
  }
  state_[0] += a, state_[1] += b, state_[2] += c, state_[3] += d;
}

void Md5::add(const void* bytes, std::size_t size) {
  const auto* in = static_cast<const unsigned char*>(bytes);
  // The fill level of pending_ is not stored but follows from bytes_, so it is taken before bytes_
  // grows: after 70 bytes, 6 are pending.
  std::size_t have = bytes_ % 64;
  bytes_ += size;
  if (have != 0) {
    const std::size_t take = size < 64 - have ? size : 64 - have;
    std::memcpy(pending_ + have, in, take);
    in += take, size -= take, have += take;
    // The piece is already copied; going on would let the last memcpy write over the start of
    // pending_.
    if (have < 64) return;
    block(pending_);
  }
  for (; size >= 64; in += 64, size -= 64) block(in);
  std::memcpy(pending_, in, size);
}

std::array<unsigned char, 16> Md5::digest() {
  // A 1 bit, zeros to 56 bytes of the last block, then the length in bits.
  const uint64_t bits = bytes_ * 8;
  const unsigned char one = 0x80, zero[64] = {};
  add(&one, 1);
  // bytes_ now counts the 0x80 too. For a 3-byte message it is 4, so 52 zeros follow; for 60 bytes
  // it is 61, so 59 zeros run on to byte 56 of a second block.
  add(zero, (64 + 56 - bytes_ % 64) % 64);
  unsigned char length[8];
  for (int i = 0; i < 8; ++i) length[i] = static_cast<unsigned char>(bits >> (8 * i));
  // These eight bytes fill the block exactly, so add() runs block() on it and state_ is final.
  add(length, 8);
  std::array<unsigned char, 16> sum;
  for (int i = 0; i < 16; ++i) sum[i] = static_cast<unsigned char>(state_[i / 4] >> (8 * (i % 4)));
  return sum;
}

}  // namespace audio
