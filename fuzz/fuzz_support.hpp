// What the sheet and chapter targets share: a check that stops the run,
// reading a text as a format, and the longest line of a text.
#pragma once

#include <algorithm>
#include <string_view>

#include "sheet/sheet_input.hpp"

namespace fuzz {

/// Stops the run where the property does not hold.
inline void check(bool ok) {
  if (!ok) __builtin_trap();
}

/// The bytes read as a sheet of `format`, as the tools read a file.
inline void read_into(sheet::Disc& disc, const char* data, std::size_t size, sheet::SheetFormat format) {
  sheet::DiagnosticList sink;
  disc = sheet::sheet_read_bytes(std::string_view(data, size), format, sink).disc;
}

/// The length of the longest line, without its line end.
inline std::size_t longest_line(std::string_view text) {
  std::size_t longest = 0;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find_first_of("\r\n"), text.size());
    longest = std::max(longest, end);
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return longest;
}

}  // namespace fuzz
