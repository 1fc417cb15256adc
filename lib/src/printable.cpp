#include "sheet/printable.hpp"

#include <cstdio>

#include "text_source.hpp"

namespace sheet {

namespace {

void append_escape(std::string& out, const char* form, unsigned value) {
  char e[16];
  std::snprintf(e, sizeof e, form, value);
  out += e;
}

/// Walks the text: `control` gets each C0 control, DEL and C1 control (its
/// code point), `bad` each byte that is no part of valid UTF-8, `other`
/// every other byte.
template <typename Control, typename Bad, typename Other>
void walk(std::string_view text, Control control, Bad bad, Other other) {
  std::size_t i = 0;
  while (i < text.size()) {
    // The longest run of valid UTF-8 from here, then one byte that is not.
    const std::size_t valid = utf8_valid_prefix(text.substr(i));
    for (std::size_t k = i; k < i + valid; ++k) {
      const auto c = static_cast<unsigned char>(text[k]);
      if (c < 0x20 || c == 0x7F) {
        control(c);
      } else if (c == 0xC2 && static_cast<unsigned char>(text[k + 1]) < 0xA0) {
        control(static_cast<unsigned char>(text[++k]));  // U+0080 to U+009F
      } else {
        other(static_cast<char>(c));
      }
    }
    i += valid;
    if (i < text.size()) bad(static_cast<unsigned char>(text[i++]));
  }
}

}  // namespace

void printable_append(std::string_view text, std::string& out) {
  walk(
      text, [&](unsigned c) { append_escape(out, c < 0x80 ? "\\%03o" : "\\x%02x", c); },
      [&](unsigned byte) { append_escape(out, "\\x%02x", byte); }, [&](char c) { out += c; });
}

std::string json_string(std::string_view text) {
  std::string out = "\"";
  walk(
      text, [&](unsigned c) { append_escape(out, "\\u%04x", c); },
      [&](unsigned byte) { append_escape(out, "\\\\x%02x", byte); },
      [&](char c) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
      });
  return out + "\"";
}

std::string plain_text(std::string_view text, std::string_view keep) {
  std::string out;
  out.reserve(text.size());
  walk(
      text,
      [&](unsigned c) {
        if (c < 0x80 && keep.find(static_cast<char>(c)) != std::string_view::npos) {
          out += static_cast<char>(c);
        } else {
          out += ' ';
        }
      },
      [&](unsigned) { out += "\xEF\xBF\xBD"; }, [&](char c) { out += c; });
  return out;
}

std::string printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  printable_append(text, out);
  return out;
}

}  // namespace sheet
