// Reading and writing a whole sheet, from and to a named file or the
// standard streams. Problems inside a sheet go to a diagnostics sink; a
// sheet that cannot be used at all is returned as a failure, which the
// tool reports in the one form "error: TEXT: NAME".
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "sheet/diagnostics.hpp"
#include "sheet/disc.hpp"

namespace sheet {

enum SheetFormat : std::int32_t { FORMAT_UNKNOWN = 0, FORMAT_CUE = 1, FORMAT_TOC = 2 };

/// One sheet to read or write. `name` is the command-line argument, "-"
/// for the standard stream.
struct SheetFile {
  std::FILE* stream = nullptr;
  const char* name = nullptr;
  SheetFormat format = FORMAT_UNKNOWN;
  /// Reading: the encoding the sheet is in; empty to detect it. After
  /// reading: the one it was read in ("UTF-8" when it needed no change).
  std::string encoding;
};

/// A sheet that could not be used: "error: TEXT: NAME".
struct SheetFailure {
  std::string text;
  std::string name;
};

/// Writes "error: TEXT: NAME" on stderr.
void sheet_error(const SheetFailure& failure);

/// FORMAT_CUE or FORMAT_TOC by the suffix after the last '.', any case;
/// FORMAT_UNKNOWN otherwise.
SheetFormat sheet_format_from_name(const char* name);

/// Settles the format, opens the sheet ("-" is stdin) and reads it into
/// the disc, reporting the problems of its lines to `sink`.
std::optional<SheetFailure> sheet_read(Disc& disc, SheetFile& sheet, DiagnosticSink& sink);

/// Reads every line of the open stream with the reader of its format.
std::optional<SheetFailure> sheet_read_lines(SheetFile& sheet, Disc& disc, DiagnosticSink& sink);

/// Reads a sheet held in memory, as sheet_read_lines reads a stream.
void sheet_read_text(std::string_view text, SheetFormat format, Disc& disc, DiagnosticSink& sink);

/// Settles the format, opens the destination ("-" is stdout, an existing
/// file is emptied) and writes the disc.
std::optional<SheetFailure> sheet_write(const Disc& disc, SheetFile& sheet);

/// Writes the disc to the open stream with the writer of its format.
void sheet_write_stream(const Disc& disc, SheetFile& sheet);

}  // namespace sheet
