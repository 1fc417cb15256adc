// What a writer could not put into its format: one line of text each,
// such as "track 3: silence inside the track is not written".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sheet {

using Losses = std::vector<std::string>;

/// Adds "track N: WHAT" (just WHAT for the disc, track 0) when there is a
/// list to add to.
inline void loss_add(Losses* losses, int track, const std::string& what) {
  if (losses != nullptr) losses->push_back((track > 0 ? "track " + std::to_string(track) + ": " : "") + what);
}

/// The track and the words of a loss loss_add made for a track ("track N:
/// WHAT"); false, and nothing set, for a loss of the disc.
inline bool loss_parse(const std::string& loss, int& track, std::string& what) {
  constexpr std::string_view prefix = "track ";
  if (loss.compare(0, prefix.size(), prefix) != 0) return false;
  std::size_t at = prefix.size();
  int number = 0;
  while (at < loss.size() && loss[at] >= '0' && loss[at] <= '9' && number < 100000) number = number * 10 + (loss[at++] - '0');
  if (at == prefix.size() || number == 0 || loss.compare(at, 2, ": ") != 0) return false;
  track = number;
  what = loss.substr(at + 2);
  return true;
}

}  // namespace sheet
