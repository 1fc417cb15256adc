// Small text helpers that every part of the suite shares: ASCII digits and
// case, control characters, without the locale (bytes in, bytes out).
#pragma once

#include <string>
#include <string_view>

namespace sheet {

inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

/// Whether the word is one or more ASCII digits.
inline bool is_digits(std::string_view word) {
  if (word.empty()) return false;
  for (const char c : word) {
    if (!is_digit(c)) return false;
  }
  return true;
}

inline bool is_ascii_upper(char c) { return c >= 'A' && c <= 'Z'; }

/// The text with its ASCII capitals in lower case; other bytes as they are.
std::string ascii_lower(std::string_view text);

/// The text with each control character (C0 and DEL; with `c1`, the C1
/// controls U+0080 to U+009F in UTF-8 too) as `instead`; a tab is kept
/// where `keep_tab`. `changed`, where given, tells whether one was found.
std::string without_controls(std::string_view text, char instead, bool keep_tab = false, bool c1 = true,
                             bool* changed = nullptr);

}  // namespace sheet
