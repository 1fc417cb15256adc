// What a writer could not put into its format: one line of text each,
// such as "track 3: silence inside the track is not written".
#pragma once

#include <string>
#include <vector>

namespace sheet {

using Losses = std::vector<std::string>;

/// Adds "track N: WHAT" (just WHAT for the disc, track 0) when there is a
/// list to add to.
inline void loss_add(Losses* losses, int track, const std::string& what) {
  if (losses != nullptr) losses->push_back((track > 0 ? "track " + std::to_string(track) + ": " : "") + what);
}

}  // namespace sheet
