// The settings of one trackmove run, made by the option file and -o strings
// and read by the filters, the name template and the renames.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace trackmove {

inline constexpr const char* DEFAULT_TEMPLATE = "%a-%t%.%F";
inline constexpr const char* DEFAULT_STRICT_CHARS = "._-~";

enum CaseMode : std::int32_t { CASE_NONE = 0, CASE_LOWER = 1, CASE_UPPER = 2 };

/// The file systems a name must suit: any POSIX one, or Windows' too.
enum SafeMode : std::int32_t { SAFE_POSIX = 0, SAFE_WINDOWS = 1 };

struct RenameSettings {
  /// Print "old -> new" before each rename.
  int verbose = 0;
  CaseMode case_mode = CASE_NONE;
  /// Turn blanks into underscores.
  int underscore = 0;
  /// Unset: strict filter off; set: the bytes allowed besides letters and digits.
  std::optional<std::string> strict_chars;
  /// FROM/TO rules in the order given, kept as written and parsed when applied.
  std::vector<std::string> replace_rules;
  /// The name template (`template` is a C++ keyword).
  std::string name_template = DEFAULT_TEMPLATE;
  /// Report the renames but make none.
  int test_mode = 0;
  SafeMode safe = SAFE_POSIX;
  /// order=given: the files belong to the tracks in the order given,
  /// whatever their names.
  bool given_order = false;
};

}  // namespace trackmove
