#include "sheet/split_points.hpp"

#include <gtest/gtest.h>

#include <string>

#include "test_support.hpp"

namespace sheet {
namespace {

/// The points as "KIND TRACK FILE:POSITION, ..." with G for a gap and H
/// for a hidden track.
std::string said(const std::vector<SplitPoint>& points) {
  std::string text;
  for (const auto& p : points) {
    if (!text.empty()) text += ", ";
    text += std::string(p.kind == SplitPoint::GAP ? "G" : p.kind == SplitPoint::HIDDEN ? "H" : "T") +
            std::to_string(p.track + 1) + " " + std::to_string(p.file) + ":" + std::to_string(p.position);
  }
  return text;
}

TEST(SplitPoints, GapModesAndHiddenTrack) {
  // Track 1 has a hidden track before it, track 2 a gap, track 3 none,
  // track 4 its gap at the end of the first file and starts the second.
  const auto read = test::read_text(FORMAT_CUE,
                                    "FILE \"a.wav\" WAVE\n"
                                    "TRACK 01 AUDIO\nINDEX 00 00:00:00\nINDEX 01 00:10:00\n"
                                    "TRACK 02 AUDIO\nINDEX 00 01:00:00\nINDEX 01 01:02:00\n"
                                    "TRACK 03 AUDIO\nINDEX 01 02:00:00\n"
                                    "TRACK 04 AUDIO\nINDEX 00 03:00:00\n"
                                    "FILE \"b.wav\" WAVE\nINDEX 01 00:00:00\n"
                                    "TRACK 05 AUDIO\n");  // no point: left out
  const Disc& disc = *read.disc;
  struct Case {
    GapMode gaps;
    bool hidden_apart;
    const char* points;
  } cases[] = {
      {GapMode::PREPEND, true, "T1 0:0, T2 0:4500, T3 0:9000, T4 0:13500"},
      {GapMode::APPEND, true, "H1 0:0, T1 0:750, T2 0:4650, T3 0:9000, T4 1:0"},
      {GapMode::APPEND, false, "T1 0:0, T2 0:4650, T3 0:9000, T4 1:0"},
      {GapMode::SPLIT, true, "H1 0:0, T1 0:750, G2 0:4500, T2 0:4650, T3 0:9000, G4 0:13500, T4 1:0"},
      {GapMode::SPLIT, false, "T1 0:0, G2 0:4500, T2 0:4650, T3 0:9000, G4 0:13500, T4 1:0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(said(split_points(disc, c.gaps, c.hidden_apart)), c.points)
        << static_cast<int>(c.gaps) << " " << c.hidden_apart;
  }
  // A gap that does not start its file is no hidden track.
  const auto late = test::read_text(FORMAT_CUE, "FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 00 00:01:00\nINDEX 01 00:02:00\n");
  EXPECT_EQ(said(split_points(*late.disc, GapMode::APPEND)), "T1 0:150");
  EXPECT_EQ(said(split_points(*late.disc, GapMode::SPLIT)), "G1 0:75, T1 0:150");
}

}  // namespace
}  // namespace sheet
