/*
 * Pins down the arithmetic of time codes at 75 frames a second, and the track lengths and files
 * worked out from index points. The parsing, splitting and printing cases share values such as
 * 4653 and -4576, so the directions can be compared. The sums and differences are tested at the
 * limits of the frames type, where they must stop instead of wrapping. The track tests build small
 * discs by hand, with only the fields the lookups need.
 */
#include <gtest/gtest.h>

#include <limits>

#include "sheet/disc.hpp"
#include "test_support.hpp"

namespace sheet {
namespace {

struct ParseCase {
  const char* text;
  frames expected;
};

TEST(TimeParse, AcceptsZeroAndMinutesSecondsFrames) {
  // The largest case adds up as 477218 * 4500 + 35 * 75 + 22 = 2147483647.
  const ParseCase cases[] = {
      {"0", 0},         {"00:00:00", 0},       {"1:2:3", 4653},
      {"01:02:03", 4653}, {"99:59:74", 449999}, {"100:00:00", 450000},
      {"0:00:01", 1},   {"000000000000000001:00:00", 4500},
      // The largest time that fits, and one frame more.
      {"477218:35:22", std::numeric_limits<frames>::max()},
  };
  for (const auto& c : cases) EXPECT_EQ(time_parse(c.text), c.expected) << c.text;
}

TEST(TimeParse, MalformedOrTooLargeIsMinusOne) {
  // The minutes of the last two cases must not wrap: 4294967296 is 2^32, which cut to 32 bits
  // would read as 0, and twenty nines do not fit in 64 bits, so time_read stops adding digits once
  // past the limit.
  const char* cases[] = {
      "",         "00",       "1:60:00",  "1:00:75",   "1:5",      "1:05:",
      "1:05:7x",  "1:005:00", "1:05:000", ":05:00",    " 1:05:00", "-1:05:00",
      "1:05:00 ", "+1:00:00", "1::00",    "0:0:0:0",   "00:00:0a", "477218:35:23",
      "99999999999999999999:00:00", "4294967296:00:00",
  };
  for (const char* text : cases) EXPECT_EQ(time_parse(text), -1) << '"' << text << '"';
}

TEST(TimeToMsf, SplitsTowardZero) {
  // -4576 / 75 is -61 with -1 left over, and -61 / 60 is -1 with -1 left over, so every field
  // carries the sign.
  const struct {
    frames time;
    int m, s, f;
  } cases[] = {
      {449999, 99, 59, 74}, {4500, 1, 0, 0}, {75, 0, 1, 0}, {0, 0, 0, 0}, {-1, 0, 0, -1},
      {-4576, -1, -1, -1},
  };
  for (const auto& c : cases) {
    int m = 9, s = 9, f = 9;
    time_to_msf(c.time, m, s, f);
    EXPECT_EQ(m, c.m) << c.time;
    EXPECT_EQ(s, c.s) << c.time;
    EXPECT_EQ(f, c.f) << c.time;
  }
}

TEST(TimePrint, TwoDigitFieldsWithSigns) {
  const struct {
    frames time;
    const char* text;
  } cases[] = {
      {4653, "01:02:03"}, {450000, "100:00:00"}, {-1, "00:00:-1"}, {0, "00:00:00"},
      {-4576, "-1:-1:-1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(time_text(c.time), c.text);
  }
}

// 100 seconds and 100 frames, which time_read would refuse, simply add up: 100 * 75 + 100 = 7600.
TEST(TimeFromMsf, NoRangeCheck) {
  EXPECT_EQ(time_from_msf(1, 2, 3), 4653);
  EXPECT_EQ(time_from_msf(0, 100, 100), 7600);
}

TEST(FramesDifference, HeldToTheRange) {
  constexpr frames max = std::numeric_limits<frames>::max();
  constexpr frames min = std::numeric_limits<frames>::min();
  EXPECT_EQ(frames_difference(9000, 150), 8850);
  EXPECT_EQ(frames_difference(150, 9000), -8850);
  EXPECT_EQ(frames_difference(max, -1), max);
  // -2 - max is one below min, so the result stops at min.
  EXPECT_EQ(frames_difference(-2, max), min);
  EXPECT_EQ(frames_sum(max, 4650), max);
  EXPECT_EQ(frames_sum(min, -1), min);
  EXPECT_EQ(frames_sum(8850, 150), 9000);
}

// Gives each start a track of its own with a single index 1, all in file 0, so that lengths are
// not cut off by a change of file.
Disc disc_with_starts(std::initializer_list<frames> starts) {
  Disc disc;
  for (frames start : starts) {
    disc.tracks.emplace_back().indexes.push_back(IndexPoint{1, 0, start});
  }
  return disc;
}

TEST(TrackLength, DistanceToTheNextStartZeroAtTheEnd) {
  const auto disc = std::make_unique<Disc>(disc_with_starts({0, 4500, 3000}));
  EXPECT_EQ(track_length(*disc, 0), 4500);
  EXPECT_EQ(track_length(*disc, 1), -1500);  // times that run backwards
  EXPECT_EQ(track_length(*disc, 2), 0);
  EXPECT_EQ(track_length(*disc, 3), 0);
  EXPECT_EQ(track_length(*disc, 98), 0);
  const auto single = std::make_unique<Disc>(disc_with_starts({300}));
  EXPECT_EQ(track_length(*single, 0), 0);
  const auto huge = std::make_unique<Disc>(disc_with_starts({-1, std::numeric_limits<frames>::max()}));
  EXPECT_EQ(track_length(*huge, 0), std::numeric_limits<frames>::max());
}

TEST(TrackLength, ZeroAcrossFiles) {
  Disc disc;
  test::add_track(disc, {0}, "a.wav");
  test::add_track(disc, {100}, "b.wav");
  EXPECT_EQ(track_length(disc, 0), 0);
}

TEST(TrackFile, FirstPointsFileElseTheLastOneBefore) {
  Disc disc;
  disc.files = {{"a", "WAVE"}, {"b", "WAVE"}};
  disc.tracks.resize(4);
  disc.tracks[0].indexes = {{1, 0, 0}};
  // The first point decides track_file, giving a, while track_start finds index 1, in file 1.
  // Track 2 has no points and takes b from this track's last point.
  disc.tracks[1].indexes = {{0, 0, 900}, {1, 1, 0}};  // a gap at the end of a
  disc.tracks[3].indexes = {{1, -1, 0}};              // silence in no file
  EXPECT_EQ(*track_file(disc, 0), "a");
  EXPECT_EQ(*track_file(disc, 1), "a");
  EXPECT_EQ(*track_file(disc, 2), "b");
  EXPECT_EQ(*track_file(disc, 3), "b");
  EXPECT_EQ(track_file(disc, -1), nullptr);
  EXPECT_EQ(track_start(disc, 1)->file, 1);
  EXPECT_EQ(track_first_index(disc, 2), nullptr);
}

}  // namespace
}  // namespace sheet
