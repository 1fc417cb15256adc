/*
 * Turns a disc's index points into the places to cut its audio, in track order, and lists the
 * numbers of the files that carry audio. A track gives at most two points, a hidden track or gap
 * first and then its own start.
 */
#include "sheet/split_points.hpp"

namespace sheet {

namespace {

/// The track's INDEX 00 point before its INDEX 01, and its INDEX 01;
/// null where it has none.
void gap_and_start(const Track& t, const IndexPoint*& gap, const IndexPoint*& start) {
  gap = start = nullptr;
  for (const auto& p : t.indexes) {
    if (p.number == 0 && gap == nullptr && start == nullptr) gap = &p;
    if (p.number == 1 && start == nullptr) start = &p;
  }
}

}  // namespace

std::vector<SplitPoint> split_points(const Disc& disc, GapMode gaps, bool hidden_apart) {
  std::vector<SplitPoint> points;
  points.reserve(disc.tracks.size());
  auto add = [&](SplitPoint::Kind kind, int track, const IndexPoint& p) {
    points.push_back(SplitPoint{kind, track, p.file, p.position});
  };
  for (int i = 0; i < disc.track_count(); ++i) {
    const IndexPoint* first = track_first_index(disc, i);
    // The track is left out, but later ones keep their own index.
    if (first == nullptr) continue;
    const IndexPoint *gap = nullptr, *start = nullptr;
    gap_and_start(disc.tracks[i], gap, start);
    if (gaps == GapMode::PREPEND || start == nullptr) {
      add(SplitPoint::TRACK, i, *first);
      continue;
    }
    // A pregap at the start of the file before track 1 is a hidden track.
    const bool hidden = i == 0 && gap != nullptr && gap->position == 0 && gap->file == start->file;
    // With INDEX 00 at 0 and INDEX 01 at 750, track 1 then starts at 0, so the audio before it is
    // kept.
    if (hidden && !hidden_apart) {
      add(SplitPoint::TRACK, i, *first);
      continue;
    }
    if (hidden) {
      add(SplitPoint::HIDDEN, i, *gap);
    } else if (gaps == GapMode::SPLIT && gap != nullptr) {
      // In the remaining mode a gap gets no point and stays with the piece before it.
      add(SplitPoint::GAP, i, *gap);
    }
    add(SplitPoint::TRACK, i, *start);
  }
  return points;
}

std::vector<int> audio_files(const Disc& disc) {
  const std::vector<bool> used = files_with_audio(disc);
  std::vector<int> files;
  for (std::size_t f = 0; f < used.size(); ++f) {
    if (used[f]) files.push_back(static_cast<int>(f));
  }
  return files;
}

}  // namespace sheet
