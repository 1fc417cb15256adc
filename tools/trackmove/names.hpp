// New names from the template: one per track and old file, in order.
#pragma once

#include <string>
#include <vector>

#include "settings.hpp"
#include "sheet/disc.hpp"

namespace trackmove {

/// Expands the template once per pair of track i and old name i; as many
/// names as the fewer of the two.
std::vector<std::string> names_build(const RenameSettings& settings, const sheet::Disc& disc,
                                     const std::vector<std::string>& old_names);

/// The template expanded for track i (0-based) and one old file name.
std::string name_expand(const RenameSettings& settings, const sheet::Disc& disc, int i,
                        const std::string& old_name);

}  // namespace trackmove
