// Telling a TOC file by its first lines, for a file whose name does not
// say: after comments and blank lines, a disc mode, CD_TEXT, a quoted
// catalog of thirteen digits, or a TRACK line of a TOC track mode.
#include <string_view>

#include "head_lines.hpp"
#include "line_cutter.hpp"
#include "reading.hpp"
#include "sheet/toc.hpp"
#include "toc_string.hpp"

namespace sheet {

bool toc_sniff(std::string_view head) {
  HeadLines lines(head);
  std::string_view line;
  bool catalog = false;
  while (lines.next(line)) {
    LineCutter cut(toc_without_comment(line));
    const auto keyword = cut.word();
    if (!keyword) continue;
    if (*keyword == "CATALOG" && !catalog) {
      // Thirteen digits in quotes, as a TOC file has its catalog.
      const bool quoted = cut.peek() == '"';
      const auto code = cut.value(true);
      if (!quoted || !code || code->size() != 13 || !is_digits(*code) || cut.peek() != '\0') return false;
      catalog = true;
      continue;
    }
    if (*keyword == "TRACK") {
      const auto mode = cut.word();
      if (!mode) return false;
      for (const auto& m : TRACK_MODE_WORDS) {
        if (m.toc == *mode) return true;
      }
      return false;
    }
    for (const std::string_view word : DISC_MODE_WORDS) {
      if (*keyword == word) return cut.peek() == '\0';
    }
    return *keyword == "CD_TEXT";
  }
  return false;
}

}  // namespace sheet
