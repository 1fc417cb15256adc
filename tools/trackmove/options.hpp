// Option strings (suboptions such as case=lower,underscore) and the option
// file ~/.trackmoverc that holds one option string a line.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "settings.hpp"

namespace trackmove {

/// One suboption: a name, and a value when '=' followed it (maybe empty).
struct Suboption {
  std::string_view name;
  std::optional<std::string_view> value;
};

/// Splits the next suboption off the front of `rest`, as the BSD getsubopt
/// does: commas, blanks and tabs separate; separators around it are
/// dropped. Gives nothing when only separators are left.
std::optional<Suboption> suboption_next(std::string_view& rest);

/// Applies an option string: 0 when every suboption applied, 1 at the first
/// one in error (those before it stay applied), which `why`, when given,
/// then names: "unknown suboption: NAME" or "bad suboption: NAME=VALUE".
int options_parse(RenameSettings& settings, std::string_view text, std::string* why = nullptr);

/// Applies each line of an option file, read in pieces of at most 255 bytes
/// without a CR before the line end; '#' first is a comment. A line in
/// error is said on stderr as "NAME:LINE: WHY", `name` being the file's.
void options_read_file(RenameSettings& settings, std::FILE* in, const std::string& name);

/// Reads $HOME/.trackmoverc when there is one; warns when HOME is unset.
void options_read_home(RenameSettings& settings);

}  // namespace trackmove
