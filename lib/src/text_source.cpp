#include "text_source.hpp"

#include <algorithm>
#include <cerrno>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <climits>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>
#include <strings.h>

namespace sheet {

namespace {

constexpr char REPLACEMENT[] = "\xEF\xBF\xBD";  // U+FFFD

/// Bytes of the sequence a lead byte opens, 0 for a byte no sequence
/// starts with.
int sequence_size(unsigned char c) {
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) return 2;
  if (c >= 0xE0 && c <= 0xEF) return 3;
  if (c >= 0xF0 && c <= 0xF4) return 4;
  return 0;
}

/// Whether `c` may follow `lead` as the first continuation byte: this
/// rules out overlong forms, surrogates and code points past U+10FFFF.
bool second_byte_ok(unsigned char lead, unsigned char c) {
  if (lead == 0xE0) return c >= 0xA0 && c <= 0xBF;
  if (lead == 0xED) return c >= 0x80 && c <= 0x9F;
  if (lead == 0xF0) return c >= 0x90 && c <= 0xBF;
  if (lead == 0xF4) return c >= 0x80 && c <= 0x8F;
  return c >= 0x80 && c <= 0xBF;
}

bool is_utf8_name(std::string_view name) {
  return (name.size() == 5 && strncasecmp(name.data(), "UTF-8", 5) == 0) ||
         (name.size() == 4 && strncasecmp(name.data(), "UTF8", 4) == 0);
}

/// UTF-16 or UTF-32 without a mark, told by where the zero bytes of its
/// ASCII characters fall; empty when the text does not look like either.
std::string zero_byte_encoding(std::string_view s) {
  if (s.size() < 8) return {};
  std::size_t zeros[4] = {};
  for (std::size_t i = 0; i < s.size(); ++i) zeros[i % 4] += s[i] == '\0';
  const double quarter = static_cast<double>(s.size()) / 4;
  auto most = [&](std::size_t k) { return zeros[k] > 0.9 * quarter; };
  auto few = [&](std::size_t k) { return zeros[k] < 0.5 * quarter; };
  if (most(1) && most(2) && most(3) && few(0)) return "UTF-32LE";
  if (most(0) && most(1) && most(2) && few(3)) return "UTF-32BE";
  const double half = 2 * quarter;
  const std::size_t even = zeros[0] + zeros[2], odd = zeros[1] + zeros[3];
  if (odd > 0.6 * half && even < 0.1 * half) return "UTF-16LE";
  if (even > 0.6 * half && odd < 0.1 * half) return "UTF-16BE";
  return {};
}

}  // namespace

std::size_t utf8_valid_prefix(std::string_view text, bool* cut) {
  if (cut != nullptr) *cut = false;
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    // Plain ASCII 64 bytes at a time where the machine has SSE2 (the bits
    // of four loads tested at once), then sixteen, else eight.
#if defined(__SSE2__)
    while (i + 64 <= n) {
      const auto* p = reinterpret_cast<const __m128i*>(s + i);
      const __m128i high = _mm_or_si128(_mm_or_si128(_mm_loadu_si128(p), _mm_loadu_si128(p + 1)),
                                        _mm_or_si128(_mm_loadu_si128(p + 2), _mm_loadu_si128(p + 3)));
      if (_mm_movemask_epi8(high) != 0) break;
      i += 64;
    }
    while (i + 16 <= n) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
      if (_mm_movemask_epi8(v) != 0) break;
      i += 16;
    }
#endif
    if (i + 8 <= n) {
      std::uint64_t word;
      std::memcpy(&word, s + i, 8);
      if ((word & 0x8080808080808080ull) == 0) {
        i += 8;
        continue;
      }
    }
    if (i >= n) break;
    const int size = sequence_size(s[i]);
    if (size == 0) return i;
    if (size == 1) {
      ++i;
      continue;
    }
    for (int k = 1; k < size; ++k) {
      if (i + k >= n) {
        if (cut != nullptr) *cut = true;
        return i;
      }
      const bool ok = k == 1 ? second_byte_ok(s[i], s[i + k]) : (s[i + k] & 0xC0) == 0x80;
      if (!ok) return i;
    }
    i += static_cast<std::size_t>(size);
  }
  return n;
}

TextSource::TextSource(std::string_view head, std::FILE* rest, std::string_view encoding)
    : head_(head), in_(rest), raw_(new char[BLOCK]), text_(new char[TEXT_BLOCK]) {
  fill();
  choose(encoding);
}

TextSource::~TextSource() {
  if (converter_ != reinterpret_cast<iconv_t>(-1)) iconv_close(converter_);
}

