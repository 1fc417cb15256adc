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

class LineCutter {
 public:
  explicit LineCutter(std::string_view line) : line_(line) {
    if (!line_.empty() && line_.back() == '\n') line_.remove_suffix(1);
    if (!line_.empty() && line_.back() == '\r') line_.remove_suffix(1);
  }

  /// The next token under the word separators " \t\n\r".
  std::optional<std::string_view> word() { return next<' ', '\t'>(); }

  /// The next value: a quoted text without its quotes, or an unquoted one.
  /// With `escapes`, a backslash inside quotes keeps the next byte in the
  /// value (it is left in, for the caller to undo).
  std::optional<std::string_view> value(bool escapes = false, bool* quoted = nullptr) {
    pos_ += skip_all<' ', '\t'>(line_.data() + pos_, line_.size() - pos_);
    if (quoted != nullptr) *quoted = false;
    if (pos_ >= line_.size()) return std::nullopt;
    if (line_[pos_] != '"') return next<'"', '\t'>();
    if (quoted != nullptr) *quoted = true;
    const std::size_t start = ++pos_;
    for (;;) {
      pos_ += escapes ? find_any<'"', '\\'>(line_.data() + pos_, line_.size() - pos_)
                      : find_any<'"'>(line_.data() + pos_, line_.size() - pos_);
      if (pos_ >= line_.size() || line_[pos_] != '\\') break;
      pos_ = std::min(pos_ + 2, line_.size());  // the escaped byte is part of the value
    }
    const std::string_view token = line_.substr(start, pos_ - start);
    if (pos_ < line_.size()) ++pos_;  // the closing quote
    // An empty pair of quotes is no value, as a cut with the quote set gives.
    if (token.empty()) return value(escapes, quoted);
    return token;
  }

  /// The first byte of the next token, or '\0' at the end of the line.
  char peek() {
    pos_ += skip_all<' ', '\t'>(line_.data() + pos_, line_.size() - pos_);
    return pos_ < line_.size() ? line_[pos_] : '\0';
  }

  /// Everything not cut yet, without the line end.
  std::string_view rest() const { return line_.substr(pos_ < line_.size() ? pos_ : line_.size()); }

  /// Moves past `n` bytes of the line.
  void skip(std::size_t n) { pos_ += n; }

 private:
  template <char A, char B>
  std::optional<std::string_view> next() {
    pos_ += skip_all<A, B>(line_.data() + pos_, line_.size() - pos_);
    if (pos_ >= line_.size()) return std::nullopt;
    const std::size_t start = pos_;
    pos_ += find_any<A, B>(line_.data() + pos_, line_.size() - pos_);
    const std::string_view token = line_.substr(start, pos_ - start);
    if (pos_ < line_.size()) ++pos_;  // the one separator that ended the token
    return token;
  }

  std::string_view line_;
  std::size_t pos_ = 0;
};

}  // namespace sheet
