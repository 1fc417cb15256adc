// TOC strings: the escapes \" \\ and \ooo (one to three octal digits)
// undone, and the bytes of the escapes read in the string's character
// code (ISO-8859-1 unless its language block says MS_JIS) and made UTF-8.
// Bytes that stand in the text as they are were UTF-8 already.
#pragma once

#include <string>
#include <string_view>

namespace sheet {

/// A TOC line without its comment: from // outside a quoted string (where
/// a backslash escapes the next byte) to the end.
std::string_view toc_without_comment(std::string_view line);

/// `encoding` is the word after ENCODING_ ("ISO_8859_1", "MS_JIS",
/// "ASCII"), or empty when no block says: then escapes whose bytes are
/// valid UTF-8 with a character past ASCII are read as UTF-8, and others
/// as ISO-8859-1.
std::string toc_string_decode(std::string_view raw, std::string_view encoding);

/// What a CD-TEXT string in a TOC file cannot say as ISO-8859-1.
enum class TocTextLoss {
  NONE,
  /// A character beyond ISO-8859-1.
  BEYOND_LATIN1,
  /// Its ISO-8859-1 bytes are valid UTF-8 past ASCII, which a reader
  /// takes for UTF-8 ("Ã©" would read back as "é").
  READS_AS_UTF8,
};

/// A UTF-8 text as a TOC string's content: " and \ and every control
/// character (below 0x20, and DEL) as its \ooo escape (\042, \134, ...).
/// With `latin1` (CD-TEXT, whose character code it is), each character
/// beyond ASCII becomes the \ooo escape of its ISO-8859-1 byte; where
/// that cannot be read back (see TocTextLoss, set in `loss`), every byte
/// past ASCII becomes the escape of its UTF-8 byte, which reads back
/// whole. Without `latin1` (file names), other bytes stay as they are.
std::string toc_string_encode(std::string_view text, bool latin1 = false, TocTextLoss* loss = nullptr);

}  // namespace sheet
