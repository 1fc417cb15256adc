// The sheet input: the format from a name's suffix, opening the sheet, and
// the line loop that hands each piece of its UTF-8 text to the reader of
// its format.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <strings.h>

#include "chapter_readers.hpp"
#include "flac_input.hpp"
#include "tag_input.hpp"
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

namespace {

bool readable(SheetFormat format) {
  return format == FORMAT_CUE || format == FORMAT_TOC || format == FORMAT_FFMETADATA || format == FORMAT_OGM ||
         format == FORMAT_MKVXML;
}

/// Appends the stream's bytes to `text` until it holds `limit` or the
/// stream ends; false on a read error.
bool read_into(std::FILE* in, std::string& text, std::size_t limit) {
  char block[1 << 16];
  while (text.size() < limit) {
    const std::size_t n = std::fread(block, 1, std::min(sizeof block, limit - text.size()), in);
    text.append(block, n);
    if (n == 0) return !std::ferror(in);
  }
  return true;
}

/// The name a chapter file's audio is given: the chapter file's own
/// without its directory and suffix ("audio" for standard input).
std::string chapter_audio_name(const char* sheet_name) {
  std::string_view name = sheet_name;
  if (name == "-") return "audio";
  if (const auto slash = name.rfind('/'); slash != std::string_view::npos) name.remove_prefix(slash + 1);
  if (const auto dot = name.rfind('.'); dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  return name.empty() ? "audio" : std::string(name);
}

}  // namespace

std::optional<SheetFailure> sheet_read(Disc& disc, SheetFile& sheet, DiagnosticSink& sink) {
  if (!readable(sheet.format)) sheet.format = sheet_format_from_name(sheet.name);
  if (std::strcmp(sheet.name, "-") == 0) {
    sheet.stream = stdin;
  } else {
    sheet.stream = std::fopen(sheet.name, "rb");
    if (sheet.stream == nullptr) return SheetFailure{"unable to open file for reading", sheet.name, errno};
  }
  if (sheet.format == FORMAT_CUE || sheet.format == FORMAT_TOC) return sheet_read_lines(sheet, disc, sink);
  // A FLAC file or a chapter file: told by its first bytes where neither
  // -t nor the suffix says, then read whole.
  std::string text;
  if (!read_into(sheet.stream, text, sheet.format == FORMAT_UNKNOWN ? 1 << 16 : SIZE_MAX)) {
    return SheetFailure{"unable to read file", sheet.name, errno};
  }
  if (sheet.format == FORMAT_UNKNOWN && flac_sniff(text)) {
    // libFLAC reads the file by its name: a FLAC file on standard input
    // has none.
    if (std::strcmp(sheet.name, "-") == 0) return SheetFailure{"a FLAC file is read by its name, not from standard input", "-", 0};
    sheet.format = FORMAT_FLAC;
    sheet.encoding = "UTF-8";
    return flac_read(sheet.name, disc, sink);
  }
  if (sheet.format == FORMAT_UNKNOWN && tag_sniff(text)) {
    if (std::strcmp(sheet.name, "-") == 0) return SheetFailure{"an audio file is read by its name, not from standard input", "-", 0};
    sheet.format = FORMAT_TAG;
    sheet.encoding = "UTF-8";
    return tag_read(sheet.name, disc, sink);
  }
  if (sheet.format == FORMAT_UNKNOWN) {
    sheet.format = chapters_sniff(text);
    if (sheet.format == FORMAT_UNKNOWN) return SheetFailure{"ambiguous file", sheet.name, 0};
    if (!read_into(sheet.stream, text, SIZE_MAX)) return SheetFailure{"unable to read file", sheet.name, errno};
  }
  disc = Disc{};
  if (sheet.format == FORMAT_MKVXML) {
    sheet.encoding = "UTF-8";  // pugixml reads the encoding the XML declares
    mkvxml_read(text, disc, sink);
    if (disc.tracks.empty()) sink.report(Diagnostic{0, Severity::WARNING, DiagnosticKind::NO_TRACKS, "no tracks", ""});
    sink.flush();
  } else if (!text.empty()) {
    std::FILE* const file = sheet.stream;
    sheet.stream = fmemopen(text.empty() ? const_cast<char*>("") : text.data(), text.size(), "rb");
    if (sheet.stream == nullptr) return SheetFailure{"unable to read file", sheet.name, errno};
    const auto failure = sheet_read_lines(sheet, disc, sink);
    std::fclose(sheet.stream);
    sheet.stream = file;
    if (failure) return failure;
  }
  if (!disc.files.empty()) disc.files.front().name = chapter_audio_name(sheet.name);
  return std::nullopt;
}

namespace {

std::unique_ptr<SheetReader> reader_for(SheetFormat format, Disc& disc, DiagnosticSink& sink) {
  if (format == FORMAT_CUE) return cue_reader(disc, sink);
  if (format == FORMAT_TOC) return toc_reader(disc, sink);
  if (format == FORMAT_FFMETADATA) return ffmetadata_reader(disc, sink);
  if (format == FORMAT_OGM) return ogm_reader(disc, sink);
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
  if (format == FORMAT_MKVXML) {
    disc = Disc{};
    mkvxml_read(text, disc, sink);
    sink.flush();
    return;
  }
  std::FILE* in = fmemopen(const_cast<char*>(text.empty() ? " " : text.data()),
                           text.empty() ? 1 : text.size(), "rb");
  if (text.empty()) std::fgetc(in);
  SheetFile sheet{in, "-", format, {}};
  sheet_read_lines(sheet, disc, sink);
  std::fclose(in);
}

}  // namespace sheet
