// Where the files a sheet names are found. A sheet's relative names count
// from the sheet's own directory; a sheet written on Windows separates
// folders with backslashes, which on this system are part of a name.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sheet/disc.hpp"

namespace sheet {

/// The directory a sheet's relative file names count from: that of the
/// sheet's name, "." for standard input ("-") or a name without '/'.
std::string sheet_directory(std::string_view sheet_name);

/// The path of a file the sheet names: the name under `directory` (an
/// absolute name as it is). A name with backslashes that is not there as
/// written, but is with '/' in their place, is that path, and `slashed`
/// is set.
std::string sheet_file_path(const std::string& directory, const std::string& name, bool* slashed = nullptr);

/// A file renamed by disc_slash_names: its name as the sheet gave it and
/// as it is now.
using Renamed = std::pair<std::string, std::string>;

/// Gives each of the disc's files that is found only with '/' for its
/// backslashes (sheet_file_path) that name; returns those renamed, in
/// order.
std::vector<Renamed> disc_slash_names(Disc& disc, const std::string& directory);

}  // namespace sheet
