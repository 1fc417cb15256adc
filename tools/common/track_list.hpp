// One finding of many tracks said once: "track 1, 2, 3 and 127 more: WHAT"
// rather than a line for each track.
#pragma once

#include <string>
#include <vector>

#include "sheet/losses.hpp"

namespace tool {

/// How many tracks a grouped line names before it counts the rest.
inline constexpr std::size_t TRACKS_NAMED = 3;

/// "track 4", "track 1 and 2", "track 1, 2 and 3", "track 1, 2, 3 and 127
/// more": the tracks in the order given, at most TRACKS_NAMED of them by
/// number. Empty for none.
std::string track_list(const std::vector<int>& tracks);

/// The losses as they are to be said: each once, and one that several
/// tracks share ("track N: WHAT" of the same WHAT) once for all of them,
/// with track_list, where the first of them stood; a loss of the disc as it is.
std::vector<std::string> losses_grouped(const sheet::Losses& losses);

}  // namespace tool
