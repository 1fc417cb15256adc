// Finding the first of a few given bytes in a text, sixteen bytes a step
// where the machine has SSE2. The line loop, the cutter and the keyword
// tables call these for every line, where a library call's set-up costs
// more than the search.
//
// Every text searched here lies in the line loop's block, which keeps
// PADDING readable bytes behind its data: a search loads whole sixteen-byte
// steps and has no byte-wise tail. Tests hand over texts with the same
// padding (see padded_copy).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sheet {

/// The scans are a few instructions each and run several times a line:
/// always inline, whatever the compiler weighs.
#define SHEET_SCAN inline __attribute__((always_inline))

/// Readable bytes that follow every text the scans below are given: the
/// line loop also reads its block in 64-byte steps.
constexpr std::size_t PADDING = 64;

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

#if defined(__SSE2__)
/// One bit for each of the sixteen bytes at `text` that is one of `Bytes`.
template <char... Bytes>
SHEET_SCAN unsigned hits16(const char* text) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
  __m128i hit = _mm_setzero_si128();
  ((hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, _mm_set1_epi8(Bytes)))), ...);
  return static_cast<unsigned>(_mm_movemask_epi8(hit));
}
#endif

/// One bit for each of the 64 bytes at `text` that is one of `Bytes`.
template <char... Bytes>
SHEET_SCAN std::uint64_t hits64(const char* text) {
#if defined(__SSE2__)
  return std::uint64_t{hits16<Bytes...>(text)} | std::uint64_t{hits16<Bytes...>(text + 16)} << 16 |
         std::uint64_t{hits16<Bytes...>(text + 32)} << 32 | std::uint64_t{hits16<Bytes...>(text + 48)} << 48;
#else
  std::uint64_t bits = 0;
  for (int i = 0; i < 64; ++i) bits |= std::uint64_t{ByteSet<Bytes...>::has(text[i])} << i;
  return bits;
#endif
}

/// Index of the first byte of text[0, size) equal to one of `Bytes`, or
/// `size`; the text is followed by PADDING readable bytes.
template <char... Bytes>
SHEET_SCAN std::size_t find_any(const char* text, std::size_t size) {
#if defined(__SSE2__)
  for (std::size_t i = 0; i < size; i += 16) {
    if (const unsigned mask = hits16<Bytes...>(text + i)) {
      const std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(mask));
      return at < size ? at : size;
    }
  }
  return size;
#else
  std::size_t i = 0;
  while (i < size && !ByteSet<Bytes...>::has(text[i])) ++i;
  return i;
#endif
}

/// Index of the first byte of text[0, size) equal to none of `Bytes`, or
/// `size`. Byte by byte: what it skips is a blank or two, and a loop the
/// machine predicts lets it run ahead, where a vector step would make it
/// wait for the answer.
template <char... Bytes>
SHEET_SCAN std::size_t skip_all(const char* text, std::size_t size) {
  std::size_t i = 0;
  while (i < size && ByteSet<Bytes...>::has(text[i])) ++i;
  return i;
}

/// Whether `word`, of at most sixteen bytes and in padded text, is the
/// word whose first sixteen bytes (zero after its end) are `head`, given
/// that the two have the same size.
SHEET_SCAN bool same_head(std::string_view word, const char (&head)[16]) {
#if defined(__SSE2__)
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(word.data()));
  const __m128i h = _mm_loadu_si128(reinterpret_cast<const __m128i*>(head));
  const unsigned equal = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, h)));
  const unsigned wanted = (1u << word.size()) - 1u;
  return (equal & wanted) == wanted;
#else
  return std::memcmp(word.data(), head, word.size()) == 0;
#endif
}

/// Whether `word`, which lies in padded text, is exactly `entry`, whose
/// first sixteen bytes (zero after its end) are `head`.
SHEET_SCAN bool same_padded(std::string_view word, std::string_view entry, const char (&head)[16]) {
  if (word.size() != entry.size()) return false;
  if (word.size() > 16) return word == entry;
  return same_head(word, head);
}

/// A copy of `text` with PADDING zero bytes behind it, for the tests and
/// for any caller whose text is not in the line loop's block: view the
/// first text.size() bytes.
inline std::string padded_copy(std::string_view text) {
  std::string copy(text);
  copy.append(PADDING, '\0');
  return copy;
}

}  // namespace sheet
