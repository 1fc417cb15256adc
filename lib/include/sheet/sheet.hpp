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
#include "sheet/losses.hpp"

namespace sheet {

/// The sheet formats, then the chapter files, which are written from a
/// chapter list (chapters.hpp); FFmpeg's, Matroska's and OGM chapters are
/// also read as sheets.
enum SheetFormat : std::int32_t {
  FORMAT_UNKNOWN = 0,
  FORMAT_CUE = 1,
  FORMAT_TOC = 2,
  FORMAT_FFMETADATA = 3,
  FORMAT_MKVXML = 4,
  FORMAT_OGM = 5,
  FORMAT_PODCAST = 6,
  FORMAT_AUDACITY = 7,
  FORMAT_TIMESTAMPS = 8,
  /// The IDs that look the disc up, written from the sheet and its audio.
  FORMAT_DISCID = 9,
  /// A FLAC file with the sheet inside it (its CUESHEET tag or block).
  FORMAT_FLAC = 10,
  /// The CUESHEET tag alone: of a FLAC file, written; of a WavPack, APE
  /// or Ogg file, read and written through TagLib's helper.
  FORMAT_TAG = 11,
};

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

/// A sheet that could not be used: "error: TEXT: NAME", and the system's
/// reason after it where there is one ("error: TEXT: NAME: REASON").
struct SheetFailure {
  std::string text;
  std::string name;
  /// The errno of the failure, 0 when it has none.
  int error = 0;
};

/// The failure's line, with its line feed; without the name where it is
/// empty (standard output).
std::string sheet_failure_line(const SheetFailure& failure);

/// Writes the failure's line on stderr.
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

/// How a sheet is written.
struct WriteOptions {
  /// A UTF-8 byte-order mark before a CUE sheet, for the programs that
  /// want one.
  bool bom = false;
};

/// Settles the format (FORMAT_UNKNOWN when neither it nor the name's
/// suffix tells) and gives the sheet's text; what the format cannot hold
/// is added to `losses`.
std::optional<SheetFailure> sheet_render(const Disc& disc, SheetFile& sheet, const WriteOptions& options,
                                         std::string& text, Losses* losses);

/// Puts the text where the sheet names: "-" is stdout; a file is written
/// whole to a temporary file beside it, which then replaces it, so that
/// the old file (which may have been the input) is intact on any failure.
/// An existing file keeps its permission bits, and its owner and group
/// where the process may set them; links are followed, a dangling one to
/// the file it names. A device, pipe or socket, and a name of one of our
/// descriptors or of stdout's file, is written where it stands.
std::optional<SheetFailure> sheet_put(const SheetFile& sheet, std::string_view text);

/// sheet_render, then sheet_put.
std::optional<SheetFailure> sheet_write(const Disc& disc, SheetFile& sheet, const WriteOptions& options = {},
                                        Losses* losses = nullptr);

}  // namespace sheet
