// The line cutter both readers share: tokens are cut one after another,
// each with one of two separator sets. A word ends at a blank, tab, CR or
// LF. A value may stand after any blanks and tabs: quoted, it runs to its
// closing quote (a TOC string may hold \" and \\ escapes); unquoted, to
// the next double quote, tab, CR or LF, blanks included.
//
// A line has its line end (LF, CRLF or CR) at its end only, so the cutter
// takes it off once and the scans look for blanks, tabs and quotes alone.
// The line is followed by PADDING readable bytes (see byte_scan.hpp).
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>

#include "byte_scan.hpp"

namespace sheet {

/// A token of a line, or none. A token is never empty, so the empty view
/// means none; unlike an optional it is two words, which come back from a
/// call in registers rather than through memory.
class Token {
 public:
  constexpr Token() = default;
  constexpr Token(std::string_view text) : text_(text) {}

  explicit operator bool() const { return !text_.empty(); }
  std::string_view operator*() const { return text_; }
  const std::string_view* operator->() const { return &text_; }
  std::string_view value_or(std::string_view other) const { return text_.empty() ? other : text_; }
  operator std::optional<std::string_view>() const {
    return text_.empty() ? std::nullopt : std::optional<std::string_view>(text_);
  }
  friend bool operator==(Token a, std::string_view b) { return a.text_ == b; }

 private:
  std::string_view text_;
};

class LineCutter {
 public:
  explicit LineCutter(std::string_view line) : line_(line) {
    if (!line_.empty() && line_.back() == '\n') line_.remove_suffix(1);
    if (!line_.empty() && line_.back() == '\r') line_.remove_suffix(1);
  }

  /// The next token under the word separators " \t\n\r".
  Token word() { return next<' ', '\t'>(); }

  /// word() for the line's first token: a keyword and the blanks before
  /// it mostly lie in the line's first sixteen bytes, where one step finds
  /// both its ends.
  Token first_word() {
#if defined(__SSE2__)
    const unsigned blanks = hits16<' ', '\t'>(line_.data() + pos_);
    const unsigned start = static_cast<unsigned>(__builtin_ctz(~blanks));  // 16 when all are
    if (start < 16) {
      if (const unsigned ends = blanks & (~0u << start)) {
        const std::size_t from = pos_ + start;
        if (from >= line_.size()) return none();
        const std::size_t end = pos_ + static_cast<std::size_t>(__builtin_ctz(ends));
        return token(from, end < line_.size() ? end : line_.size());
      }
    }
#endif
    return word();
  }

  /// The next value: a quoted text without its quotes, or an unquoted one.
  /// With `escapes`, a backslash inside quotes keeps the next byte in the
  /// value (it is left in, for the caller to undo).
  Token value(bool escapes = false, bool* quoted = nullptr) {
    if (quoted != nullptr) *quoted = false;
    pos_ += skip_all<' ', '\t'>(line_.data() + pos_, line_.size() - pos_);
    if (pos_ >= line_.size()) return none();
    if (line_[pos_] != '"') return next<'"', '\t'>();
    if (quoted != nullptr) *quoted = true;
    const std::size_t open = pos_ + 1;
    const std::size_t close = escapes ? escaped_end(open) : quote_from(open);
    const Token value = token(open, close);
    // An empty pair of quotes is no value, as a cut with the quote set gives.
    if (value->empty()) return this->value(escapes, quoted);
    return value;
  }

  /// The first byte of the next token, or '\0' at the end of the line.
  char peek() {
    pos_ += skip_all<' ', '\t'>(line_.data() + pos_, line_.size() - pos_);
    return pos_ < line_.size() ? line_[pos_] : '\0';
  }

  /// Everything not cut yet, without the line end.
  std::string_view rest() const { return line_.substr(pos_ < line_.size() ? pos_ : line_.size()); }

 private:
  Token none() {
    pos_ = line_.size();
    return {};
  }

  /// The token [start, end); the one separator at `end` is used up.
  Token token(std::size_t start, std::size_t end) {
    pos_ = end < line_.size() ? end + 1 : end;
    return std::string_view(line_.data() + start, end - start);
  }

  template <char A, char B>
  Token next() {
    pos_ += skip_all<A, B>(line_.data() + pos_, line_.size() - pos_);
    if (pos_ >= line_.size()) return none();
    const std::size_t start = pos_;
    return token(start, start + find_any<A, B>(line_.data() + start, line_.size() - start));
  }

  /// The closing quote at or after `at`, or the line's end.
  std::size_t quote_from(std::size_t at) const {
    return at + find_any<'"'>(line_.data() + at, line_.size() - at);
  }

  /// Where a quoted text that may hold escapes ends: its closing quote or
  /// the line's end.
  std::size_t escaped_end(std::size_t at) const {
    for (;;) {
      at += find_any<'"', '\\'>(line_.data() + at, line_.size() - at);
      if (at >= line_.size() || line_[at] != '\\') return at;
      at = std::min(at + 2, line_.size());  // the escaped byte is part of the value
    }
  }

  std::string_view line_;
  std::size_t pos_ = 0;
};

}  // namespace sheet
