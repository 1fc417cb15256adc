// Writing a whole sheet to a named file or standard output: the text of
// its format's writer, put in place whole or not at all. What the format
// cannot hold is said as losses; a write that fails is a failure.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sheet/disc.hpp"
#include "sheet/failure.hpp"
#include "sheet/losses.hpp"
#include "sheet/sheet.hpp"

namespace sheet {

/// How a sheet is written.
struct WriteOptions {
  /// A UTF-8 byte-order mark before a CUE sheet, for the programs that
  /// want one.
  bool bom = false;
  /// The measured lengths of the disc's files, which a CUE sheet needs
  /// where a TOC track's data ends before its file does; none known when
  /// empty.
  KnownLengths lengths;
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
