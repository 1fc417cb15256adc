// Where a whole-disc file is cut into one piece per track: the beginning
// of each piece, in sheet order, with the choice of where a track's gap
// (its INDEX 00 stretch) goes. splitmarks prints these points and the
// chapter writers make a chapter of each piece.
#pragma once

#include <vector>

#include "sheet/disc.hpp"

namespace sheet {

/// Where a track's gap goes: with its track (the piece begins at the
/// track's first index point), with the track before (it begins at INDEX
/// 01), or a piece of its own (both points begin a piece).
enum class GapMode { PREPEND, APPEND, SPLIT };

/// The beginning of one piece.
struct SplitPoint {
  /// TRACK begins a track's piece; GAP a gap of its own (GapMode::SPLIT);
  /// HIDDEN the audio before track 1's INDEX 01 at the very start of its
  /// file, a hidden track, which is a piece of its own with APPEND and
  /// SPLIT unless the caller keeps it with track 1.
  enum Kind { TRACK, GAP, HIDDEN };
  Kind kind = TRACK;
  /// The track the piece belongs to (GAP: the track it leads into),
  /// counted from 0.
  int track = 0;
  /// Position in Disc::files, and where the piece begins in that file.
  int file = -1;
  frames position = 0;
};

/// The beginning of every piece, tracks without index points left out.
/// `hidden_apart` makes a hidden track a piece of its own with APPEND
/// and SPLIT; without it that audio stays with track 1. A point at 0 of
/// its file is listed too: a splitter starts its first piece there.
std::vector<SplitPoint> split_points(const Disc& disc, GapMode gaps, bool hidden_apart = true);

/// The files that hold a point of an audio track, in the sheet's order:
/// the one timeline that chapters and cut pieces are laid on, each file
/// beginning where the one before it ends.
std::vector<int> audio_files(const Disc& disc);

}  // namespace sheet
