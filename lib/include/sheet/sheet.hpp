// Reading and writing a whole sheet, from and to a named file or the
// standard streams, and the fatal file errors every tool shares.
#pragma once

#include <cstdio>

#include "sheet/disc.hpp"

namespace sheet {

enum SheetFormat : std::int32_t { FORMAT_UNKNOWN = 0, FORMAT_CUE = 1, FORMAT_TOC = 2 };

/// One sheet to read or write. `name` is the command-line argument, "-"
/// for the standard stream.
struct SheetFile {
  std::FILE* stream = nullptr;
  const char* name = nullptr;
  SheetFormat format = FORMAT_UNKNOWN;
};

/// Thrown once a fatal problem has been reported on stderr: the tool ends
/// with `status`. Each tool's main catches it.
struct SheetExit {
  int status;
};

/// Writes "error: TEXT: NAME" on stderr, the one form of a sheet file problem.
void sheet_error(const char* text, const char* name);

/// sheet_error, then ends the run with status 1.
[[noreturn]] void sheet_fail(const char* text, const char* name);

/// FORMAT_CUE or FORMAT_TOC by the suffix after the last '.', any case;
/// otherwise reports "ambiguous file" and gives FORMAT_UNKNOWN.
SheetFormat sheet_format_from_name(const char* name);

/// Settles the format, opens the sheet ("-" is stdin) and reads it into the
/// disc; throws SheetExit after reporting when it cannot.
void sheet_read(Disc& disc, SheetFile& sheet);

/// Feeds every line of the open stream to the reader of its format, in
/// pieces of at most 4095 bytes as fgets with a 4096-byte buffer gives them.
void sheet_read_lines(SheetFile& sheet, Disc& disc);

/// Settles the format, opens the destination ("-" is stdout, an existing
/// file is emptied) and writes the disc; throws SheetExit after reporting
/// when the format is unknown or the output cannot be opened or written.
void sheet_write(const Disc& disc, SheetFile& sheet);

/// Writes the disc to the open stream with the writer of its format.
void sheet_write_stream(const Disc& disc, SheetFile& sheet);

}  // namespace sheet
