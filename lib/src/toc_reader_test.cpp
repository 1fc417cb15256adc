#include <gtest/gtest.h>

#include "sheet/toc.hpp"
#include "test_support.hpp"

namespace sheet {
namespace {

test::ReadResult toc(const std::vector<std::string>& lines) {
  return test::read_lines(toc_read_line, lines);
}

TEST(TocReader, EmptyBlankAndCommentLines) {
  const auto r = toc({"", " \t", "// Track 1", "   // indented comment\r\n", "}"});
  EXPECT_EQ(r.messages, "");
  EXPECT_EQ(r.disc->track_count, 0);
}

TEST(TocReader, FileStartIndex) {
  const auto r = toc({"TRACK AUDIO", "FILE \"data.wav\" 0 1:00:00", "START 0:02:00", "INDEX 0:05:00"});
  EXPECT_EQ(r.messages, "");
  const Track& t = r.disc->tracks[0];
  EXPECT_EQ(t.file, "data.wav");
  EXPECT_EQ(t.length, 4500);
  ASSERT_EQ(t.index_count, 3);
  EXPECT_EQ(t.index[0], 0);
  EXPECT_EQ(t.index[1], 150);
  EXPECT_EQ(t.index[2], 375);  // INDEX is taken as written
}

TEST(TocReader, FileLineVariants) {
  const auto r = toc({"TRACK AUDIO", "AUDIOFILE \"a.wav\" 02:14:51 02:03:23 x",
                      "FILE data.wav 0 1:00:00", "TRACK AUDIO", "FILE \"cut//here.wav\" 0 1:00:00",
                      "FILE \"//gone.wav\" 0", "TRACK AUDIO", "FILE \"b.wav\" 1:00 2:00",
                      "START 2:00", "FILE \"c.wav\""});
  EXPECT_EQ(r.messages, "2: format error: AUDIOFILE\n");
  const Track& t1 = r.disc->tracks[0];
  EXPECT_EQ(t1.file, "data.wav 0 1:00:00");  // unquoted: the value runs to the end
  EXPECT_EQ(t1.index_count, 1);
  EXPECT_EQ(t1.index[0], 10101);
  EXPECT_EQ(t1.length, 9248);
  const Track& t2 = r.disc->tracks[1];
  EXPECT_EQ(t2.file, "cut");
  EXPECT_EQ(t2.index_count, 0);
  const Track& t3 = r.disc->tracks[2];
  EXPECT_EQ(t3.file, "c.wav");
  EXPECT_EQ(t3.length, -1);
  ASSERT_EQ(t3.index_count, 2);
  EXPECT_EQ(t3.index[0], -1);
  EXPECT_EQ(t3.index[1], -2);  // a malformed START is the time before it, minus 1
}

TEST(TocReader, TrackModesAndTrailingWords) {
  const auto r = toc({"TRACK MODE2_FORM_MIX RW_RAW", "TRACK AUDIO RW RAW", "TRACK", "TRACK audio",
                      "TRACK BAD RW X // comment", "track AUDIO"});
  EXPECT_EQ(r.messages,
            "2: format error: TRACK\n4: format error: TRACK\n5: format error: TRACK\n"
            "5: format error: TRACK\n6: warning: unrecognized keyword: track\n");
  ASSERT_EQ(r.disc->track_count, 5);
  EXPECT_EQ(r.disc->tracks[0].mode, MODE2_FORM_MIX);
  EXPECT_EQ(r.disc->tracks[1].mode, AUDIO);
  EXPECT_EQ(r.disc->tracks[2].mode, AUDIO);
}

TEST(TocReader, Flags) {
  const auto r = toc({"TRACK AUDIO", "COPY any words", "PRE_EMPHASIS", "FOUR_CHANNEL_AUDIO",
                      "NO PRE_EMPHASIS", "TRACK AUDIO", "COPY", "NO COPY", "NO OTHER", "NO",
                      "FOUR_CHANNEL_AUDIO", "TWO_CHANNEL_AUDIO", "NO COPY extra"});
  EXPECT_EQ(r.messages, "10: format error: NO\n13: format error: NO\n");
  EXPECT_EQ(r.disc->tracks[0].flags, FLAG_COPY | FLAG_FOUR_CHANNEL_AUDIO);
  EXPECT_EQ(r.disc->tracks[1].flags, 0u);
}

TEST(TocReader, SectionsAndDiscLines) {
  const auto r = toc({"CD_ROM_XA", "CATALOG \"0652637280326\"", "FILE \"a.wav\" 0", "START 0",
                      "PREGAP 0", "INDEX 0", "NO COPY", "COPY", "ISRC \"X\"", "SILENCE 0:01:00",
                      "TRACK MODE1", "CATALOG \"1\"", "CD_DA", "ZERO", "DATAFILE \"x\"", "FIFO",
                      "PREGAP 0:02:00 1", "PREGAP", "INDEX", "ISRC", "ISRC  \"Y\""});
  EXPECT_EQ(r.messages,
            "3: not allowed in global section: FILE\n4: not allowed in global section: START\n"
            "5: not allowed in global section: PREGAP\n6: not allowed in global section: INDEX\n"
            "7: not allowed in global section: NO\n8: not allowed in global section: COPY\n"
            "9: not allowed in global section: ISRC\n"
            "10: warning: unimplemented keyword: SILENCE\n"
            "12: only allowed in global section: CATALOG\n"
            "13: only allowed in global section: CD_DA\n"
            "14: warning: unimplemented keyword: ZERO\n"
            "15: warning: unimplemented keyword: DATAFILE\n"
            "16: warning: unimplemented keyword: FIFO\n17: format error: PREGAP\n"
            "18: format error: PREGAP\n19: format error: INDEX\n20: format error: ISRC\n");
  EXPECT_EQ(r.disc->mode, CD_ROM_XA);
  EXPECT_EQ(r.disc->catalog, "0652637280326");
  const Track& t = r.disc->tracks[0];
  EXPECT_EQ(t.mode, MODE1);
  EXPECT_EQ(t.pregap, 150);
  EXPECT_EQ(t.isrc, " ");  // two blanks before the quote
  EXPECT_EQ(t.flags, 0u);
  EXPECT_EQ(t.index_count, 0);
}

TEST(TocReader, CdTextBlocks) {
  const auto r = toc({"CD_TEXT {", "  LANGUAGE_MAP {", "    0: 9", "    0:9", "  }",
                      "  LANGUAGE 0 {", "    TITLE \"First\"", "    PERFORMER \"\"", "  }",
                      "  LANGUAGE 1 {", "    TITLE \"Second\"", "  }", "}", "TRACK AUDIO",
                      "CD_TEXT {", "  LANGUAGE 0 {", "    TITLE \"Song // cut\"", "    ISRC \"CODE\"",
                      "    SONGWRITER", "  }", "}"});
  EXPECT_EQ(r.messages,
            "3: warning: unrecognized keyword: 0:\n4: warning: unrecognized keyword: 0:9\n");
  EXPECT_EQ(*cdtext_get("TITLE", &*r.disc->cdtext), "Second");
  EXPECT_EQ(cdtext_get("PERFORMER", &*r.disc->cdtext), nullptr);
  const Track& t = r.disc->tracks[0];
  EXPECT_EQ(*cdtext_get("TITLE", &*t.cdtext), "Song ");
  EXPECT_EQ(t.isrc, "CODE");
  EXPECT_EQ(cdtext_get("ISRC", &*t.cdtext), nullptr);
}

TEST(TocReader, NoTrackKeepsEverythingOnTheDisc) {
  const auto r = toc({"TITLE \"Album\"", "GENRE \"Rock\""});
  EXPECT_EQ(r.disc->track_count, 0);
  EXPECT_EQ(*cdtext_get("GENRE", &*r.disc->cdtext), "Rock");
}

TEST(TocReader, StartWithoutAnEarlierIndexCountsFromZero) {
  const auto r = toc({"TRACK AUDIO", "START 0:02:00"});
  EXPECT_EQ(r.messages, "");
  EXPECT_EQ(r.disc->tracks[0].index_count, 1);
  EXPECT_EQ(r.disc->tracks[0].index[0], 150);
}

TEST(TocReader, StartSumBeyondFramesIsMalformed) {
  const auto r = toc({"TRACK AUDIO", "FILE \"a\" 477218:35:22", "START 0:00:01"});
  EXPECT_EQ(r.disc->tracks[0].index[1], -1);
}

TEST(TocReader, CapacityIsNeverExceeded) {
  std::vector<std::string> lines;
  for (int i = 0; i < 99; ++i) lines.push_back("TRACK AUDIO");
  lines.push_back("TRACK MODE1");  // line 100
  for (int i = 0; i < 97; ++i) lines.push_back("INDEX 0:00:01");  // lines 101 to 197
  lines.push_back("START 0:00:01");                             // 198: the 98th
  lines.push_back("FILE \"last.wav\" 0:00:02 0:10:00");         // 199: the 99th
  lines.push_back("FILE \"over.wav\" 0:00:03 0:20:00 x");       // 200: one too many
  lines.push_back("START 0:00:01");
  lines.push_back("INDEX 0:00:01 x");
  const auto r = toc(lines);
  EXPECT_EQ(r.messages,
            "100: too many tracks: TRACK\n200: too many index points: FILE\n"
            "200: format error: FILE\n201: too many index points: START\n"
            "202: too many index points: INDEX\n202: format error: INDEX\n");
  EXPECT_EQ(r.disc->track_count, 99);
  const Track& last = r.disc->tracks[98];
  EXPECT_EQ(last.mode, AUDIO);
  EXPECT_EQ(last.index_count, 99);
  EXPECT_EQ(last.index[97], 2);
  EXPECT_EQ(last.index[98], 2);
  EXPECT_EQ(last.file, "over.wav");  // the rest of the FILE line still applies
  EXPECT_EQ(last.length, 1500);
}

}  // namespace
}  // namespace sheet
