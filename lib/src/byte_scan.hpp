// Finding the first of a few given bytes in a text, sixteen bytes a step
// where the machine has SSE2. The line loop and the cutter call it for
// every line, where a library call's set-up costs more than the search.
#pragma once

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sheet {

/// Membership of each byte value in the set `Bytes`, one load per test.
template <char... Bytes>
struct ByteSet {
  static constexpr auto table = [] {
    struct {
      bool in[256] = {};
    } t;
    ((t.in[static_cast<unsigned char>(Bytes)] = true), ...);
    return t;
  }();
  static constexpr bool has(char c) { return table.in[static_cast<unsigned char>(c)]; }
};

/// Index of the first byte of `text` equal to one of `Bytes`, or `size`.
template <char... Bytes>
std::size_t find_any(const char* text, std::size_t size) {
  std::size_t i = 0;
#if defined(__SSE2__)
  for (; i + 16 <= size; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
    __m128i hit = _mm_setzero_si128();
    ((hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, _mm_set1_epi8(Bytes)))), ...);
    if (const int mask = _mm_movemask_epi8(hit)) return i + static_cast<std::size_t>(__builtin_ctz(mask));
  }
#endif
  for (; i < size; ++i) {
    if (ByteSet<Bytes...>::has(text[i])) return i;
  }
  return size;
}

/// find_any for one byte, in a text followed by at least 15 readable
/// bytes: every step is a whole sixteen-byte load, with no byte-wise tail.
template <char Byte>
std::size_t find_padded(const char* text, std::size_t size) {
#if defined(__SSE2__)
  const __m128i byte = _mm_set1_epi8(Byte);
  for (std::size_t i = 0; i < size; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
    if (const int mask = _mm_movemask_epi8(_mm_cmpeq_epi8(v, byte))) {
      const std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(mask));
      return at < size ? at : size;
    }
  }
  return size;
#else
  return find_any<Byte>(text, size);
#endif
}

/// Index of the first byte of `text` equal to none of `Bytes`, or `size`.
template <char... Bytes>
std::size_t skip_all(const char* text, std::size_t size) {
  std::size_t i = 0;
  while (i < size && ByteSet<Bytes...>::has(text[i])) ++i;
  return i;
}

}  // namespace sheet
