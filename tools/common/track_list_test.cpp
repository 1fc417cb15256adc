/*
 * Checks the wording of track lists and the grouping of losses by tables of input and expected
 * text, covering empty input, repeats, order and the change from naming tracks to counting them.
 */
#include "track_list.hpp"

#include <gtest/gtest.h>

namespace tool {
namespace {

// The cases stand on both sides of the limit: four tracks are all named, five are cut to three and
// a count. The unsorted case shows that numbers keep the order given.
TEST(TrackList, NamesTheFirstAndCountsTheRest) {
  const struct {
    std::vector<int> tracks;
    const char* text;
  } cases[] = {
      {{}, ""},
      {{4}, "track 4"},
      {{1, 2}, "track 1 and 2"},
      {{1, 2, 3}, "track 1, 2 and 3"},
      {{1, 2, 3, 9}, "track 1, 2, 3 and 9"},
      {{1, 2, 3, 4, 5}, "track 1, 2, 3 and 2 more"},
      {{7, 3, 12, 1, 5}, "track 7, 3, 12 and 2 more"},
  };
  for (const auto& c : cases) EXPECT_EQ(track_list(c.tracks), c.text) << c.text;
  std::vector<int> book(130);
  for (int i = 0; i < 130; ++i) book[i] = i + 1;
  // Three of the 130 are named, which leaves 127 to count.
  EXPECT_EQ(track_list(book), "track 1, 2, 3 and 127 more");
}

TEST(LossesGrouped, OneLineForOneLossOfManyTracks) {
  const struct {
    sheet::Losses losses;
    std::vector<std::string> lines;
  } cases[] = {
      {{}, {}},
      {{"CDTEXTFILE is not written"}, {"CDTEXTFILE is not written"}},
      {{"track 5: TITLE holds text that ISO-8859-1 cannot hold"}, {"track 5: TITLE holds text that ISO-8859-1 cannot hold"}},
      // The same loss again is said once.
      {{"track 5: x", "track 5: x", "disc", "disc"}, {"track 5: x", "disc"}},
      // Distinct losses stay distinct, in the order they first came.
      {{"track 1: TITLE a", "track 1: PERFORMER a", "track 2: TITLE a", "track 2: PERFORMER a", "track 3: TITLE a"},
       {"track 1, 2 and 3: TITLE a", "track 1 and 2: PERFORMER a"}},
      {{"PERFORMER a", "track 2: PERFORMER a", "track 9: PERFORMER a"}, {"PERFORMER a", "track 2 and 9: PERFORMER a"}},
      {{"track 1: x", "track 2: x", "track 3: x", "track 4: x", "track 6: x", "track 7: y"},
       {"track 1, 2, 3 and 2 more: x", "track 7: y"}},
      // What only looks like a track's loss is the disc's.
      {{"track x: a", "track : a", "track 0: a", "tracks 1: a"}, {"track x: a", "track : a", "track 0: a", "tracks 1: a"}},
  };
  // The message names a case by its first expected line; the empty case has none, and lines[0]
  // would read past its end.
  for (const auto& c : cases) EXPECT_EQ(losses_grouped(c.losses), c.lines) << (c.lines.empty() ? "" : c.lines[0]);
}

}  // namespace
}  // namespace tool
