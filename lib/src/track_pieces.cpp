#include "track_pieces.hpp"

#include <algorithm>
#include <limits>

namespace sheet {

namespace {

/// Where the offsets of pieces after one that runs to the end of its file
/// begin: past every time a line can give.
constexpr std::int64_t UNKNOWN_OFFSETS = std::int64_t{1} << 40;

frames clamp(std::int64_t v) { return static_cast<frames>(std::min<std::int64_t>(v, std::numeric_limits<frames>::max())); }

}  // namespace

void TrackPieces::add(TrackPiece piece) {
  piece.at = elapsed_;
  if (start_at_next_piece_) {
    start = elapsed_;
    start_at_next_piece_ = false;
  }
  // After a piece that runs to the end of its file, offsets are not known:
  // later pieces lie beyond any offset a START or INDEX line can give, and
  // only a START without a time reaches them.
  elapsed_known_ = elapsed_known_ && !piece.open;
  elapsed_ = piece.open ? std::max(elapsed_, UNKNOWN_OFFSETS) + 1 : elapsed_ + piece.length;
  pieces.push_back(std::move(piece));
}

void TrackPieces::add_pregap(TrackPiece silence) {
  add(std::move(silence));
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
  const std::int64_t start = track.start.value_or(0);
  auto say = [&](int line, Severity severity, const char* text, const std::string& keyword) {
    r.diagnostics.push_back(StoredDiagnostic{line, severity, DiagnosticKind::SYNTAX, text, keyword});
  };
  // The piece an offset lies in: the last one that begins at or before it
  // and has not ended before it.
  auto locate = [&](std::int64_t offset) -> int {
    for (int k = static_cast<int>(pieces.size()) - 1; k >= 0; --k) {
      const TrackPiece& p = pieces[k];
      if (p.at <= offset && (p.open || offset < p.at + p.length)) return k;
    }
    return -1;
  };
  auto point = [&](int number, int k, std::int64_t offset, int line) {
    const TrackPiece& p = pieces[k];
    if (p.file < 0) return IndexPoint{number, -1, 0, line};
    return IndexPoint{number, p.file, clamp(p.start + (offset - p.at)), line};
  };
  const int first = locate(start);
  int first_file = -1, last_file = -1;
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    if (pieces[k].file < 0) continue;
    if (first_file < 0) first_file = static_cast<int>(k);
    last_file = static_cast<int>(k);
  }
  // Silence before the first file and before START is the pregap; silence
  // after the last file is the postgap; silence between files is inside
  // the track, where no CUE sheet can hold it.
  std::int64_t pregap = 0, silence = 0, postgap = 0;
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    const TrackPiece& p = pieces[k];
    if (p.file >= 0) continue;
    const std::int64_t before_start = std::max<std::int64_t>(0, std::min<std::int64_t>(p.length, start - p.at));
    const bool leading = first_file < 0 || static_cast<int>(k) < first_file;
    if (leading) {
      pregap += before_start;
      silence += p.length - before_start;
    } else if (static_cast<int>(k) > last_file) {
      postgap += p.length;
    } else {
      silence += p.length;
      say(p.line, Severity::WARNING, "silence inside a track", p.keyword);
    }
  }
  r.track.pregap = clamp(pregap);
  r.track.silence = clamp(silence);
  r.track.postgap = clamp(postgap);
  if (first >= 0) {
    // A pregap in a file: from the first file piece that begins before START.
    if (first_file >= 0 && (first_file < first || (first_file == first && start > pieces[first].at))) {
      const TrackPiece& p = pieces[first_file];
      r.track.indexes.push_back(IndexPoint{0, p.file, p.start, p.line});
    }
    r.track.indexes.push_back(point(1, first, start, track.start && track.start_line > 0 ? track.start_line : pieces[first].line));
  } else if (!pieces.empty()) {
    say(track.start_line, Severity::ERROR, "index point past the end of the track", track.start_keyword);
  }
  int number = 2;
  for (const IndexLine& l : track.index_lines) {
    const int k = locate(start + l.offset);
    if (k < 0 || first < 0) {
      say(l.line, Severity::ERROR, "index point past the end of the track", "INDEX");
      continue;
    }
    r.track.indexes.push_back(point(number++, k, start + l.offset, l.line));
  }
  // The length of the data in files, from the first file piece on.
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
