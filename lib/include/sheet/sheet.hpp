// One sheet to read or write, as a tool names it: its name ("-" for the
// standard stream), the format -t gave, and how to read its text. Reading
// is sheet_input.hpp, writing sheet_output.hpp.
#pragma once

#include <string>
#include <utility>

#include "sheet/formats.hpp"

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

}  // namespace sheet
