#include "toc_string.hpp"

#include <iconv.h>

#include <cstdio>

#include "text_source.hpp"

namespace sheet {

namespace {

void append_latin1(std::string& out, unsigned char byte) {
  if (byte < 0x80) {
    out += static_cast<char>(byte);
  } else {
    out += static_cast<char>(0xC0 | (byte >> 6));
    out += static_cast<char>(0x80 | (byte & 0x3F));
  }
}

/// Bytes in a double-byte code page made UTF-8; U+FFFD for what does not
/// convert.
void append_converted(std::string& out, const std::string& bytes, const char* from) {
  iconv_t cd = iconv_open("UTF-8", from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    for (unsigned char b : bytes) append_latin1(out, b);
    return;
  }
  std::string in = bytes;
  char* src = in.data();
  std::size_t left = in.size();
  while (left > 0) {
    char buffer[256];
    char* dst = buffer;
    std::size_t room = sizeof buffer;
    const std::size_t r = iconv(cd, &src, &left, &dst, &room);
    out.append(buffer, static_cast<std::size_t>(dst - buffer));
    if (r == static_cast<std::size_t>(-1) && room == sizeof buffer) {
      out += "\xEF\xBF\xBD";
      ++src;
      --left;
    }
  }
  iconv_close(cd);
}

}  // namespace

std::string_view toc_without_comment(std::string_view line) {
  // Most lines have no slash at all, and then the quotes do not matter.
  if (line.find('/') == std::string_view::npos) return line;
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted && c == '\\') {
      ++i;  // the escaped byte
    } else if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && c == '/' && i + 1 < line.size() && line[i + 1] == '/') {
      return line.substr(0, i);
    }
  }
  return line;
}

namespace {

/// The byte of the \ooo escape (one to three octal digits) that begins at
/// raw[i], just after its backslash, with `i` moved to its last digit; -1
/// with `i` unmoved when no digit stands there.
int octal_escape(std::string_view raw, std::size_t& i) {
  unsigned value = 0;
  std::size_t digits = 0;
  while (digits < 3 && i + digits < raw.size() && raw[i + digits] >= '0' && raw[i + digits] <= '7') {
    value = value * 8 + static_cast<unsigned>(raw[i + digits] - '0');
    ++digits;
  }
  if (digits == 0) return -1;
  i += digits - 1;
  return static_cast<int>(value & 0xFF);
}

/// The string's bytes with every escape undone, each \ooo one byte.
std::string unescaped_bytes(std::string_view raw) {
  std::string out;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '\\' || i + 1 >= raw.size()) {
      out += raw[i];
      continue;
    }
    const int byte = octal_escape(raw, ++i);
    out += byte >= 0 ? static_cast<char>(byte) : raw[i];
  }
  return out;
}

}  // namespace

std::string toc_string_decode(std::string_view raw, std::string_view encoding) {
  if (raw.find('\\') == std::string_view::npos) return std::string(raw);  // no escapes: the text as it stands
  // Where no block says which code the string is in, escapes that make
  // valid UTF-8 with a character past ASCII are UTF-8: what writers of
  // sheets in other scripts put there. Otherwise they are ISO-8859-1.
  if (encoding.empty()) {
    std::string bytes = unescaped_bytes(raw);
    bool high = false;
    for (const char c : bytes) high = high || static_cast<unsigned char>(c) >= 0x80;
    if (high && utf8_valid_prefix(bytes) == bytes.size()) return bytes;
  }
  const bool jis = encoding == "MS_JIS";
  std::string out;
  std::string escaped;  // a run of escaped bytes in the double-byte code
  auto flush = [&] {
    if (!escaped.empty()) append_converted(out, escaped, "CP932");
    escaped.clear();
  };
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const char c = raw[i];
    if (c != '\\' || i + 1 >= raw.size()) {
      flush();
      out += c;
      continue;
    }
    if (const int byte = octal_escape(raw, ++i); byte >= 0) {
      if (jis) {
        escaped += static_cast<char>(byte);
      } else {
        append_latin1(out, static_cast<unsigned char>(byte));
      }
      continue;
    }
    flush();
    out += raw[i];  // \" and \\ and any other escaped byte stand for themselves
  }
  flush();
  return out;
}

std::string toc_string_encode(std::string_view text, bool latin1, TocTextLoss* loss) {
  std::string out;
  auto escape = [&](unsigned code) {
    char e[8];
    std::snprintf(e, sizeof e, "\\%03o", code & 0xFFu);
    out += e;
  };
  // Text that ISO-8859-1 cannot hold is written as its UTF-8 bytes, all of
  // them, so that a reader gets the UTF-8 back whole.
  if (latin1) {
    std::string bytes;  // the ISO-8859-1 bytes
    bool high = false;
    for (std::size_t i = 0; i < text.size() && latin1; ++i) {
      const auto c = static_cast<unsigned char>(text[i]);
      if (c < 0x80) {
        bytes += static_cast<char>(c);
        continue;
      }
      latin1 = (c == 0xC2 || c == 0xC3) && i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80;
      if (latin1) bytes += static_cast<char>(((c & 0x1Fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu));
      high = true;
      ++i;
    }
    TocTextLoss why = latin1 ? TocTextLoss::NONE : TocTextLoss::BEYOND_LATIN1;
    if (latin1 && high && utf8_valid_prefix(bytes) == bytes.size()) {
      latin1 = false;
      why = TocTextLoss::READS_AS_UTF8;
    }
    if (loss != nullptr) *loss = why;
    if (!latin1) {
      for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\' || c < 0x20 || c >= 0x7F) {
          escape(c);
        } else {
          out += ch;
        }
      }
      return out;
    }
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\' || c < 0x20 || c == 0x7F) {
      // As octal escapes: cdrdao takes \\ for two characters, and a line
      // end or NUL as itself would break the file's lines.
      escape(c);
    } else if (c < 0x80 || !latin1) {
      out += static_cast<char>(c);
    } else if ((c == 0xC2 || c == 0xC3) && i + 1 < text.size() &&
               (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
      escape(((c & 0x1Fu) << 6) | (static_cast<unsigned char>(text[++i]) & 0x3Fu));
    } else {
      escape(c);  // not UTF-8: the text as it came
    }
  }
  return out;
}

}  // namespace sheet
