/*
 * Builds tracks out of pieces, START and INDEX lines, runs track_resolve on them, and compares the
 * index points, gaps, length and diagnostics with expected values. The points and the diagnostics
 * are each flattened to one string, so a table row can state a whole result as a literal and a
 * mismatch shows in full. One test walks a table of cases, each with a fresh TrackPieces; the
 * other uses lengths whose sum is more than `frames` can hold.
 */
#include "track_pieces.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sheet {
namespace {

/// A piece as a line gives it: file 0 and 1 are "a" and "b", -1 silence.
TrackPiece piece(int file, frames start, frames length, int line, bool open = false) {
  return TrackPiece{.file = file, .start = start, .length = length, .open = open, .line = line};
}

/// The points as "NUMBER@FILE:POSITION/LINE ...", files by letter.
std::string points(const ResolvedTrack& r) {
  std::string text;
  for (const IndexPoint& p : r.track.indexes) {
    if (!text.empty()) text += ' ';
    // The position counts within the file, not from the track's beginning. Silence has no file to
    // count in, so track_resolve gives it file -1 and position 0, printed as "-:0".
    text += std::to_string(p.number) + "@" + (p.file < 0 ? "-" : std::string(1, static_cast<char>('a' + p.file))) +
            ":" + std::to_string(p.position) + "/" + std::to_string(p.line);
  }
  return text;
}

std::string said(const ResolvedTrack& r) {
  std::string text;
  // No separator is added, as each diagnostic's text ends in its own newline.
  for (const auto& d : r.diagnostics) text += diagnostic_line(d);
  return text;
}

TEST(TrackPieces, ResolvesPointsGapsAndLengths) {
  struct Case {
    const char* what;
    std::vector<TrackPiece> pieces;
    /// START: -1 for none, -2 for START without a time after the pieces.
    std::int64_t start;
    // Offsets count from START: with START at 150, an INDEX of 375 lands at 525.
    std::vector<IndexLine> index_lines;
    const char* points;
    frames pregap, opening, silence, postgap, length;
    // An empty string demands that nothing was reported.
    const char* said;
  };
  // The numbers follow from running offsets. With 4500 frames of "a" before "b", an INDEX at 6000
  // is 6000 - 4500 = 1500 into "b". START at 100 within 150 frames of opening silence splits it
  // into a pregap of 100 and an opening of 50. A piece's end is exclusive, so START at 150 in a
  // track of 150 frames is already past the end.
  const Case cases[] = {
      {"a file from its start", {piece(0, 0, 4500, 2)}, -1, {}, "1@a:0/2", 0, 0, 0, 0, 4500, ""},
      {"START inside the file: its data before is INDEX 00", {piece(0, 0, 4500, 2)}, 150, {{375, 4}},
       "0@a:0/2 1@a:150/3 2@a:525/4", 0, 0, 0, 0, 4500, ""},
      {"silence before START is the pregap", {piece(-1, 0, 150, 2), piece(0, 0, 4500, 3)}, 150, {},
       "1@a:0/3", 150, 0, 0, 0, 4500, ""},
      {"silence before the first file without START opens the track proper",
       {piece(-1, 0, 150, 2), piece(0, 0, 4500, 3)}, -1, {{300, 4}}, "1@a:0/3 2@a:150/4", 0, 150, 0, 0, 4500, ""},
      {"START inside the opening silence", {piece(-1, 0, 150, 2), piece(0, 0, 4500, 3)}, 100, {}, "1@a:0/3", 100,
       50, 0, 0, 4500, ""},
      {"silence alone lies in no file", {piece(-1, 0, 4500, 2)}, 750, {}, "1@-:0/3", 750, 0, 3750, 0, 0, ""},
      {"silence between files is inside the track, and the next file is a point",
       {piece(0, 100, 900, 2), piece(-1, 0, 10, 3), piece(1, 0, 900, 4)}, -1, {}, "1@a:100/2 2@b:0/4", 0, 0, 10, 0,
       1800, ""},
      {"silence between pieces that go on in one file", {piece(0, 0, 900, 2), piece(-1, 0, 10, 3), piece(0, 900, 900, 4)},
       -1, {}, "1@a:0/2", 0, 0, 10, 0, 1800, ""},
      {"pieces in two files, with INDEX lines on either side of the second",
       {piece(0, 0, 4500, 2), piece(1, 0, 9000, 3)}, -1, {{1000, 4}, {6000, 5}}, "1@a:0/2 2@a:1000/4 3@b:0/3 4@b:1500/5",
       0, 0, 0, 0, 13500, ""},
      {"INDEX lines out of order keep their order", {piece(0, 0, 4500, 2), piece(1, 0, 9000, 3)}, -1,
       {{6000, 4}, {1000, 5}}, "1@a:0/2 2@b:0/3 3@b:1500/4 4@a:1000/5", 0, 0, 0, 0, 13500, ""},
      {"an INDEX line where the next piece begins is that piece's point",
       {piece(0, 0, 4500, 2), piece(1, 0, 9000, 3)}, -1, {{4500, 4}}, "1@a:0/2 2@b:0/4", 0, 0, 0, 0, 13500, ""},
      {"a piece that skips ahead in its file", {piece(0, 0, 900, 2), piece(0, 1800, 900, 3)}, -1, {},
       "1@a:0/2 2@a:1800/3", 0, 0, 0, 0, 1800, ""},
      {"silence after the last file is the postgap", {piece(0, 0, 900, 2), piece(-1, 0, 75, 3)}, -1, {}, "1@a:0/2",
       0, 0, 0, 75, 900, ""},
      {"START after a piece that runs to its file's end: the next piece",
       {piece(0, 0, 0, 2, true), piece(1, 4500, 4500, 4)}, -2, {}, "0@a:0/2 1@b:4500/3", 0, 0, 0, 0, 0, ""},
      {"a point past the end is said and left out", {piece(0, 0, 4500, 2)}, -1, {{9000, 3}}, "1@a:0/2", 0, 0, 0, 0,
       4500, "3: index point past the end of the track: INDEX\n"},
      {"START past the end is left out: INDEX lines count from the beginning", {piece(0, 0, 4500, 2)}, 9000,
       {{10, 4}}, "1@a:0/2 2@a:10/4", 0, 0, 0, 0, 4500, "3: index point past the end of the track: START\n"},
      {"START at the end of a track of silence", {piece(-1, 0, 150, 2)}, 150, {}, "1@-:0/2", 0, 0, 150, 0, 0,
       "3: index point past the end of the track: START\n"},
      {"no pieces, no points", {}, -1, {}, "", 0, 0, 0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    TrackPieces t;
    if (c.start == -2) {
      // START has to come between the first piece and the next: after an open piece start_here
      // only sets a flag, and the following add fixes the offset.
      t.add(c.pieces[0]);
      t.start_here(3);
      for (std::size_t i = 1; i < c.pieces.size(); ++i) t.add(c.pieces[i]);
    } else {
      for (const TrackPiece& p : c.pieces) t.add(p);
      if (c.start >= 0) {
        t.start = c.start;
        t.start_line = 3;
      }
    }
    t.index_lines = c.index_lines;
    const ResolvedTrack r = track_resolve(t);
    EXPECT_EQ(points(r), c.points) << c.what;
    EXPECT_EQ(r.track.pregap, c.pregap) << c.what;
    EXPECT_EQ(r.track.toc.opening, c.opening) << c.what;
    EXPECT_EQ(r.track.toc.silence, c.silence) << c.what;
    EXPECT_EQ(r.track.postgap, c.postgap) << c.what;
    EXPECT_EQ(r.track.length, c.length) << c.what;
    EXPECT_EQ(said(r), c.said) << c.what;
  }
}

TEST(TrackPieces, TimesAreHeldToTheirRange) {
  TrackPieces t;
  // The pieces begin at offsets 0 and 2,000,000,000, so START at 3,000,000,000 lies 1,000,000,000
  // into the second. The lengths add up to 4,000,000,000, which is clamped.
  t.add(piece(0, 2'000'000'000, 2'000'000'000, 2));
  t.add(piece(1, 0, 2'000'000'000, 3));
  t.start = std::int64_t{3'000'000'000};
  const ResolvedTrack r = track_resolve(t);
  EXPECT_EQ(r.track.length, std::numeric_limits<frames>::max());
  // Stops the test here on a wrong count, since the next check reads element 1. The two points are
  // INDEX 00 in the first file and INDEX 01 in the second.
  ASSERT_EQ(r.track.indexes.size(), 2u);
  EXPECT_EQ(r.track.indexes[1].position, 1'000'000'000);
}

}  // namespace
}  // namespace sheet
