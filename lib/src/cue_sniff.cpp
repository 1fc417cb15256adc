// Telling a CUE sheet by its first lines, for a file whose name does not
// say: the shape of the lines a CUE sheet begins with, which a TOC file or
// a chapter file never has.
#include <string_view>

#include "head_lines.hpp"
#include "reading.hpp"
#include "sheet/cue.hpp"
#include "sheet/files.hpp"

namespace sheet {

namespace {

bool is_type_word(std::string_view word) { return !cue_type_word(word, true).empty(); }

/// Whether the word is a CUE track mode (MODEx/2xxx too), in any case.
bool is_cue_mode(std::string_view word) {
  char upper[32];
  const std::string_view mode = upper_word(word, upper);
  if (mode == "MODEX/2XXX") return true;
  for (const auto& m : TRACK_MODE_WORDS) {
    if (m.cue == mode) return true;
  }
  return false;
}

/// Whether the rest of a line is a catalog as a CUE sheet writes it:
/// thirteen digits, in quotes or not, and nothing after.
bool cue_catalog_shape(LineCutter& cut) {
  const auto code = cut.peek() == '"' ? cut.value_to_last_quote() : cut.word();
  return code && code->size() == 13 && is_digits(*code) && cut.peek() == '\0';
}

/// Whether the rest of a line after its keyword is as a CUE sheet has
/// it, for the keywords a CUE sheet may begin with (upper case).
bool cue_line_shape(std::string_view keyword, LineCutter& cut) {
  if (keyword == "TRACK") {
    const auto number = cut.word();
    const auto mode = cut.word();
    return number && mode && small_number(*number) && is_cue_mode(*mode);
  }
  if (keyword == "FILE") {
    bool quoted = false;
    const auto name = cut.value_to_last_quote(&quoted);
    if (!name) return false;
    if (quoted) {
      const auto type = cut.word();
      return type && is_type_word(*type) && cut.peek() == '\0';
    }
    const std::size_t blank = name->find_last_not_of(' ');
    const std::size_t word = name->rfind(' ', blank);
    return word != std::string_view::npos && is_type_word(name->substr(word + 1, blank - word));
  }
  if (keyword == "INDEX") {
    const auto number = cut.word();
    const auto time = cut.word();
    TimeError why;
    return number && time && small_number(*number) && time_read(*time, why) && cut.peek() == '\0';
  }
  for (const std::string_view text : {"PERFORMER", "TITLE", "SONGWRITER", "CDTEXTFILE"}) {
    if (keyword == text) return cut.value_to_last_quote().has_value();
  }
  return false;
}

}  // namespace

bool cue_sniff(std::string_view head) {
  HeadLines lines(head);
  std::string_view line;
  bool first = true, catalog = false;
  bool opened = false;  // a FILE or TRACK line has come
  while (lines.next(line)) {
    LineCutter cut(line);
    const auto word = cut.word();
    if (!word) continue;
    char buffer[32];
    const std::string_view keyword = upper_word(*word, buffer);
    if (keyword == "REM") continue;
    if (first && keyword == "CATALOG" && !catalog) {
      if (!cue_catalog_shape(cut)) return false;
      catalog = true;
      continue;
    }
    const bool opens = keyword == "FILE" || keyword == "TRACK";
    if (first) {
      // The first keyword a CUE sheet has and a TOC file never begins with.
      if (!cue_line_shape(keyword, cut)) return false;
      first = false;
      opened = opens;
      continue;
    }
    if (opens) {
      opened = opened || cue_line_shape(keyword, cut);
    } else if (keyword == "INDEX" && opened && cue_line_shape(keyword, cut)) {
      return true;
    }
  }
  return false;
}

}  // namespace sheet
