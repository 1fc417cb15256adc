// What trackcut cuts: from a disc, where its pieces begin (split_points,
// with splitmarks' -g and --no-htoa) and what the readers found of its
// image files, the list of pieces at sample positions, each from one file
// or, where the sheet's layout makes a piece run on into the next file
// (a gap at the end of the file before, with -g prepend), from the parts
// of both joined.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "audio/audio.hpp"
#include "sheet/disc.hpp"
#include "sheet/split_points.hpp"

namespace trackcut {

/// What opening one of Disc::files found.
struct ImageFile {
  /// The file opened as audio; else `why` says why not ("no such file",
  /// the reader's words for lossy audio).
  bool opened = false;
  std::string why;
  audio::Codec codec = audio::Codec::WAV;
  audio::Shape shape;
  /// Sample frames in it.
  std::uint64_t frames = 0;
};

/// A stretch of one image file: `count` sample frames from `first`.
struct Segment {
  int file = -1;
  std::uint64_t first = 0;
  std::uint64_t count = 0;
  bool operator==(const Segment&) const = default;
};

/// One output file.
struct Piece {
  sheet::SplitPoint::Kind kind = sheet::SplitPoint::TRACK;
  /// The track it belongs to, counted from 0 (GAP: the one it leads into;
  /// HIDDEN: track 1's).
  int track = 0;
  /// The track number it is tagged with: 0 for a hidden track, else the
  /// track's place counted from 1.
  int number = 1;
  /// In timeline order; a piece of several runs on across files.
  std::vector<Segment> segments;
  audio::Shape shape;

  std::uint64_t frames() const;
  bool operator==(const Piece&) const = default;
};

struct Plan {
  std::vector<Piece> pieces;
  /// The files read, in the order they are read (the timeline's).
  std::vector<int> files;
  /// One line for each data track left out ("track 3 is a data track
  /// (MODE1/2352), left out").
  std::vector<std::string> warnings;
  /// Why no pieces can be cut; empty when they can.
  std::string error;
};

/// The files a plan needs opened: those with a point of an audio track,
/// in the sheet's order.
std::vector<int> plan_files(const sheet::Disc& disc);

/// The pieces of the disc. `files` holds, by place in Disc::files, what
/// opening each of plan_files() found (others are not looked at). The
/// files lie on one timeline in the sheet's order, each beginning where
/// the one before ends; a piece runs from its point to the next piece's
/// point, the last to the timeline's end, and the first from the
/// timeline's start (audio before the first point goes with it, so that
/// the pieces join to the whole image). Data tracks' pieces are left out,
/// each track said once. A point becomes sample frames as frames x rate /
/// 75. The error names the fault: a file not opened (its reason), a point
/// that falls between samples at the file's rate, a point past the end
/// of its file, a point that lies in no file, points out of order, a
/// piece of no audio, a piece joined from files of other shapes, no audio
/// track at all.
Plan plan_build(const sheet::Disc& disc, sheet::GapMode gaps, bool hidden_apart, const std::vector<ImageFile>& files);

/// The disc's audio tracks as AccurateRip sums them, whatever the cut: each
/// from its INDEX 01 to the next audio track's (its gap appended), the
/// last to the end of the timeline; the audio before the first audio
/// track's INDEX 01 (a hidden track, a pregap) lies in none. A Piece a
/// track, of kind TRACK; the error is plan_build's.
Plan accuraterip_tracks(const sheet::Disc& disc, const std::vector<ImageFile>& files);

}  // namespace trackcut
