// Reading and writing a whole sheet, from and to a named file or the
// standard streams. Problems inside a sheet go to a diagnostics sink; a
// sheet that cannot be used at all is returned as a failure, which the
// tool reports in the one form "error: TEXT: NAME".
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "sheet/diagnostics.hpp"
#include "sheet/disc.hpp"
#include "sheet/failure.hpp"
#include "sheet/formats.hpp"
#include "sheet/losses.hpp"

namespace sheet {

/// One sheet to read or write. `name` is the command-line argument, "-"
/// for the standard stream.
struct SheetFile {
  SheetFile(const char* name_ = nullptr, SheetFormat format_ = FORMAT_UNKNOWN, std::string encoding_ = {})
      : name(name_), format(format_), encoding(std::move(encoding_)) {}

  const char* name = nullptr;
  /// As -t gave it; FORMAT_UNKNOWN to go by the name, then the content.
  SheetFormat format = FORMAT_UNKNOWN;
  /// Reading: the encoding the sheet is in; empty to detect it.
  std::string encoding;
  /// Reading: the sheettools-tags program that reads the tags of the
  /// containers TagLib keeps (WavPack, APE, Ogg); empty for none.
  std::string tag_helper;
};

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

/// How a sheet is written.
struct WriteOptions {
  /// A UTF-8 byte-order mark before a CUE sheet, for the programs that
  /// want one.
  bool bom = false;
};

/// Settles the format (a sheet format by -t, else by the name's suffix;
/// "ambiguous file" when neither tells) and gives the sheet's text; what the format cannot hold
/// is added to `losses`.
std::optional<SheetFailure> sheet_render(const Disc& disc, SheetFile& sheet, const WriteOptions& options,
                                         std::string& text, Losses* losses);

/// Puts the text where the sheet names: "-" is stdout; any other name is
/// put in place by replace_file (replace_file.hpp): a file whole or not at
/// all, keeping its mode, owner and group, links followed, and a device,
/// pipe or socket or a name of one of our descriptors written where it
/// stands. A directory where no temporary file can be made is "unable to
/// write file".
std::optional<SheetFailure> sheet_put(const SheetFile& sheet, std::string_view text);

/// sheet_render, then sheet_put.
std::optional<SheetFailure> sheet_write(const Disc& disc, SheetFile& sheet, const WriteOptions& options = {},
                                        Losses* losses = nullptr);

}  // namespace sheet
