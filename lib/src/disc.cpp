// The disc model's disc-mode words, the mode lookup and the two per-track
// accessors.
#include "sheet/disc.hpp"

namespace sheet {

const TrackModeWords& track_mode_words(TrackMode mode) {
  for (const auto& m : TRACK_MODE_WORDS) {
    if (m.mode == mode) return m;
  }
  return TRACK_MODE_WORDS[0];
}

const std::array<std::string_view, 3> DISC_MODE_WORDS = {"CD_DA", "CD_ROM", "CD_ROM_XA"};

const IndexPoint* track_first_index(const Disc& disc, int i) {
  if (i < 0 || i >= disc.track_count()) return nullptr;
  const auto& indexes = disc.tracks[i].indexes;
  return indexes.empty() ? nullptr : &indexes.front();
}

const IndexPoint* track_start(const Disc& disc, int i) {
  if (i < 0 || i >= disc.track_count()) return nullptr;
  for (const IndexPoint& p : disc.tracks[i].indexes) {
    if (p.number == 1) return &p;
  }
  return track_first_index(disc, i);
}

frames track_length(const Disc& disc, int i) {
  const IndexPoint* here = track_first_index(disc, i);
  const IndexPoint* next = track_first_index(disc, i + 1);
  if (here == nullptr || next == nullptr || here->file != next->file) return 0;
  return frames_difference(next->position, here->position);
}

const std::string* track_file(const Disc& disc, int i) {
  if (i >= disc.track_count()) i = disc.track_count() - 1;
  for (int k = i; k >= 0; --k) {
    const auto& indexes = disc.tracks[k].indexes;
    // The file a track begins in is that of its first point; an earlier
    // track hands on the file of its last one.
    if (k == i) {
      for (const IndexPoint& p : indexes) {
        if (p.file >= 0) return &disc.files[p.file].name;
      }
      continue;
    }
    for (auto p = indexes.rbegin(); p != indexes.rend(); ++p) {
      if (p->file >= 0) return &disc.files[p->file].name;
    }
  }
  return nullptr;
}

}  // namespace sheet
