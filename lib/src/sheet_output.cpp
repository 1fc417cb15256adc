// The sheet output: the format from -t or the name's suffix, the
// destination opened ("-" is standard output), the writer of the format,
// and a failed write reported rather than taken for success.
#include <cstring>

#include "sheet/cue.hpp"
#include "sheet/sheet.hpp"
#include "sheet/toc.hpp"

namespace sheet {

void sheet_write_stream(const Disc& disc, SheetFile& sheet) {
  if (sheet.format == FORMAT_CUE) cue_write(sheet.stream, disc);
  if (sheet.format == FORMAT_TOC) toc_write(sheet.stream, disc);
}

std::optional<SheetFailure> sheet_write(const Disc& disc, SheetFile& sheet) {
  if (sheet.format != FORMAT_CUE && sheet.format != FORMAT_TOC) {
    sheet.format = sheet_format_from_name(sheet.name);
  }
  if (sheet.format == FORMAT_UNKNOWN) return SheetFailure{"ambiguous file", sheet.name};
  if (std::strcmp(sheet.name, "-") == 0) {
    sheet.stream = stdout;
    sheet_write_stream(disc, sheet);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) return SheetFailure{"unable to write file", sheet.name};
    return std::nullopt;
  }
  sheet.stream = std::fopen(sheet.name, "wb");
  if (sheet.stream == nullptr) return SheetFailure{"unable to open file for writing", sheet.name};
  sheet_write_stream(disc, sheet);
  const bool write_failed = std::ferror(sheet.stream) != 0;
  if (std::fclose(sheet.stream) != 0 || write_failed) return SheetFailure{"unable to write file", sheet.name};
  return std::nullopt;
}

}  // namespace sheet