void TextSource::choose(std::string_view named) {
  const std::string_view head(raw_.get(), raw_end_);
  std::string from(named);
  // A byte-order mark tells the encoding (and is no part of the text).
  struct Mark {
    std::string_view bytes;
    const char* encoding;
  };
  static const Mark MARKS[] = {
      {{"\xEF\xBB\xBF", 3}, "UTF-8"},       {{"\xFF\xFE\0\0", 4}, "UTF-32LE"},
      {{"\0\0\xFE\xFF", 4}, "UTF-32BE"},    {{"\xFF\xFE", 2}, "UTF-16LE"},
      {{"\xFE\xFF", 2}, "UTF-16BE"},
  };
  for (const Mark& mark : MARKS) {
    if (head.substr(0, mark.bytes.size()) == mark.bytes) {
      if (from.empty() || strcasecmp(from.c_str(), mark.encoding) == 0 ||
          (is_utf8_name(from) && mark.encoding == std::string_view("UTF-8"))) {
        from = mark.encoding;
        raw_start_ = mark.bytes.size();
      }
      break;
    }
  }
  if (from.empty()) from = zero_byte_encoding(head);
  if (from.empty()) {
    bool cut = false;
    const std::size_t prefix = utf8_valid_prefix(head, &cut);
    const bool valid = prefix == head.size() || (cut && !raw_at_end_);
    if (valid) {
      from = "UTF-8";
    } else {
      EncodingGuess guess = text_guess_encoding(head);
      from = std::move(guess.encoding);
      encoding_sure_ = guess.sure;
    }
  }
  if (is_utf8_name(from)) {
    encoding_ = "UTF-8";
    return;
  }
  encoding_ = from;
  converter_ = iconv_open("UTF-8", from.c_str());
  if (converter_ == reinterpret_cast<iconv_t>(-1)) {
    usable_ = false;
    return;
  }
  const bool wide32 = strncasecmp(from.c_str(), "UTF-32", 6) == 0 || strncasecmp(from.c_str(), "UCS-4", 5) == 0;
  const bool wide16 = strncasecmp(from.c_str(), "UTF-16", 6) == 0 || strncasecmp(from.c_str(), "UCS-2", 5) == 0;
  unit_ = wide32 ? 4 : wide16 ? 2 : 1;
}

void TextSource::fill() {
  const std::size_t kept = raw_end_ - raw_start_;
  std::memmove(raw_.get(), raw_.get() + raw_start_, kept);
  raw_start_ = 0;
  raw_end_ = kept;
  while (!raw_at_end_ && raw_end_ < BLOCK) {
    std::size_t got = std::min(head_.size(), BLOCK - raw_end_);
    if (got > 0) std::memcpy(raw_.get() + raw_end_, head_.data(), got);
    head_.remove_prefix(got);
    if (got == 0 && in_ != nullptr) got = std::fread(raw_.get() + raw_end_, 1, BLOCK - raw_end_, in_);
    raw_end_ += got;
    if (got == 0 && in_ == nullptr) {
      raw_at_end_ = true;
    } else if (got == 0) {
      raw_at_end_ = true;
      failed_ = std::ferror(in_) != 0;
      if (failed_ && error_ == 0) error_ = errno;
    }
  }
}

std::size_t TextSource::read(char* out, std::size_t size) {
  if (size == 0) return 0;
  while (pending_.empty()) {
    if (!produce()) return 0;
  }
  const std::size_t n = std::min(size, pending_.size());
  std::memcpy(out, pending_.data(), n);
  pending_.remove_prefix(n);
  return n;
}

bool TextSource::produce() {
  if (!usable_) return false;
  produced_ += stretch_;
  stretch_ = 0;
  text_end_ = 0;
  // Each round uses up raw bytes, reads more, or replaces a byte that
  // cannot be read on, so this ends; it stops at the first text made or
  // at the end of the input.
  while (stretch_ == 0) {
    if (raw_end_ - raw_start_ < 4 && !raw_at_end_) fill();
    if (raw_start_ == raw_end_) return false;
    const std::size_t before = raw_start_;
    if (converter_ == reinterpret_cast<iconv_t>(-1)) {
      produce_utf8();
    } else {
      produce_converted();
    }
    if (stretch_ == 0 && raw_start_ == before) {
      // What is left cannot be read without more bytes than there are.
      if (!raw_at_end_ && raw_end_ - raw_start_ < BLOCK) {
        fill();
      } else {
        replace_one();
        raw_start_ = std::min(raw_end_, raw_start_ + unit_);
      }
    }
  }
  return true;
}

void TextSource::replace_one() {
  if (!first_replacement_) first_replacement_ = produced_ + text_end_;
  std::memcpy(text_.get() + text_end_, REPLACEMENT, 3);
  text_end_ += 3;
  pending_ = std::string_view(text_.get(), text_end_);
  stretch_ = text_end_;
}

void TextSource::produce_utf8() {
  // Valid text is handed out where it lies; a byte that starts no valid
  // sequence becomes U+FFFD. A sequence cut by the end of the raw bytes
  // waits for the next fill, unless the input has ended there.
  const std::string_view chunk(raw_.get() + raw_start_, raw_end_ - raw_start_);
  bool cut = false;
  const std::size_t valid = utf8_valid_prefix(chunk, &cut);
  if (valid > 0) {
    pending_ = chunk.substr(0, valid);
    stretch_ = valid;
    raw_start_ += valid;
  } else if (!cut || raw_at_end_) {
    replace_one();
    raw_start_ += 1;
  }
}

void TextSource::produce_converted() {
  char* to = text_.get();
  std::size_t room = TEXT_BLOCK;
  char* from = raw_.get() + raw_start_;
  std::size_t left = raw_end_ - raw_start_;
  const std::size_t r = iconv(converter_, &from, &left, &to, &room);
  const int why = errno;
  raw_start_ = static_cast<std::size_t>(from - raw_.get());
  text_end_ = static_cast<std::size_t>(to - text_.get());
  pending_ = std::string_view(text_.get(), text_end_);
  stretch_ = text_end_;
  if (r != static_cast<std::size_t>(-1) || why == E2BIG) return;
  // A unit cut by the end of the raw bytes waits for the next fill.
  if (why == EINVAL && !raw_at_end_) return;
  // A byte (or unit) that does not convert, or text cut at the end.
  replace_one();
  raw_start_ = std::min(raw_end_, raw_start_ + unit_);
}

}  // namespace sheet
