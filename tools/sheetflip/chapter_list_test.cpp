/*
 * Builds chapter lists from small CUE sheets given as text and compares them, or the error, with
 * one line of text. Most cases go through the chapters helper, which flattens the list; those that
 * need the disc's title, a chapter's track or the losses call chapters_build themselves. File
 * lengths are handed in as frames, 75 to the second, with nullopt for a file that is missing.
 * Another group of cases checks how a --length word is turned into frames.
 */
#include "chapter_list.hpp"

#include <gtest/gtest.h>

#include "read_disc.hpp"
#include "sheet/sheet.hpp"

namespace sheetflip {
namespace {

using test_support::disc_from_text;

/// The chapters as "START-END TITLE | ..." (no title for an untitled one),
/// or the error.
std::string chapters(const sheet::Disc& disc, const ChapterSettings& settings,
                     const std::vector<tool::FileLength>& lengths,
                     sheet::SheetFormat format = sheet::FORMAT_MKVXML) {
  sheet::ChapterList list;
  // An empty optional means success; a value is the reason no list was made. Losses are not asked
  // for here, so a dropped chapter shows only by its absence.
  if (auto error = chapters_build(disc, settings, lengths, format, list)) return "error: " + *error;
  std::string text;
  for (const auto& c : list.chapters) {
    if (!text.empty()) text += " | ";
    // An open end leaves nothing after the dash, as in "4575- Two".
    text += std::to_string(c.start) + "-" + (c.end ? std::to_string(*c.end) : "") + (c.title.empty() ? "" : " " + c.title);
  }
  return text;
}

/// Settings with the gap mode, the template and --length given.
ChapterSettings with(sheet::GapMode gaps, bool hidden_apart = true, const char* templ = "%t",
                     std::optional<std::int64_t> length = std::nullopt) {
  // All four fields are set, so a gap mode must be named even where only the template or the
  // length matters to the case.
  ChapterSettings s;
  s.gaps = gaps;
  s.hidden_apart = hidden_apart;
  s.title_template = templ;
  s.length = length;
  return s;
}
constexpr auto PREPEND = sheet::GapMode::PREPEND;

// In frames, track 1 has its INDEX 01 at 150, and track 2 has its gap at 4500 and its INDEX 01 at
// 4575. The 150 frames before track 1's INDEX 01 are what the hidden_apart cases keep apart or
// join to "One".
const char* const BOOK =
    "PERFORMER \"Reader\"\nTITLE \"Book\"\nFILE \"book.wav\" WAVE\n"
    "TRACK 01 AUDIO\nTITLE \"One\"\nINDEX 00 00:00:00\nINDEX 01 00:02:00\n"
    "TRACK 02 AUDIO\nTITLE \"Two\"\nPERFORMER \"Guest\"\nINDEX 00 01:00:00\nINDEX 01 01:01:00\n"
    "TRACK 03 MODE1/2352\nINDEX 01 02:00:00\n";  // a data track has no chapter

TEST(Chapters, PiecesTitlesAndTheEnd) {
  const auto disc = disc_from_text(BOOK);
  struct Case {
    const char* what;
    ChapterSettings settings;
    std::vector<tool::FileLength> lengths;
    const char* chapters;
  } cases[] = {
      {"by default each at INDEX 01, the gaps appended", {}, {9000}, "0-150 | 150-4575 One | 4575-9000 Two"},
      {"prepend, measured", with(PREPEND), {9000}, "0-4500 One | 4500-9000 Two"},
      {"open end", {}, {std::nullopt}, "0-150 | 150-4575 One | 4575- Two"},
      {"--length where unmeasured", with(PREPEND, true, "%t", 9375), {std::nullopt}, "0-4500 One | 4500-9375 Two"},
      {"the measured length first", with(PREPEND, true, "%t", 9375), {9000}, "0-4500 One | 4500-9000 Two"},
      {"append: the hidden track apart", with(sheet::GapMode::APPEND), {9000},
       "0-150 | 150-4575 One | 4575-9000 Two"},
      {"append, hidden track kept", with(sheet::GapMode::APPEND, false), {9000},
       "0-4575 One | 4575-9000 Two"},
      {"split", with(sheet::GapMode::SPLIT), {9000}, "0-150 | 150-4500 One | 4500-4575 | 4575-9000 Two"},
      {"a title template", with(PREPEND, true, "%n. %a - %t (%T)"), {9000},
       "0-4500 01. Reader - One (Book) | 4500-9000 02. Guest - Two (Book)"},
      {"too short", {}, {4000}, "error: the recording ends at 0:00:53.25, before track 2 begins at 0:01:01.00"},
  };
  // The "too short" case ends at 4000 frames, which is 53 seconds and 25 frames, before track 2's
  // start at 4575.
  for (const auto& c : cases) EXPECT_EQ(chapters(disc, c.settings, c.lengths), c.chapters) << c.what;
  // The same open end passes as FORMAT_MKVXML in the table above; this format needs an end for its
  // last chapter, so the build fails.
  EXPECT_EQ(chapters(disc, {}, {std::nullopt}, sheet::FORMAT_FFMETADATA),
            "error: the end of the last chapter is not known: \"book.wav\" is missing, and no --length gives it");
  sheet::ChapterList list;
  ASSERT_FALSE(chapters_build(disc, {}, {9000}, sheet::FORMAT_OGM, list));
  EXPECT_EQ(list.title, "Book");
  EXPECT_EQ(list.artist, "Reader");
}

TEST(Chapters, SeveralFilesOnOneTimeline) {
  // Track 2's gap is at the end of the first file (as EAC writes it).
  const auto disc = disc_from_text(
      "FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 00 01:00:00\n"
      "FILE \"b.wav\" WAVE\nINDEX 01 00:00:00\nTRACK 03 AUDIO\nINDEX 01 00:30:00\n");
  // b.wav begins at 4650, where a.wav ends, so track 3 at 30 seconds (2250 frames) lies at 6900
  // and the end at 4650 + 4500 = 9150. Track 2's gap at 4500 falls to the chapter before.
  EXPECT_EQ(chapters(disc, {}, {4650, 4500}), "0-4650 | 4650-6900 | 6900-9150");
  // With the gap prepended, track 2 begins at 4500, still inside a.wav.
  EXPECT_EQ(chapters(disc, with(PREPEND), {4650, 4500}), "0-4500 | 4500-6900 | 6900-9150");
  // Only the last file may lack a length: nothing begins after it, so its chapter is merely left
  // open.
  EXPECT_EQ(chapters(disc, with(sheet::GapMode::APPEND), {4650, std::nullopt}), "0-4650 | 4650-6900 | 6900-");
  EXPECT_EQ(chapters(disc, {}, {std::nullopt, 4500}),
            "error: the length of \"a.wav\" is not known (it is missing), and the files after it begin where "
            "it ends");
  // Points out of order on the timeline.
  const auto back = disc_from_text("FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 01:00:00\n"
                         "TRACK 03 AUDIO\nINDEX 01 00:30:00\n");
  EXPECT_EQ(chapters(back, {}, {9000}), "error: track 3 begins at 0:00:30.00, before track 2 at 0:01:00.00");
  // Chapters of no length are left out; a track's is said.
  const auto same = disc_from_text("FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 00 01:00:00\n"
                         "INDEX 01 01:00:00\nTRACK 03 AUDIO\nINDEX 01 01:00:00\nTRACK 04 AUDIO\nINDEX 01 02:00:00\n");
  sheet::ChapterList list;
  sheet::Losses losses;
  // Split gives points at 0, 4500 (the gap), 4500 (track 2), 4500 (track 3) and 9000. The gap and
  // track 2 are both empty and dropped, but only track 2 is a loss, so three chapters stay and the
  // second is track 3's.
  ASSERT_FALSE(chapters_build(same, with(sheet::GapMode::SPLIT), {13500}, sheet::FORMAT_OGM, list, &losses));
  EXPECT_EQ(list.chapters.size(), 3u);
  EXPECT_EQ(list.chapters[1].track, 3);
  EXPECT_EQ(losses, sheet::Losses{"track 2: its chapter is empty (the next begins where it does) and is not written"});
  // chapters_build empties the list it is given but only adds to the losses.
  losses.clear();
  // An end equal to the last chapter's start is no error, unlike one before it: track 4 at 9000 is
  // just left out as empty.
  ASSERT_FALSE(chapters_build(same, {}, {9000}, sheet::FORMAT_OGM, list, &losses));
  EXPECT_EQ(list.chapters.back().track, 3);  // track 4 begins where the audio ends
  // The check for audio files comes before any length is looked at, so none need be given.
  EXPECT_EQ(chapters(disc_from_text("FILE \"a.bin\" BINARY\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n"), {}, {}),
            "error: no audio track to make a chapter of");
}

// A word becomes nanoseconds and then the nearest frame: 0.0066 s is 0.495 of a frame and gives 0,
// 0.0067 s is 0.5025 and gives 1. The first field may pass 59, as in "62:05.48", but not those
// after a colon.
TEST(Chapters, LengthWords) {
  const struct {
    const char* word;
    std::int64_t frames;
  } good[] = {
      {"60", 4500},
      {"3725.48", 279411},  // 279411 frames is 3725.48 s exactly
      {"0.0066", 0},
      {"0.0067", 1},  // half a frame and more goes up
      {"1:02:05.48", 279411},
      {"62:05.48", 279411},
      {"7:00:00", 7 * 3600 * 75},
      {"9999999", 9999999LL * 75},
      // A fraction of up to nine digits, each of them counted.
      {"61.1234567", 4584},
      {"61.12345678", 4584},
      {"61.123456789", 4584},
      {"0.00666666", 0},
      {"0.006666667", 1},
      {"1:00.000000000", 4500},
  };
  for (const auto& c : good) EXPECT_EQ(length_parse(c.word), c.frames) << c.word;
  // Among these are an empty field on either side of the dot, a minute of 70, a one-digit minute
  // after the hours, a fourth field, eight digits of seconds and ten of fraction.
  for (const char* bad : {"", "-1", "1.", ".5", "1e3", "12:70:00", "1:2:03", "1:02:03:04", "::", "99999999",
                          "1.1234567890", "0.0066666667", "61.12345678x", "x"}) {
    EXPECT_EQ(length_parse(bad), std::nullopt) << bad;
  }
}

}  // namespace
}  // namespace sheetflip

