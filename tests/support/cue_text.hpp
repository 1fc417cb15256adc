// A disc from the text of a CUE sheet, read as the tools read it, for the
// tests of what is made of a disc.
#pragma once

#include <string>

#include "sheet/sheet.hpp"

namespace test_support {

inline sheet::Disc disc_from_cue(const std::string& text) {
  sheet::Disc disc;
  sheet::DiagnosticList sink;
  sheet::sheet_read_text(text, sheet::FORMAT_CUE, disc, sink);
  return disc;
}

}  // namespace test_support
