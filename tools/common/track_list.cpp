/*
 * Turns a list of losses into lines in which tracks with the same loss share one line, and words
 * the track numbers that open such a line.
 */
#include "track_list.hpp"

#include <map>
#include <set>

namespace tool {

std::string track_list(const std::vector<int>& tracks) {
  if (tracks.empty()) return "";
  // One track over the limit is still named: 4 tracks are all given, 5 become three and "2 more",
  // so the counted rest is at least two.
  const std::size_t named = tracks.size() > TRACKS_NAMED + 1 ? TRACKS_NAMED : tracks.size();
  std::string text = "track " + std::to_string(tracks[0]);
  for (std::size_t i = 1; i < named; ++i) {
    text += (i + 1 == named && named == tracks.size() ? " and " : ", ") + std::to_string(tracks[i]);
  }
  if (named < tracks.size()) text += " and " + std::to_string(tracks.size() - named) + " more";
  return text;
}

std::vector<std::string> losses_grouped(const sheet::Losses& losses) {
  // Each kind of loss in the order it first came, with its tracks.
  struct Group {
    std::string what;
    std::vector<int> tracks;  // empty for a loss of the disc
  };
  std::vector<Group> groups;
  std::map<std::string, std::size_t> of_track_what;  // WHAT -> its group, for the tracks' losses
  std::set<std::string> disc;
  std::set<std::pair<int, std::string>> seen;
  for (const std::string& loss : losses) {
    int track = 0;
    std::string what = loss;
    if (!sheet::loss_parse(loss, track, what)) {
      // A disc's loss stays out of of_track_what, so a track's loss of the same words gets its own
      // group.
      if (disc.insert(loss).second) groups.push_back(Group{loss, {}});
      continue;
    }
    if (!seen.emplace(track, what).second) continue;
    // groups.size() is the index the new group gets, so the push must follow at once.
    const auto [at, added] = of_track_what.try_emplace(what, groups.size());
    if (added) groups.push_back(Group{what, {}});
    groups[at->second].tracks.push_back(track);
  }
  std::vector<std::string> lines;
  lines.reserve(groups.size());
  for (const Group& g : groups) lines.push_back(g.tracks.empty() ? g.what : track_list(g.tracks) + ": " + g.what);
  return lines;
}

}  // namespace tool
