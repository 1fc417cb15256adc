#include "sheet/text.hpp"
#include "mapping.hpp"

#include <algorithm>
#include <map>
#include <optional>

#include "sheet/files.hpp"
#include "sheet/paths.hpp"

namespace trackmove {

namespace {


/// The numbers in a name, without their leading zeros.
std::vector<std::string> numbers(const std::string& name) {
  std::vector<std::string> found;
  for (std::size_t i = 0; i < name.size();) {
    if (!sheet::is_digit(name[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < name.size() && sheet::is_digit(name[end])) ++end;
    std::size_t first = i;
    while (first + 1 < end && name[first] == '0') ++first;
    found.push_back(name.substr(first, end - first));
    i = end;
  }
  return found;
}

/// The audio tracks, in order.
std::vector<int> audio_tracks(const sheet::Disc& disc) {
  std::vector<int> tracks;
  for (int i = 0; i < disc.track_count(); ++i) {
    if (disc.tracks[i].mode == sheet::AUDIO) tracks.push_back(i);
  }
  return tracks;
}

/// Each file matched to the audio track whose INDEX 01 lies in the file
/// of that name, or of that stem with another suffix, as the sheet's files
/// are looked up beside it (sheet::sheet_file_find: its name's last part,
/// then its stem), whatever the suffix; none when the
/// sheet has no file of its own for each audio track or a file matches
/// no track, or more than one, or the track of another.
std::optional<std::vector<Mapped>> by_file_names(const sheet::Disc& disc, const std::vector<int>& audio,
                                                 const std::vector<std::string>& files) {
  std::vector<std::string> names;  // of each audio track's file
  for (const int t : audio) {
    const sheet::IndexPoint* start = sheet::track_start(disc, t);
    if (start == nullptr || start->file < 0) return std::nullopt;
    names.push_back(sheet::sheet_base_name(disc.files[start->file].name));
  }
  std::vector<std::string> sorted = names;
  std::sort(sorted.begin(), sorted.end());
  if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) return std::nullopt;
  std::vector<Mapped> mapped;
  std::vector<bool> taken(audio.size(), false);
  for (const std::string& file : files) {
    const std::string base = sheet::base_name(file);
    int match = -1, matches = 0;
    for (const bool by_stem : {false, true}) {
      for (std::size_t k = 0; k < names.size(); ++k) {
        if (by_stem ? sheet::name_stem(names[k]) == sheet::name_stem(base) : names[k] == base) {
          match = static_cast<int>(k);
          ++matches;
        }
      }
      if (matches > 0) break;
    }
    if (matches != 1 || taken[match]) return std::nullopt;
    taken[match] = true;
    mapped.push_back(Mapped{file, audio[match]});
  }
  std::sort(mapped.begin(), mapped.end(), [](const Mapped& a, const Mapped& b) { return a.track < b.track; });
  return mapped;
}

/// Whether the sheet has audio before its first audio track's INDEX 01.
bool hidden_audio(const sheet::Disc& disc, const std::vector<int>& audio) {
  if (audio.empty()) return false;
  const sheet::IndexPoint* start = sheet::track_start(disc, audio.front());
  return start != nullptr && start->file >= 0 && start->position > 0;
}

}  // namespace

bool natural_less(const std::string& a, const std::string& b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (sheet::is_digit(a[i]) && sheet::is_digit(b[j])) {
      std::size_t ei = i, ej = j;
      while (ei < a.size() && sheet::is_digit(a[ei])) ++ei;
      while (ej < b.size() && sheet::is_digit(b[ej])) ++ej;
      std::size_t si = i, sj = j;
      while (si + 1 < ei && a[si] == '0') ++si;
      while (sj + 1 < ej && b[sj] == '0') ++sj;
      const std::string_view x(a.data() + si, ei - si), y(b.data() + sj, ej - sj);
      if (x.size() != y.size()) return x.size() < y.size();
      if (x != y) return x < y;
      if (ei - i != ej - j) return ei - i < ej - j;  // fewer leading zeros first
      i = ei;
      j = ej;
      continue;
    }
    if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
    ++i;
    ++j;
  }
  return a.size() - i < b.size() - j;
}

Mapping files_map(const sheet::Disc& disc, const std::vector<std::string>& files, bool given_order) {
  Mapping m;
  const std::vector<int> audio = audio_tracks(disc);
  std::vector<std::string> ordered = files;
  std::optional<std::vector<Mapped>> named;
  if (!given_order) named = by_file_names(disc, audio, files);
  if (named) {
    m.rule = MapRule::FILE_NAMES;
    m.files = std::move(*named);
    std::vector<bool> has(disc.tracks.size(), false);
    for (const Mapped& f : m.files) has[f.track] = true;
    for (const int t : audio) {
      if (!has[t]) m.errors.push_back("no file for track " + std::to_string(t + 1));
    }
    return m;
  }
  // Natural order where every name has numbers and no two the same ones.
  if (!given_order) {
    std::map<std::vector<std::string>, int> seen;
    bool natural = true;
    for (const std::string& f : files) {
      const auto n = numbers(sheet::base_name(f));
      natural = natural && !n.empty() && seen.emplace(n, 0).second;
    }
    if (natural) {
      m.rule = MapRule::NATURAL_ORDER;
      std::stable_sort(ordered.begin(), ordered.end(), [](const std::string& a, const std::string& b) {
        return natural_less(sheet::base_name(a), sheet::base_name(b));
      });
    }
  }
  std::size_t k = 0;
  // One file more than the tracks is the audio before track 1.
  if (ordered.size() == audio.size() + 1 && hidden_audio(disc, audio)) m.files.push_back(Mapped{ordered[k++], -1});
  for (std::size_t t = 0; t < audio.size(); ++t, ++k) {
    if (k < ordered.size()) {
      m.files.push_back(Mapped{ordered[k], audio[t]});
    } else {
      m.errors.push_back("no file for track " + std::to_string(audio[t] + 1));
    }
  }
  for (; k < ordered.size(); ++k) m.errors.push_back("no track for \"" + ordered[k] + "\"");
  return m;
}

}  // namespace trackmove
