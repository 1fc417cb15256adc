// The line cutter both readers share: tokens are cut one after another, as
// strtok cuts them, each with one of two separator sets. A word ends at a
// blank, tab, CR or LF; a value ends at a double quote, tab, CR or LF, so a
// quoted value comes whole with its blanks and without its quotes.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "byte_scan.hpp"

namespace sheet {

class LineCutter {
 public:
  explicit LineCutter(std::string_view line) : line_(line) {}

  /// The next token under the word separators " \t\n\r".
  std::optional<std::string_view> word() { return next<' ', '\t', '\n', '\r'>(); }
  /// The next token under the value separators "\"\t\n\r".
  std::optional<std::string_view> value() { return next<'"', '\t', '\n', '\r'>(); }

 private:
  template <char A, char B, char C, char D>
  std::optional<std::string_view> next() {
    pos_ += skip_all<A, B, C, D>(line_.data() + pos_, line_.size() - pos_);
    if (pos_ >= line_.size()) return std::nullopt;
    const std::size_t start = pos_;
    pos_ += find_any<A, B, C, D>(line_.data() + pos_, line_.size() - pos_);
    const std::string_view token = line_.substr(start, pos_ - start);
    if (pos_ < line_.size()) ++pos_;  // the one separator that ended the token
    return token;
  }

  std::string_view line_;
  std::size_t pos_ = 0;
};

}  // namespace sheet
