// The sheet input: the format settled (by -t, the name, the first bytes),
// the sheet opened and closed again, and the line loop that hands each
// piece of its UTF-8 text to the reader of its format.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>

#include "line_cutter.hpp"
#include "line_source.hpp"
#include "sheet/paths.hpp"
#include "sheet/printable.hpp"
#include "sheet/sheet_input.hpp"
#include "text_source.hpp"

namespace sheet {

std::string sheet_failure_line(const SheetFailure& failure) {
  std::string line = "error: " + failure.text;
  if (!failure.name.empty()) line += ": " + printable(failure.name);
  if (failure.error != 0) line += std::string(": ") + std::strerror(failure.error);
  if (!failure.reason.empty()) line += ": " + printable(failure.reason);
  return line + "\n";
}


namespace {

struct Closer {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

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
  if (std::string_view(sheet_name) == "-") return "audio";
  std::string name = base_name(sheet_name);
  if (const auto dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.erase(dot);
  return name.empty() ? "audio" : name;
}

/// Reads every line of the text with the line reader of the format into
/// `read`; `name` is the sheet's, for a failure.
void read_lines(TextSource& text, const Format& format, const char* name, SheetRead& read, DiagnosticSink& sink) {
  read.disc = Disc{};
  if (!text.usable()) {
    read.failure = SheetFailure{"unknown encoding", text.encoding(), 0};
    return;
  }
  read.encoding = text.encoding();
  read.encoding_sure = text.encoding_sure();
  const auto reader = format.line_reader(read.disc, sink);
  LineSource lines(text);
  Line line;
  bool replacement_told = false;
  while (lines.next(line)) {
    if (line.cut) {
      LineCutter cut(line.text);
      sink.report(Diagnostic{line.number, Severity::WARNING, DiagnosticKind::LINE_LENGTH, "line too long, cut",
                              cut.word().value_or("")});
    }
    // An empty line says nothing in any format.
    if (line.text.empty()) {
      reader->empty_line(line.number);
    } else {
      reader->line(line.text, line.number);
    }
    // Text that did not convert is said once, on the line it is in.
    if (!replacement_told && text.first_replacement() && *text.first_replacement() < line.end) {
      LineCutter cut(line.text);
      sink.report(Diagnostic{line.number, Severity::WARNING, DiagnosticKind::ENCODING, "invalid text replaced",
                              cut.word().value_or("")});
      replacement_told = true;
    }
  }
  reader->finish(line.number);
  // A sheet of lines but no track is broken, and tools would say nothing.
  if (line.number > 0 && read.disc.tracks.empty()) {
    sink.report(Diagnostic{0, Severity::WARNING, DiagnosticKind::NO_TRACKS, "no tracks", ""});
  }
  sink.flush();
  // A read error is not the end of the sheet: what was read is not all of it.
  if (text.failed()) read.failure = SheetFailure{"unable to read file", name, text.error()};
}

/// Reads the bytes, all of the sheet, with the reader of the format.
void read_text(std::string_view bytes, const Format& format, std::string_view encoding, const char* name,
               SheetRead& read, DiagnosticSink& sink) {
  if (format.text_reader != nullptr) {
    read.disc = Disc{};
    read.encoding = "UTF-8";  // the reader takes the encoding the text declares
    format.text_reader(bytes, read.disc, sink);
    if (read.disc.tracks.empty()) sink.report(Diagnostic{0, Severity::WARNING, DiagnosticKind::NO_TRACKS, "no tracks", ""});
    sink.flush();
    return;
  }
  TextSource text(bytes, nullptr, encoding);
  read_lines(text, format, name, read, sink);
}

}  // namespace

SheetRead sheet_read(const SheetFile& sheet, DiagnosticSink& sink) {
  SheetRead read;
  read.encoding = sheet.encoding;
  // A container is told by its first bytes even where -t names it.
  const bool given = format_is_read(sheet.format) && !format_is(sheet.format, FormatKind::CONTAINER);
  read.format = given ? sheet.format : format_from_name(sheet.name);
  const bool standard = std::strcmp(sheet.name, "-") == 0;
  std::unique_ptr<std::FILE, Closer> opened;
  std::FILE* in = stdin;
  if (!standard) {
    opened.reset(std::fopen(sheet.name, "rb"));
    if (opened == nullptr) {
      read.failure = SheetFailure{"unable to open file for reading", sheet.name, errno};
      return read;
    }
    in = opened.get();
  }
  const Format* format = format_row(read.format);
  // A line format settled by -t or the name is read as it streams in.
  if (format != nullptr && format->kind == FormatKind::SHEET) {
    TextSource text({}, in, sheet.encoding);
    read_lines(text, *format, sheet.name, read, sink);
    return read;
  }
  // Any other is told by its first bytes where neither -t nor the name
  // says, and read whole but for a CUE sheet or TOC file.
  std::string bytes;
  if (!read_into(in, bytes, format == nullptr ? FORMAT_HEAD_BYTES : SIZE_MAX)) {
    read.failure = SheetFailure{"unable to read file", sheet.name, errno};
    return read;
  }
  if (format == nullptr) {
    read.format = format_from_content(bytes);
    format = format_row(read.format);
    if (format == nullptr) {
      read.failure = SheetFailure{"ambiguous file (give -t cue or -t toc)", sheet.name, 0};
      return read;
    }
    // A sheet told by its first bytes is read as it streams in, those
    // bytes first.
    if (format->kind == FormatKind::SHEET) {
      TextSource text(bytes, in, sheet.encoding);
      read_lines(text, *format, sheet.name, read, sink);
      return read;
    }
    if (format->file_reader != nullptr) {
      // Its library reads the file by its name: one on standard input has none.
      if (standard) {
        read.failure = SheetFailure{std::string(format->noun) + " is read by its name, not from standard input", "-", 0};
        return read;
      }
      read.encoding = "UTF-8";
      read.failure = format->file_reader(sheet, read.disc, sink);
      return read;
    }
    if (!read_into(in, bytes, SIZE_MAX)) {
      read.failure = SheetFailure{"unable to read file", sheet.name, errno};
      return read;
    }
  }
  // An empty chapter file holds no chapters, and nothing to say of them.
  if (!bytes.empty() || format->text_reader != nullptr) read_text(bytes, *format, sheet.encoding, sheet.name, read, sink);
  if (!read.failure && !read.disc.files.empty()) read.disc.files.front().name = chapter_audio_name(sheet.name);
  return read;
}

SheetRead sheet_read_bytes(std::string_view bytes, SheetFormat format, DiagnosticSink& sink, std::string_view encoding) {
  SheetRead read;
  read.format = format;
  if (const Format* row = format_row(format); row != nullptr && (row->line_reader != nullptr || row->text_reader != nullptr)) {
    read_text(bytes, *row, encoding, "-", read, sink);
  }
  return read;
}

}  // namespace sheet
