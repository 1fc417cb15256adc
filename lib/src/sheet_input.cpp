// The sheet input: the format from a name's suffix, opening the sheet, and
// the line loop that hands each piece of its UTF-8 text to the reader of
// its format.
#include <cerrno>
#include <cstring>
#include <strings.h>

#include "line_cutter.hpp"
#include "line_source.hpp"
#include "sheet/cue.hpp"
#include "sheet/printable.hpp"
#include "sheet/sheet.hpp"
#include "sheet/toc.hpp"
#include "text_source.hpp"

namespace sheet {

std::string sheet_failure_line(const SheetFailure& failure) {
  std::string line = "error: " + failure.text;
  if (!failure.name.empty()) line += ": " + printable(failure.name);
  if (failure.error != 0) line += std::string(": ") + std::strerror(failure.error);
  return line + "\n";
}

void sheet_error(const SheetFailure& failure) { std::fputs(sheet_failure_line(failure).c_str(), stderr); }

SheetFormat sheet_format_from_name(const char* name) {
  const char* dot = std::strrchr(name, '.');
  if (dot != nullptr) {
    if (strcasecmp(dot, ".cue") == 0) return FORMAT_CUE;
    if (strcasecmp(dot, ".toc") == 0) return FORMAT_TOC;
  }
  return FORMAT_UNKNOWN;
}

std::optional<SheetFailure> sheet_read(Disc& disc, SheetFile& sheet, DiagnosticSink& sink) {
  if (sheet.format != FORMAT_CUE && sheet.format != FORMAT_TOC) {
    sheet.format = sheet_format_from_name(sheet.name);
  }
  if (sheet.format == FORMAT_UNKNOWN) return SheetFailure{"ambiguous file", sheet.name, 0};
  if (std::strcmp(sheet.name, "-") == 0) {
    sheet.stream = stdin;
  } else {
    sheet.stream = std::fopen(sheet.name, "rb");
    if (sheet.stream == nullptr) return SheetFailure{"unable to open file for reading", sheet.name, errno};
  }
  return sheet_read_lines(sheet, disc, sink);
}

namespace {

std::unique_ptr<SheetReader> reader_for(SheetFormat format, Disc& disc, DiagnosticSink& sink) {
  if (format == FORMAT_CUE) return cue_reader(disc, sink);
  if (format == FORMAT_TOC) return toc_reader(disc, sink);
  return nullptr;
}

}  // namespace

std::optional<SheetFailure> sheet_read_lines(SheetFile& sheet, Disc& disc, DiagnosticSink& sink) {
  disc = Disc{};
  TextSource text(sheet.stream, sheet.encoding);
  if (!text.usable()) return SheetFailure{"unknown encoding", sheet.encoding, 0};
  sheet.encoding = text.encoding();
  const auto reader = reader_for(sheet.format, disc, sink);
  LineSource lines(text);
  Line line;
  bool replacement_told = false;
  while (lines.next(line)) {
    if (line.cut) {
      LineCutter cut(line.text);
      sink.report(Diagnostic{line.number, Severity::WARNING, DiagnosticKind::LINE_LENGTH, "line too long, cut",
                              cut.word().value_or("")});
    }
    // An empty line says nothing in either format.
    if (reader && !line.text.empty()) reader->line(line.text, line.number);
    // Text that did not convert is said once, on the line it is in.
    if (!replacement_told && text.first_replacement() && *text.first_replacement() < line.end) {
      LineCutter cut(line.text);
      sink.report(Diagnostic{line.number, Severity::WARNING, DiagnosticKind::ENCODING, "invalid text replaced",
                              cut.word().value_or("")});
      replacement_told = true;
    }
  }
  if (reader) reader->finish(line.number);
  // A sheet of lines but no track is broken, and tools would say nothing.
  if (reader && line.number > 0 && disc.tracks.empty()) {
    sink.report(Diagnostic{0, Severity::WARNING, DiagnosticKind::NO_TRACKS, "no tracks", ""});
  }
  sink.flush();
  // A read error is not the end of the sheet: what was read is not all of it.
  if (text.failed()) return SheetFailure{"unable to read file", sheet.name, text.error()};
  return std::nullopt;
}

void sheet_read_text(std::string_view text, SheetFormat format, Disc& disc, DiagnosticSink& sink) {
  std::FILE* in = fmemopen(const_cast<char*>(text.empty() ? " " : text.data()),
                           text.empty() ? 1 : text.size(), "rb");
  if (text.empty()) std::fgetc(in);
  SheetFile sheet{in, "-", format, {}};
  sheet_read_lines(sheet, disc, sink);
  std::fclose(in);
}

}  // namespace sheet
