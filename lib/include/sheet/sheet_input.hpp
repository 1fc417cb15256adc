// Reading a whole sheet from a named file or standard input, told by -t,
// its name or its first bytes. Problems inside a sheet go to a diagnostics
// sink; a sheet that cannot be used at all is returned as a failure, which
// the tool reports in the one form "error: TEXT: NAME".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sheet/diagnostics.hpp"
#include "sheet/disc.hpp"
#include "sheet/failure.hpp"
#include "sheet/sheet.hpp"

namespace sheet {

/// A sheet read: the disc, and how it was read; or why it could not be.
struct SheetRead {
  Disc disc;
  /// The format it was read as.
  SheetFormat format = FORMAT_UNKNOWN;
  /// The encoding it was read in ("UTF-8" when it needed no change).
  std::string encoding;
  /// False when the encoding was guessed from too little text to be sure
  /// of it: the tool says so, and -e names the right one.
  bool encoding_sure = true;
  std::optional<SheetFailure> failure;
};

/// Settles the format (-t, else the name's suffix, else the first bytes),
/// opens the sheet ("-" is stdin), reads it with the reader of its format
/// and closes what it opened; the problems of its lines go to `sink`.
SheetRead sheet_read(const SheetFile& sheet, DiagnosticSink& sink);

/// Reads a sheet held in memory as a file of the format is read (the
/// encoding named, or found where empty).
SheetRead sheet_read_bytes(std::string_view bytes, SheetFormat format, DiagnosticSink& sink,
                           std::string_view encoding = {});

}  // namespace sheet
