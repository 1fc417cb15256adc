// A sheet that could not be used at all, as a value: what went wrong, with
// which file, and the system's reason.
#pragma once

#include <string>

namespace sheet {

/// A sheet that could not be used: "error: TEXT: NAME", and the system's
/// reason after it where there is one ("error: TEXT: NAME: REASON").
struct SheetFailure {
  std::string text;
  std::string name;
  /// The errno of the failure, 0 when it has none.
  int error = 0;
  /// A reason that is no errno (a library's status), said last; empty for none.
  std::string reason = {};
};

/// The failure's line, with its line feed; without the name where it is
/// empty (standard output).
std::string sheet_failure_line(const SheetFailure& failure);

}  // namespace sheet
