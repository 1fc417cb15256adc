#include "plan.hpp"

#include <gtest/gtest.h>

#include <string>

#include "read_disc.hpp"

namespace trackcut {
namespace {

/// Files of the given lengths in samples, at `rate`, as opened.
std::vector<ImageFile> opened(std::vector<std::uint64_t> lengths, unsigned rate = 44100) {
  std::vector<ImageFile> files;
  for (const auto n : lengths) {
    ImageFile f;
    f.opened = true;
    f.shape.rate = rate;
    f.frames = n;
    files.push_back(f);
  }
  return files;
}

/// The pieces as "NUMBER[kind] FILE:FIRST+COUNT ..., ..." (h hidden, g gap),
/// or "error: WHY".
std::string said(const Plan& plan) {
  if (!plan.error.empty()) return "error: " + plan.error;
  std::string text;
  for (const auto& p : plan.pieces) {
    if (!text.empty()) text += ", ";
    text += std::to_string(p.number) + (p.kind == sheet::SplitPoint::HIDDEN ? "h" : p.kind == sheet::SplitPoint::GAP ? "g" : "");
    for (const auto& s : p.segments) {
      text += " " + std::to_string(s.file) + ":" + std::to_string(s.first) + "+" + std::to_string(s.count);
    }
  }
  return text;
}

// One second of CD audio is 75 frames of 588 samples each.
constexpr std::uint64_t SECOND = 44100;

const char* const ONE_FILE =
    "FILE \"a.wav\" WAVE\n"
    "TRACK 01 AUDIO\nINDEX 00 00:00:00\nINDEX 01 00:02:00\n"
    "TRACK 02 AUDIO\nINDEX 00 00:10:00\nINDEX 01 00:12:00\n"
    "TRACK 03 AUDIO\nINDEX 01 00:20:00\n";

// Gaps appended, as rippers write one file per track: track 2's gap ends
// the first file.
const char* const APPENDED =
    "FILE \"1.wav\" WAVE\n"
    "TRACK 01 AUDIO\nINDEX 01 00:00:00\n"
    "TRACK 02 AUDIO\nINDEX 00 00:08:00\n"
    "FILE \"2.wav\" WAVE\nINDEX 01 00:00:00\n"
    "TRACK 03 AUDIO\nINDEX 01 00:05:00\n";

TEST(Plan, PiecesByGapMode) {
  struct Case {
    const char* sheet;
    sheet::GapMode gaps;
    bool hidden_apart;
    std::vector<std::uint64_t> lengths;
    const char* pieces;
  } cases[] = {
      {ONE_FILE, sheet::GapMode::PREPEND, true, {30 * SECOND}, "1 0:0+441000, 2 0:441000+441000, 3 0:882000+441000"},
      // The audio before track 1's INDEX 01 is a hidden track, track 0.
      {ONE_FILE, sheet::GapMode::APPEND, true, {30 * SECOND},
       "0h 0:0+88200, 1 0:88200+441000, 2 0:529200+352800, 3 0:882000+441000"},
      {ONE_FILE, sheet::GapMode::APPEND, false, {30 * SECOND}, "1 0:0+529200, 2 0:529200+352800, 3 0:882000+441000"},
      {ONE_FILE, sheet::GapMode::SPLIT, true, {30 * SECOND},
       "0h 0:0+88200, 1 0:88200+352800, 2g 0:441000+88200, 2 0:529200+352800, 3 0:882000+441000"},
      // The gap at the end of the first file goes with track 2 (prepend):
      // its piece joins the end of one file and the whole of the next up
      // to track 3.
      {APPENDED, sheet::GapMode::PREPEND, true, {10 * SECOND, 9 * SECOND},
       "1 0:0+352800, 2 0:352800+88200 1:0+220500, 3 1:220500+176400"},
      {APPENDED, sheet::GapMode::APPEND, true, {10 * SECOND, 9 * SECOND},
       "1 0:0+441000, 2 1:0+220500, 3 1:220500+176400"},
      {APPENDED, sheet::GapMode::SPLIT, true, {10 * SECOND, 9 * SECOND},
       "1 0:0+352800, 2g 0:352800+88200, 2 1:0+220500, 3 1:220500+176400"},
      // Audio before the first point goes with the first piece.
      {"FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:01:00\nTRACK 02 AUDIO\nINDEX 01 00:03:00\n",
       sheet::GapMode::PREPEND, true, {4 * SECOND}, "1 0:0+132300, 2 0:132300+44100"},
      // A gap of no length is no piece.
      {"FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 00 00:03:00\nINDEX 01 00:03:00\n",
       sheet::GapMode::SPLIT, true, {4 * SECOND}, "1 0:0+132300, 2 0:132300+44100"},
  };
  for (const auto& c : cases) {
    const sheet::Disc disc = test_support::disc_from_text(c.sheet);
    EXPECT_EQ(said(plan_build(disc, c.gaps, c.hidden_apart, opened(c.lengths))), c.pieces)
        << c.sheet << static_cast<int>(c.gaps);
  }
}

// AccurateRip's tracks run from INDEX 01 to INDEX 01 (gaps appended),
// and the audio before the first INDEX 01 is in none: a hidden track, a
// first track's pregap without INDEX 00, a gap that ends the file before.
TEST(Plan, AccurateRipTracks) {
  struct Case {
    const char* sheet;
    std::vector<std::uint64_t> lengths;
    const char* tracks;
  } cases[] = {
      {ONE_FILE, {30 * SECOND}, "1 0:88200+441000, 2 0:529200+352800, 3 0:882000+441000"},
      {APPENDED, {10 * SECOND, 9 * SECOND}, "1 0:0+441000, 2 1:0+220500, 3 1:220500+176400"},
      {"FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:01:00\nTRACK 02 AUDIO\nINDEX 01 00:03:00\n", {4 * SECOND},
       "1 0:44100+88200, 2 0:132300+44100"},
      // Track 1 in a file after one holding only its pregap.
      {"FILE \"0.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 00 00:00:00\nFILE \"1.wav\" WAVE\nINDEX 01 00:00:00\n"
       "TRACK 02 AUDIO\nINDEX 01 00:02:00\n",
       {SECOND, 3 * SECOND}, "1 1:0+88200, 2 1:88200+44100"},
      {"FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:09:00\n", {4 * SECOND},
       "error: track 1 begins at 00:09:00, past the end of \"a.wav\" (176400 samples)"},
  };
  for (const auto& c : cases) {
    const sheet::Disc disc = test_support::disc_from_text(c.sheet);
    EXPECT_EQ(said(accuraterip_tracks(disc, opened(c.lengths))), c.tracks) << c.sheet;
  }
}

TEST(Plan, SamplePositionsAtEachRate) {
  // A point at 00:00:01 (one frame) is rate / 75 samples: whole at the
  // rates a CD frame divides, between two samples at 8 kHz (106.67).
  const char* sheet = "FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 00:00:01\n";
  struct Case {
    unsigned rate;
    const char* pieces;
  } cases[] = {
      {44100, "1 0:0+588, 2 0:588+1000"},
      {48000, "1 0:0+640, 2 0:640+1000"},
      {22050, "1 0:0+294, 2 0:294+1000"},
      {96000, "1 0:0+1280, 2 0:1280+1000"},
      {8000, "error: track 2: 00:00:01 falls between samples of \"a.wav\" at 8000 Hz"},
  };
  const sheet::Disc disc = test_support::disc_from_text(sheet);
  for (const auto& c : cases) {
    auto files = opened({0}, c.rate);
    files[0].frames = c.rate / 75 + 1000;  // one frame and a bit
    if (c.rate == 8000) files[0].frames = 2000;
    EXPECT_EQ(said(plan_build(disc, sheet::GapMode::PREPEND, true, files)), c.pieces) << c.rate;
  }
}

TEST(Plan, Faults) {
  struct Case {
    const char* sheet;
    std::vector<std::uint64_t> lengths;
    const char* said;
  } cases[] = {
      {"FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 00:05:00\n",
       {4 * SECOND},
       "error: track 2 begins at 00:05:00, past the end of \"a.wav\" (176400 samples)"},
      {"FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 00:04:00\n",
       {4 * SECOND},
       "error: track 2 has no audio"},
      {"FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:03:00\nTRACK 02 AUDIO\nINDEX 01 00:01:00\n",
       {4 * SECOND},
       "error: track 2 begins before track 1"},
      {"FILE \"d.bin\" BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n", {}, "error: the sheet has no audio track"},
      // A data track left out between them still orders the points: the
      // audio after it may not begin before it (the fuzz target's find,
      // where both audio pieces came out as the whole file).
      {"FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 MODE2/2352\nINDEX 01 00:02:00\n"
       "TRACK 03 AUDIO\nINDEX 01 00:00:00\n",
       {4 * SECOND},
       "error: track 3 begins before track 2"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(said(plan_build(test_support::disc_from_text(c.sheet), sheet::GapMode::PREPEND, true, opened(c.lengths))), c.said)
        << c.sheet;
  }
  // A file not opened is named with the reader's reason.
  auto files = opened({SECOND});
  files[0].opened = false;
  files[0].why = "MP3 is lossy";
  EXPECT_EQ(said(plan_build(test_support::disc_from_text(ONE_FILE), sheet::GapMode::PREPEND, true, files)),
            "error: cannot read \"a.wav\": MP3 is lossy");
  // A piece may not join files of two shapes.
  files = opened({10 * SECOND, 9 * SECOND});
  files[1].shape.bits = 24;
  EXPECT_EQ(said(plan_build(test_support::disc_from_text(APPENDED), sheet::GapMode::PREPEND, true, files)),
            "error: track 2 runs on from \"1.wav\" into \"2.wav\", whose samples are of another shape");
}

TEST(Plan, DataTracksLeftOutAndSaid) {
  // An Enhanced CD: the data track in a file of its own, after the audio.
  const sheet::Disc disc = test_support::disc_from_text(
      "FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 00:02:00\n"
      "FILE \"d.bin\" BINARY\nTRACK 03 MODE1/2352\nINDEX 01 00:00:00\n");
  auto files = opened({4 * SECOND, 0});
  files[1].opened = false;  // never opened: no audio is read from it
  const Plan plan = plan_build(disc, sheet::GapMode::PREPEND, true, files);
  EXPECT_EQ(said(plan), "1 0:0+88200, 2 0:88200+88200");
  EXPECT_EQ(plan.files, std::vector<int>{0});
  EXPECT_EQ(plan.warnings, std::vector<std::string>{"track 3 is a data track (MODE1/2352), left out"});
}

}  // namespace
}  // namespace trackcut
