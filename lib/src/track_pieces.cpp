#include "track_pieces.hpp"

#include <algorithm>
#include <limits>

namespace sheet {

namespace {

/// Where the offsets of pieces after one that runs to the end of its file
/// begin: past every time a line can give.
constexpr std::int64_t UNKNOWN_OFFSETS = std::int64_t{1} << 40;

frames clamp(std::int64_t v) { return static_cast<frames>(std::min<std::int64_t>(v, std::numeric_limits<frames>::max())); }

/// A point after INDEX 01, from an INDEX line or where a piece begins.
struct LaterPoint {
  std::int64_t offset;  ///< from the track's beginning
  int piece;
  int line;
};

}  // namespace

void TrackPieces::add(TrackPiece piece) {
  at.push_back(elapsed_);
  if (start_at_next_piece_) {
    start = elapsed_;
    start_at_next_piece_ = false;
  }
  // After a piece that runs to the end of its file, offsets are not known:
  // later pieces lie beyond any offset a START or INDEX line can give, and
  // only a START without a time reaches them.
  elapsed_known_ = elapsed_known_ && !piece.open;
  elapsed_ = piece.open ? std::max(elapsed_, UNKNOWN_OFFSETS) + 1 : elapsed_ + piece.length;
  pieces.push_back(piece);
}

void TrackPieces::add_pregap(TrackPiece silence) {
  add(silence);
  start = elapsed_;
}

void TrackPieces::start_here(int line) {
  start_line = line;
  start_keyword = "START";
  if (elapsed_known_) {
    start = elapsed_;
  } else {
    start_at_next_piece_ = true;
  }
}

ResolvedTrack track_resolve(const TrackPieces& track) {
  ResolvedTrack r;
  const auto& pieces = track.pieces;
  const auto& at = track.at;
  const int count = static_cast<int>(pieces.size());
  // START past the end of the track is said and left out: the track
  // proper begins with the track, and INDEX lines count from there.
  std::int64_t start = track.start.value_or(0);
  auto say = [&](int line, const std::string& keyword) {
    r.diagnostics.push_back(
        StoredDiagnostic{line, Severity::ERROR, DiagnosticKind::SYNTAX, "index point past the end of the track", keyword});
  };
  // The piece an offset lies in: the last one that begins at or before it
  // and has not ended before it. Offsets never fall, so that is the last
  // piece that begins at or before it, or, past empty pieces that begin
  // at the same offset, one before them; found by halving.
  auto contains = [&](int k, std::int64_t offset) {
    return pieces[k].open || offset < at[k] + pieces[k].length;
  };
  auto locate = [&](std::int64_t offset) -> int {
    int k = static_cast<int>(std::upper_bound(at.begin(), at.end(), offset) - at.begin()) - 1;
    while (k > 0 && !contains(k, offset) && at[k - 1] == at[k]) --k;
    return k >= 0 && contains(k, offset) ? k : -1;
  };
  auto point = [&](int number, int k, std::int64_t offset, int line) {
    const TrackPiece& p = pieces[k];
    if (p.file < 0) return IndexPoint{number, -1, 0, line};
    return IndexPoint{number, p.file, clamp(p.start + (offset - at[k])), line};
  };
  int first = locate(start);
  const bool start_lost = first < 0 && !pieces.empty() && track.start.has_value();
  if (start_lost) {
    say(track.start_line, track.start_keyword);
    start = 0;
    first = locate(0);
  }
  int first_file = -1, last_file = -1;
  for (int k = 0; k < count; ++k) {
    if (pieces[k].file < 0) continue;
    if (first_file < 0) first_file = k;
    last_file = k;
  }
  // Silence before START is the pregap; silence after it and before the
  // first file opens the track proper; silence after the last file is the
  // postgap; silence between files is inside the track, where no CUE
  // sheet can hold it; a track of silence alone is the pregap and the rest.
  std::int64_t pregap = 0, opening = 0, silence = 0, postgap = 0;
  for (int k = 0; k < count; ++k) {
    const TrackPiece& p = pieces[k];
    if (p.file >= 0) continue;
    const std::int64_t before_start = std::max<std::int64_t>(0, std::min<std::int64_t>(p.length, start - at[k]));
    if (first_file < 0) {
      pregap += before_start;
      silence += p.length - before_start;
    } else if (k < first_file) {
      pregap += before_start;
      opening += p.length - before_start;
    } else if (k > last_file) {
      postgap += p.length;
    } else {
      silence += p.length;
    }
  }
  r.track.pregap = clamp(pregap);
  r.track.toc.opening = clamp(opening);
  r.track.toc.silence = clamp(silence);
  r.track.postgap = clamp(postgap);
  TrackLayout& layout = r.track.toc.layout;
  layout.pieces = pieces;
  if (first < 0) {
    for (const IndexLine& l : track.index_lines) say(l.line, "INDEX");
  } else {
    if (track.start && !start_lost) {
      layout.start_piece = first;
      layout.start_offset = clamp(start - at[first]);
    }
    // A pregap in a file: from the first file piece that begins before START.
    if (first_file >= 0 && (first_file < first || (first_file == first && start > at[first]))) {
      const TrackPiece& p = pieces[first_file];
      r.track.indexes.push_back(IndexPoint{0, p.file, p.start, p.line});
    }
    // A track proper that opens with silence begins, in its files, with
    // the first file's data.
    int one = first;
    std::int64_t one_offset = start;
    if (pieces[first].file < 0 && first_file > first) {
      one = first_file;
      one_offset = at[first_file];
    }
    r.track.indexes.push_back(
        point(1, one, one_offset, track.start && !start_lost && track.start_line > 0 ? track.start_line : pieces[one].line));
    // The INDEX lines in their order, and where the data goes on in
    // another file, or elsewhere in its file, a point before the first
    // INDEX line that lies past it; an INDEX line where a piece begins is
    // that piece's point.
    std::vector<LaterPoint> boundaries;
    int before = one;
    for (int k = one + 1; k < count; ++k) {
      if (pieces[k].file < 0) continue;
      if (!piece_continues(pieces[before], pieces[k])) boundaries.push_back(LaterPoint{at[k], k, pieces[k].line});
      before = k;
    }
    std::vector<LaterPoint> later;
    std::size_t next = 0;
    for (const IndexLine& l : track.index_lines) {
      const std::int64_t offset = start + l.offset;
      const int k = locate(offset);
      if (k < 0) {
        say(l.line, "INDEX");
        continue;
      }
      while (next < boundaries.size() && boundaries[next].offset < offset) later.push_back(boundaries[next++]);
      if (next < boundaries.size() && boundaries[next].offset == offset) ++next;
      layout.index_offsets.push_back(l.offset);
      later.push_back(LaterPoint{offset, k, l.line});
    }
    later.insert(later.end(), boundaries.begin() + static_cast<std::ptrdiff_t>(next), boundaries.end());
    // A track holds READ_INDEXES points, its INDEX 00 and 01 among them:
    // the first one past them is said at its own line, and none after.
    int number = 2;
    for (const LaterPoint& l : later) {
      if (r.track.indexes.size() >= static_cast<std::size_t>(READ_INDEXES)) {
        r.diagnostics.push_back(
            StoredDiagnostic{l.line, Severity::ERROR, DiagnosticKind::SYNTAX, "too many index points", "INDEX"});
        break;
      }
      r.track.indexes.push_back(point(number++, l.piece, l.offset, l.line));
    }
  }
  // The length of the data in files.
  std::int64_t length = 0;
  bool known = true;
  for (const TrackPiece& p : pieces) {
    if (p.file < 0) continue;
    known = known && !p.open;
    length += p.length;
  }
  r.track.length = known ? clamp(length) : 0;
  return r;
}

}  // namespace sheet
