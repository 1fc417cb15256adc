// New names from the template: one per track and old file, in order.
#pragma once

#include <string>
#include <vector>

#include "settings.hpp"
#include "sheet/disc.hpp"

namespace trackmove {

/// A new name: the old file's directory and the expanded template, made
/// safe for the file system; `refused` says why no safe form exists.
struct NewName {
  std::string path;
  std::string refused;
  bool operator==(const NewName&) const = default;
};

/// Expands the template once per pair of track i and old name i; as many
/// names as the fewer of the two.
std::vector<NewName> names_build(const RenameSettings& settings, const sheet::Disc& disc,
                                 const std::vector<std::string>& old_names);

/// The new name of track i (0-based) and one old file name.
NewName name_build(const RenameSettings& settings, const sheet::Disc& disc, int i, const std::string& old_name);

/// name_build's path alone.
std::string name_expand(const RenameSettings& settings, const sheet::Disc& disc, int i,
                        const std::string& old_name);

}  // namespace trackmove
