// Reading a disc in the tests, as the tools read it: from a sheet's file
// or from its text, with what the readers said.
#pragma once

#include <string>
#include <string_view>

#include "sheet/sheet_input.hpp"

namespace test_support {

/// A sheet read, and its diagnostics as the lines the tools print.
struct DiscRead {
  sheet::SheetRead read;
  std::string diagnostics;
};

inline DiscRead read_sheet_file(const std::string& path, sheet::SheetFormat format = sheet::FORMAT_UNKNOWN) {
  sheet::DiagnosticList sink;
  DiscRead r{sheet::sheet_read(sheet::SheetFile{path.c_str(), format, {}}, sink), ""};
  r.diagnostics = sink.text();
  return r;
}

/// The disc of a sheet's file (empty where it cannot be read).
inline sheet::Disc read_disc(const std::string& path) { return read_sheet_file(path).read.disc; }

/// The disc of a sheet's text.
inline sheet::Disc disc_from_text(std::string_view text, sheet::SheetFormat format = sheet::FORMAT_CUE) {
  sheet::DiagnosticList sink;
  return sheet::sheet_read_bytes(text, format, sink).disc;
}

}  // namespace test_support
