/*
 * Makes changed copies of text byte by byte: one with ASCII capitals lowered, one with control
 * characters replaced.
 */
#include "sheet/text.hpp"

namespace sheet {

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = is_ascii_upper(c) ? static_cast<char>(c - 'A' + 'a') : c;
  return out;
}

std::string without_controls(std::string_view text, char instead, bool keep_tab, bool c1, bool* changed) {
  std::string out;
  out.reserve(text.size());
  bool found = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if ((c < 0x20 && !(keep_tab && c == '\t')) || c == 0x7F) {
      out += instead;
      found = true;
    } else if (c1 && c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) < 0xA0) {
      // U+0080 to U+009F are C2 80 to C2 9F in UTF-8. The pair gives one `instead`, so the result
      // is a byte shorter; C2 A0 is copied whole.
      out += instead;
      found = true;
      ++i;
    } else {
      out += static_cast<char>(c);
    }
  }
  if (changed != nullptr) *changed = found;
  return out;
}

}  // namespace sheet
