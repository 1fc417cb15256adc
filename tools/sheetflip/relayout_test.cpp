/*
 * Checks the rewriting against one album written out by hand in three layouts, turning each into
 * the other two and comparing file names, index times and file lengths. Sheets are parsed from
 * text and lengths are made up from frame counts, so no audio is needed. A second test covers a
 * join that must fail.
 */
#include "relayout.hpp"

#include <gtest/gtest.h>

#include "read_disc.hpp"
#include "sheet/cue.hpp"

namespace sheetflip {
namespace {

/// The FILE and INDEX lines of the disc's CUE sheet, one a line.
std::string layout_lines(const sheet::Disc& disc) {
  const std::string text = sheet::cue_text(disc);
  std::string kept;
  std::size_t from = 0;
  // A line counts only once its newline is found, so text after the last newline would be left
  // out.
  for (std::size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1) {
    const std::string line = text.substr(from, end - from);
    if (line.find("FILE") != std::string::npos || line.find("INDEX") != std::string::npos) kept += line + "|";
  }
  return kept;
}

// One disc three ways: a hidden track, track 2's gap of a second.
const char* const SINGLE =
    "TITLE \"Album\"\nFILE \"disc.flac\" WAVE\nTRACK 01 AUDIO\nTITLE \"One\"\nINDEX 00 00:00:00\nINDEX 01 00:02:00\n"
    "TRACK 02 AUDIO\nTITLE \"Two\"\nINDEX 00 00:10:00\nINDEX 01 00:11:00\n";
// Times restart with each file: track 2's gap, at 10 s in the image, is at 8 s here because the
// hidden track's 2 s went to a file of their own.
const char* const APPENDED =
    "TITLE \"Album\"\nFILE \"01 - One (hidden track).flac\" WAVE\nTRACK 01 AUDIO\nTITLE \"One\"\nINDEX 00 00:00:00\n"
    "FILE \"01 - One.flac\" WAVE\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nTITLE \"Two\"\nINDEX 00 00:08:00\n"
    "FILE \"02 - Two.flac\" WAVE\nINDEX 01 00:00:00\n";
// Here the gap opens track 2's file, which puts its INDEX 01 at 1 s, and the hidden track stays at
// the head of track 1's.
const char* const PREPENDED =
    "TITLE \"Album\"\nFILE \"01 - One.flac\" WAVE\nTRACK 01 AUDIO\nTITLE \"One\"\nINDEX 00 00:00:00\nINDEX 01 00:02:00\n"
    "FILE \"02 - Two.flac\" WAVE\nTRACK 02 AUDIO\nTITLE \"Two\"\nINDEX 00 00:00:00\nINDEX 01 00:01:00\n";

TEST(Relaid, EachLayoutFromEachOther) {
  struct Case {
    const char* from;
    std::vector<sheet::frames> lengths;  // each file's, in CD frames
    Layout to;
    const char* sheet;  // the sheet made
    std::vector<sheet::frames> made;  // its files' lengths
  } cases[] = {
      {APPENDED, {150, 675, 1425}, Layout::SINGLE, SINGLE, {2250}},
      {PREPENDED, {750, 1500}, Layout::SINGLE, SINGLE, {2250}},
      {SINGLE, {2250}, Layout::APPENDED, APPENDED, {150, 675, 1425}},
      {SINGLE, {2250}, Layout::PREPENDED, PREPENDED, {750, 1500}},
      {PREPENDED, {750, 1500}, Layout::APPENDED, APPENDED, {150, 675, 1425}},
      {APPENDED, {150, 675, 1425}, Layout::PREPENDED, PREPENDED, {750, 1500}},
  };
  trackmove::RenameSettings names;
  names.name_template = "%n - %t";
  for (const auto& c : cases) {
    const sheet::Disc disc = test_support::disc_from_text(c.from);
    std::map<int, sheet::SampleLength> lengths;
    for (std::size_t f = 0; f < c.lengths.size(); ++f) {
      // 44100 / 75 = 588 samples a frame, so each file is a whole number of frames and can be
      // joined.
      lengths[static_cast<int>(f)] = sheet::SampleLength{static_cast<std::uint64_t>(c.lengths[f]) * 588, 44100};
    }
    const Relaid made = relaid(disc, c.to, lengths, "disc.flac", "WAVE", names, "flac");
    // Stops the whole test on failure, since the checks below dereference the disc.
    ASSERT_TRUE(made.disc) << made.error;
    // The expected sheet is parsed and written out again too, so both sides have the same
    // formatting.
    const std::string want = layout_lines(test_support::disc_from_text(c.sheet));
    EXPECT_EQ(layout_lines(*made.disc), want) << c.from;
    sheet::KnownLengths want_lengths;
    for (std::size_t f = 0; f < c.made.size(); ++f) want_lengths[static_cast<int>(f)] = c.made[f];
    EXPECT_EQ(made.lengths, want_lengths) << c.from;
    // The text of the disc and its tracks stays.
    EXPECT_EQ(*sheet::cdtext_get("TITLE", &*made.disc->tracks[1].cdtext), "Two");
  }
}

TEST(Relaid, AFileOfNoWholeFramesBeforeTheLastIsRefused) {
  const sheet::Disc disc = test_support::disc_from_text(PREPENDED);
  trackmove::RenameSettings names;
  // The first file runs 3 samples past 750 frames, so the second would start between two frames of
  // the joined image.
  const Relaid made = relaid(disc, Layout::SINGLE, {{0, {750 * 588 + 3, 44100}}, {1, {1500 * 588, 44100}}}, "disc.flac",
                             "WAVE", names, "flac");
  EXPECT_FALSE(made.disc);
  EXPECT_NE(made.error.find("\"01 - One.flac\" is 441003 samples long"), std::string::npos) << made.error;
}

}  // namespace
}  // namespace sheetflip
