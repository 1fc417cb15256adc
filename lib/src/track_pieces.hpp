// A TOC track as its lines give it: pieces of data from files and of
// silence in no file, one after another, with the START point and the
// INDEX points placed by their offsets from the track's beginning; and the
// resolution of those pieces into the track's index points, gaps and
// length, as a pure function with no reader state.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sheet/diagnostics.hpp"
#include "sheet/disc.hpp"

namespace sheet {

/// An INDEX line: its offset from START.
struct IndexLine {
  frames offset = 0;
  int line = 0;
};

/// The pieces and points a track's lines gave, in their order.
struct TrackPieces {
  std::vector<TrackPiece> pieces;
  /// Each piece's offset from the track's beginning. After a piece whose
  /// length is not known, offsets lie past every time a line can give.
  std::vector<std::int64_t> at;
  std::vector<IndexLine> index_lines;
  /// The START point's offset, when a line gave one.
  std::optional<std::int64_t> start;
  int start_line = 0;
  std::string start_keyword = "START";

  /// Appends a piece after the ones before.
  void add(TrackPiece piece);
  /// PREGAP: a piece of silence, with START right after it.
  void add_pregap(TrackPiece silence);
  /// START without a time: the track's length so far, or, after a piece
  /// whose length is not known, the beginning of the next piece.
  void start_here(int line);

 private:
  /// The length of the pieces so far, and whether it is known.
  std::int64_t elapsed_ = 0;
  bool elapsed_known_ = true;
  bool start_at_next_piece_ = false;
};

/// What a track's pieces come to.
struct ResolvedTrack {
  /// Of the track, only what its pieces give: the pregap (silence before
  /// the first file and before START), the opening (silence after START
  /// and before the first file), the silence between files, the postgap
  /// (silence after the last file), the length of the data in files (0
  /// when a piece runs to its file's end), the layout as read, and the
  /// index points: INDEX 00 where a file's data comes before START, INDEX
  /// 01 at START (at the first file's data when the track proper opens
  /// with silence), then, in the order of their offsets, one for each
  /// INDEX line and one where a later piece does not take up the file
  /// where the piece before it ended.
  Track track;
  /// What the resolution has to say, in order.
  std::vector<StoredDiagnostic> diagnostics;
};

/// Resolves the pieces of one track. Every time it gives is held to the
/// range of `frames`.
ResolvedTrack track_resolve(const TrackPieces& track);

}  // namespace sheet
