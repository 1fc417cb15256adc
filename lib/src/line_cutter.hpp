// The line cutter both readers share: tokens are cut one after another,
// each with one of two separator sets. A word ends at a blank, tab, CR or
// LF. A value may stand after any blanks and tabs: quoted, it runs to its
// closing quote (a TOC string may hold \" and \\ escapes), or to the
// last double quote of the line (a CUE value, which has no escapes and
// may hold a quote); unquoted, to the next double quote, tab, CR or LF,
// blanks included.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace sheet {

/// A token of a line, or none. A token is never empty.
using Token = std::optional<std::string_view>;

class LineCutter {
 public:
  /// `line` may end in its line end (LF, CRLF or CR), which is no part of
  /// any token.
  explicit LineCutter(std::string_view line) : line_(line) {
    if (!line_.empty() && line_.back() == '\n') line_.remove_suffix(1);
    if (!line_.empty() && line_.back() == '\r') line_.remove_suffix(1);
  }

  /// The next token under the word separators " \t\n\r".
  Token word() {
    skip_blanks();
    if (pos_ >= line_.size()) return none();
    const std::size_t start = pos_;
    std::size_t end = start;
    while (end < line_.size() && line_[end] != ' ' && line_[end] != '\t') ++end;
    return token(start, end);
  }

  /// The next value: a quoted text without its quotes, or an unquoted one.
  /// With `escapes`, a backslash inside quotes keeps the next byte in the
  /// value (it is left in, for the caller to undo). `quoted`, when given,
  /// tells which it was.
  Token value(bool escapes = false, bool* quoted = nullptr) {
    return value_to(escapes ? QuoteEnd::ESCAPED : QuoteEnd::NEXT, quoted);
  }

  /// The next value, a quoted one running to the last double quote of the
  /// line, so that one inside it is kept: `"12" Mix"` is `12" Mix`.
  Token value_to_last_quote(bool* quoted = nullptr) { return value_to(QuoteEnd::LAST, quoted); }

  /// The first byte of the next token, or '\0' at the end of the line.
  char peek() {
    skip_blanks();
    return pos_ < line_.size() ? line_[pos_] : '\0';
  }

  /// Everything not cut yet, without the line end.
  std::string_view rest() const { return line_.substr(pos_ < line_.size() ? pos_ : line_.size()); }

 private:
  /// Where a quoted value ends: its closing quote, the closing quote past
  /// any escapes, or the line's last quote.
  enum class QuoteEnd { NEXT, ESCAPED, LAST };

  Token value_to(QuoteEnd end, bool* quoted) {
    for (;;) {
      if (quoted != nullptr) *quoted = false;
      skip_blanks();
      if (pos_ >= line_.size()) return none();
      if (line_[pos_] != '"') {
        const std::size_t start = pos_;
        std::size_t end = start;
        while (end < line_.size() && line_[end] != '"' && line_[end] != '\t') ++end;
        return token(start, end);
      }
      if (quoted != nullptr) *quoted = true;
      const std::size_t open = pos_ + 1;
      const std::size_t close = end == QuoteEnd::ESCAPED ? escaped_end(open)
                                : end == QuoteEnd::LAST   ? last_quote_from(open)
                                                          : quote_from(open);
      const Token value = token(open, close);
      // An empty pair of quotes is no value, as a cut with the quote set
      // gives: the next value is taken.
      if (value) return value;
    }
  }

  void skip_blanks() {
    while (pos_ < line_.size() && (line_[pos_] == ' ' || line_[pos_] == '\t')) ++pos_;
  }

  Token none() {
    pos_ = line_.size();
    return std::nullopt;
  }

  /// The token [start, end), none when empty; the one separator at `end`
  /// is used up.
  Token token(std::size_t start, std::size_t end) {
    pos_ = end < line_.size() ? end + 1 : end;
    if (end == start) return std::nullopt;
    return line_.substr(start, end - start);
  }

  /// The closing quote at or after `at`, or the line's end.
  std::size_t quote_from(std::size_t at) const {
    const std::size_t quote = line_.find('"', at);
    return quote == std::string_view::npos ? line_.size() : quote;
  }

  /// The last quote of the line at or after `at`, or the line's end.
  std::size_t last_quote_from(std::size_t at) const {
    const std::size_t quote = line_.rfind('"');
    return quote == std::string_view::npos || quote < at ? line_.size() : quote;
  }

  /// Where a quoted text that may hold escapes ends: its closing quote or
  /// the line's end.
  std::size_t escaped_end(std::size_t at) const {
    // Both searches only move forward: linear however many escapes.
    std::size_t quote = quote_from(at);
    for (;;) {
      const std::size_t backslash = line_.substr(0, quote).find('\\', at);
      if (backslash == std::string_view::npos) return quote;
      at = backslash + 2;  // the escaped byte is part of the value
      if (at >= line_.size()) return line_.size();
      if (at > quote) quote = quote_from(at);  // that byte was the quote
    }
  }

  std::string_view line_;
  std::size_t pos_ = 0;
};

}  // namespace sheet
