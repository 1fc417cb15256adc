// TOC strings: the escapes \" \\ and \ooo (one to three octal digits)
// undone, and the bytes of the escapes read in the string's character
// code (ISO-8859-1 unless its language block says MS_JIS) and made UTF-8.
// Bytes that stand in the text as they are were UTF-8 already.
#pragma once

#include <string>
#include <string_view>

namespace sheet {

/// `encoding` is the word after ENCODING_ ("ISO_8859_1", "MS_JIS",
/// "ASCII"), or empty for ISO-8859-1.
std::string toc_string_decode(std::string_view raw, std::string_view encoding);

/// A UTF-8 text as a TOC string's content: " and \ escaped, and each
/// character beyond ASCII that ISO-8859-1 holds as its \ooo escape. Other
/// characters stay as their UTF-8 bytes.
std::string toc_string_encode(std::string_view text);

}  // namespace sheet
