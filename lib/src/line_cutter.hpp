// The line cutter both readers share: tokens are cut one after another, as
// strtok cuts them, each with one of two separator sets. A word ends at a
// blank, tab, CR or LF; a value ends at a double quote, tab, CR or LF, so a
// quoted value comes whole with its blanks and without its quotes.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace sheet {

namespace cutter_detail {
using Set = std::array<bool, 256>;
constexpr Set make_set(std::string_view chars) {
  Set set{};
  for (char c : chars) set[static_cast<unsigned char>(c)] = true;
  return set;
}
inline constexpr Set WORD_SEPARATORS = make_set(" \t\n\r");
inline constexpr Set VALUE_SEPARATORS = make_set("\"\t\n\r");
}  // namespace cutter_detail

class LineCutter {
 public:
  explicit LineCutter(std::string_view line) : line_(line) {}

  /// The next token under the word separators " \t\n\r".
  std::optional<std::string_view> word() { return next(cutter_detail::WORD_SEPARATORS); }
  /// The next token under the value separators "\"\t\n\r".
  std::optional<std::string_view> value() { return next(cutter_detail::VALUE_SEPARATORS); }

 private:
  using Set = cutter_detail::Set;

  std::optional<std::string_view> next(const Set& set) {
    auto in_set = [&](char c) { return set[static_cast<unsigned char>(c)]; };
    while (pos_ < line_.size() && in_set(line_[pos_])) ++pos_;
    if (pos_ >= line_.size()) return std::nullopt;
    const std::size_t start = pos_;
    while (pos_ < line_.size() && !in_set(line_[pos_])) ++pos_;
    const std::string_view token = line_.substr(start, pos_ - start);
    if (pos_ < line_.size()) ++pos_;  // the one separator that ended the token
    return token;
  }

  std::string_view line_;
  std::size_t pos_ = 0;
};

}  // namespace sheet