namespace sheetflip {
namespace {

// Sheets whose points give no chapters, or give them out of order, are
// errors whichever track is out of place; the first chapter's start at 0
// does not hide where its track lies.
TEST(Chapters, NoPointInAFileAndAnyTrackOutOfOrderAreErrors) {
  // The second case fails because track 1's real place, 2250, is kept for comparison with track
  // 2's 750, although its chapter starts at 0. In the last case track 1 lies at 375 and track 2 at
  // 750, so the order holds.
  const struct {
    const char* what;
    const char* sheet;
    const char* want;
  } cases[] = {
      {"the only track begins before its FILE line",
       "TRACK 01 AUDIO\nINDEX 01 00:00:00\nFILE \"a.wav\" WAVE\nINDEX 02 00:10:00\n",
       "error: no audio track has a point in a file to make a chapter of"},
      {"track 1 after tracks 2 and 3",
       "FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:30:00\nTRACK 02 AUDIO\nINDEX 01 00:10:00\n"
       "TRACK 03 AUDIO\nINDEX 01 00:20:00\n",
       "error: track 2 begins at 0:00:10.00, before track 1 at 0:00:30.00"},
      {"track 3 before track 2",
       "FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 00:20:00\n"
       "TRACK 03 AUDIO\nINDEX 01 00:10:00\n",
       "error: track 3 begins at 0:00:10.00, before track 2 at 0:00:20.00"},
      {"track 1 late but in order", "FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:05:00\nTRACK 02 AUDIO\nINDEX 01 00:10:00\n",
       "0-750 01 | 750-4500 02"},
  };
  for (const auto& c : cases) {
    // No file lengths are given, so the end comes from the --length of 4500 frames.
    EXPECT_EQ(chapters(disc_from_text(c.sheet), with(PREPEND, true, "%n", 4500), {}), c.want) << c.what;
  }
}

}  // namespace
}  // namespace sheetflip
