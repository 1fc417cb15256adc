// The sheet input: the format from a name's suffix, opening the sheet, and
// the line loop that hands each piece to the reader of its format.
#include <cstring>
#include <strings.h>

#include "piece_reader.hpp"
#include "sheet/cue.hpp"
#include "sheet/sheet.hpp"
#include "sheet/toc.hpp"

namespace sheet {

void sheet_error(const char* text, const char* name) {
  std::fprintf(stderr, "error: %s: %s\n", text, name);
}

void sheet_fail(const char* text, const char* name) {
  sheet_error(text, name);
  throw SheetExit{1};
}

SheetFormat sheet_format_from_name(const char* name) {
  const char* dot = std::strrchr(name, '.');
  if (dot != nullptr) {
    if (strcasecmp(dot, ".cue") == 0) return FORMAT_CUE;
    if (strcasecmp(dot, ".toc") == 0) return FORMAT_TOC;
  }
  sheet_error("ambiguous file", name);
  return FORMAT_UNKNOWN;
}

void sheet_read(Disc& disc, SheetFile& sheet) {
  if (sheet.format != FORMAT_CUE && sheet.format != FORMAT_TOC) {
    sheet.format = sheet_format_from_name(sheet.name);
  }
  if (sheet.format == FORMAT_UNKNOWN) throw SheetExit{1};
  if (std::strcmp(sheet.name, "-") == 0) {
    sheet.stream = stdin;
  } else {
    sheet.stream = std::fopen(sheet.name, "rb");
    if (sheet.stream == nullptr) sheet_fail("unable to open file for reading", sheet.name);
  }
  sheet_read_lines(sheet, disc);
}

void sheet_read_lines(SheetFile& sheet, Disc& disc) {
  disc.cdtext.reset();
  disc.track_count = 0;
  // A longer line comes in pieces of 4095 bytes, each counted as a line;
  // the readers see each piece up to its first NUL byte.
  PieceReader pieces(sheet.stream);
  std::string_view piece;
  int line_number = 0;
  while (pieces.next(piece)) {
    ++line_number;
    if (sheet.format == FORMAT_CUE) cue_read_line(disc, piece, line_number);
    if (sheet.format == FORMAT_TOC) toc_read_line(disc, piece, line_number);
  }
  // A read error is not the end of the sheet: what was read is not all of it.
  if (pieces.failed()) sheet_fail("unable to read file", sheet.name);
}

}  // namespace sheet
