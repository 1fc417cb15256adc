#include "plan.hpp"

#include <algorithm>
#include <map>
#include <set>

#include "sheet/time.hpp"

namespace trackcut {

std::uint64_t Piece::frames() const {
  std::uint64_t n = 0;
  for (const auto& s : segments) n += s.count;
  return n;
}

std::vector<int> plan_files(const sheet::Disc& disc) { return sheet::audio_files(disc); }

namespace {

std::string quoted(const std::string& name) { return "\"" + name + "\""; }

std::string track_words(int track) { return "track " + std::to_string(track + 1); }

}  // namespace

Plan plan_build(const sheet::Disc& disc, sheet::GapMode gaps, bool hidden_apart, const std::vector<ImageFile>& files) {
  Plan plan;
  plan.files = plan_files(disc);
  if (plan.files.empty()) {
    plan.error = "the sheet has no audio track";
    return plan;
  }
  // Each file of the timeline begins where the one before it ends.
  std::map<int, std::uint64_t> offset;
  std::uint64_t end = 0;
  for (const int f : plan.files) {
    if (static_cast<std::size_t>(f) >= files.size() || !files[f].opened) {
      const std::string why = static_cast<std::size_t>(f) < files.size() ? files[f].why : "not opened";
      plan.error = "cannot read " + quoted(disc.files[f].name) + ": " + why;
      return plan;
    }
    offset[f] = end;
    end += files[f].frames;
  }
  struct Start {
    sheet::SplitPoint point;
    std::uint64_t at = 0;  ///< on the timeline
  };
  std::vector<Start> starts;
  for (const auto& p : sheet::split_points(disc, gaps, hidden_apart)) {
    const std::string track = track_words(p.track);
    if (p.file < 0) {
      plan.error = track + " lies in no file";
      return plan;
    }
    const auto at = offset.find(p.file);
    if (at == offset.end()) {
      // A data track in a file of its own is on no audio timeline.
      starts.push_back(Start{p, UINT64_MAX});
      continue;
    }
    const ImageFile& file = files[p.file];
    const std::uint64_t scaled = static_cast<std::uint64_t>(p.position) * file.shape.rate;
    if (scaled % 75 != 0) {
      plan.error = track + ": " + sheet::time_text(p.position) + " falls between samples of " +
                   quoted(disc.files[p.file].name) + " at " + std::to_string(file.shape.rate) + " Hz";
      return plan;
    }
    const std::uint64_t sample = scaled / 75;
    if (sample > file.frames) {
      plan.error = track + " begins at " + sheet::time_text(p.position) + ", past the end of " +
                   quoted(disc.files[p.file].name) + " (" + std::to_string(file.frames) + " samples)";
      return plan;
    }
    starts.push_back(Start{p, at->second + sample});
  }
  // Each piece ends where the next piece on the timeline begins.
  std::set<int> said;
  std::uint64_t last = 0;  ///< where the point before on the timeline lies
  int last_track = -1;
  bool first = true;
  for (std::size_t k = 0; k < starts.size(); ++k) {
    const Start& s = starts[k];
    const sheet::Track& t = disc.tracks[s.point.track];
    // The points are in the timeline's order, a data track's among them:
    // a piece that began before the one left out would overlap the piece
    // before it.
    if (s.at != UINT64_MAX) {
      if (last_track >= 0 && s.at < last) {
        plan.error = track_words(s.point.track) + " begins before " + track_words(last_track);
        return plan;
      }
      last = s.at;
      last_track = s.point.track;
    }
    if (t.mode != sheet::AUDIO) {
      if (said.insert(s.point.track).second) {
        plan.warnings.push_back(track_words(s.point.track) + " is a data track (" +
                                std::string(sheet::track_mode_words(t.mode).cue) + "), left out");
      }
      continue;
    }
    // The first piece takes the audio before it.
    const std::uint64_t from = first ? 0 : s.at;
    std::uint64_t to = end;
    for (std::size_t n = k + 1; n < starts.size(); ++n) {
      if (starts[n].at == UINT64_MAX) continue;
      to = starts[n].at;
      break;
    }
    if (to < s.at) {
      const auto next = std::find_if(starts.begin() + k + 1, starts.end(), [](const Start& n) { return n.at != UINT64_MAX; });
      plan.error = track_words(next->point.track) + " begins before " + track_words(s.point.track);
      return plan;
    }
    if (to == s.at) {
      // A gap of no length is no piece; a track of none is a fault.
      if (s.point.kind == sheet::SplitPoint::GAP) continue;
      plan.error = track_words(s.point.track) + " has no audio";
      return plan;
    }
    first = false;
    Piece piece;
    piece.kind = s.point.kind;
    piece.track = s.point.track;
    piece.number = s.point.kind == sheet::SplitPoint::HIDDEN ? 0 : s.point.track + 1;
    for (const int f : plan.files) {
      const std::uint64_t a = offset[f], b = a + files[f].frames;
      if (b <= from || a >= to) continue;
      const std::uint64_t lo = std::max(a, from), hi = std::min(b, to);
      if (!piece.segments.empty() && !(files[f].shape == piece.shape)) {
        plan.error = track_words(s.point.track) + " runs on from " + quoted(disc.files[piece.segments[0].file].name) +
                     " into " + quoted(disc.files[f].name) + ", whose samples are of another shape";
        return plan;
      }
      piece.shape = files[f].shape;
      piece.segments.push_back(Segment{f, lo - a, hi - lo});
    }
    plan.pieces.push_back(std::move(piece));
  }
  if (plan.pieces.empty()) plan.error = "the sheet has no audio to cut";
  return plan;
}

Plan accuraterip_tracks(const sheet::Disc& disc, const std::vector<ImageFile>& files) {
  Plan plan = plan_build(disc, sheet::GapMode::APPEND, true, files);
  if (!plan.error.empty()) return plan;
  std::erase_if(plan.pieces, [](const Piece& p) { return p.kind != sheet::SplitPoint::TRACK; });
  if (plan.pieces.empty()) {
    plan.error = "the sheet has no audio track";
    return plan;
  }
  // plan_build's first piece takes the audio before its point; the first
  // track begins at its INDEX 01 all the same.
  Piece& first = plan.pieces.front();
  const sheet::Track& track = disc.tracks[first.track];
  const auto start = std::find_if(track.indexes.begin(), track.indexes.end(),
                                  [](const sheet::IndexPoint& p) { return p.number == 1; });
  if (start == track.indexes.end()) return plan;
  // The points of this plan all lie on whole samples (plan_build checked).
  const std::uint64_t sample = static_cast<std::uint64_t>(start->position) * files[start->file].shape.rate / 75;
  std::vector<Segment> kept;
  bool reached = false;
  for (const Segment& s : first.segments) {
    if (s.file == start->file) {
      reached = true;
      if (s.first + s.count > sample) {
        const std::uint64_t from = std::max(s.first, sample);
        kept.push_back(Segment{s.file, from, s.first + s.count - from});
      }
    } else if (reached) {
      kept.push_back(s);
    }
  }
  first.segments = std::move(kept);
  if (first.segments.empty()) plan.error = track_words(first.track) + " has no audio";
  return plan;
}

}  // namespace trackcut
