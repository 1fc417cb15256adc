// The sheet output: the format from -t or the name's suffix, the text from
// the writer of the format, and the text put in place whole or not at all:
// a file is replaced only once all of it has been written and flushed.
#include <cerrno>
#include <cstring>

#include "sheet/cue.hpp"
#include "sheet/replace_file.hpp"
#include "sheet/sheet_output.hpp"
#include "sheet/toc.hpp"

namespace sheet {

std::optional<SheetFailure> sheet_render(const Disc& disc, SheetFile& sheet, const WriteOptions& options,
                                         std::string& text, Losses* losses) {
  if (!format_is(sheet.format, FormatKind::SHEET)) sheet.format = format_from_name(sheet.name);
  const Format* format = format_row(sheet.format);
  if (format == nullptr || format->sheet_writer == nullptr) return SheetFailure{"ambiguous file", sheet.name, 0};
  text = format->sheet_writer(disc, losses, options.lengths);
  if (options.bom && sheet.format == FORMAT_CUE) text.insert(0, "\xEF\xBB\xBF");
  return std::nullopt;
}

std::optional<SheetFailure> sheet_put(const SheetFile& sheet, std::string_view text) {
  if (std::strcmp(sheet.name, "-") == 0) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) return SheetFailure{"unable to write to standard output", "", errno};
    return std::nullopt;
  }
  auto failure = replace_file(sheet.name, text);
  // A directory the file cannot be made in is a file that cannot be written.
  if (failure && failure->text == REPLACE_NO_TEMPORARY) failure->text = "unable to write file";
  return failure;
}

std::optional<SheetFailure> sheet_write(const Disc& disc, SheetFile& sheet, const WriteOptions& options,
                                        Losses* losses) {
  std::string text;
  if (auto failure = sheet_render(disc, sheet, options, text, losses)) return failure;
  return sheet_put(sheet, text);
}

}  // namespace sheet
