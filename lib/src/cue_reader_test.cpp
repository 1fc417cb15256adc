#include <gtest/gtest.h>

#include "sheet/cue.hpp"
#include "test_support.hpp"

namespace sheet {
namespace {

using test::read_lines;

test::ReadResult cue(const std::vector<std::string>& lines) {
  return read_lines(cue_read_line, lines);
}

TEST(CueReader, BlankLinesAndRemChangeNothing) {
  const auto r = cue({"", " \t ", "\r\n", "REM GENRE Rock", "  REM anything \"at all\""});
  EXPECT_EQ(r.messages, "");
  EXPECT_EQ(r.disc->track_count, 0);
  EXPECT_FALSE(r.disc->cdtext);
}

TEST(CueReader, MinimalSheet) {
  const auto r = cue({"FILE \"a.wav\" WAVE\n", "TRACK 01 AUDIO\n", "INDEX 01 00:00:00\n"});
  EXPECT_EQ(r.messages, "");
  ASSERT_EQ(r.disc->track_count, 1);
  const Track& t = r.disc->tracks[0];
  EXPECT_EQ(t.file, "a.wav");
  EXPECT_EQ(t.mode, AUDIO);
  EXPECT_EQ(t.index_count, 1);
  EXPECT_EQ(t.index[0], 0);
}

TEST(CueReader, FileNamesTheTrackThatFollows) {
  const auto r = cue({"FILE a b.wav WAVE", "TRACK 01 AUDIO", "INDEX 01 0", "TRACK 02 AUDIO",
                      "INDEX 00 01:58:00", "FILE \"second.wav\" WAVE", "INDEX 01 00:00:00",
                      "TRACK 03 AUDIO"});
  EXPECT_EQ(r.messages, "");
  EXPECT_EQ(r.disc->tracks[0].file, "a b.wav WAVE");  // unquoted: runs to the end
  EXPECT_FALSE(r.disc->tracks[1].file);
  EXPECT_EQ(r.disc->tracks[1].index_count, 2);
  EXPECT_EQ(r.disc->tracks[2].file, "second.wav");
}

TEST(CueReader, TrackModes) {
  const auto r = cue({"TRACK 01 MODE2/2336", "TRACK 02 MODE2/2353", "TRACK", "TRACK 04 MODE1/2048",
                      "TRACK 05 MODE2/2352 extra", "TRACK 06 audio"});
  EXPECT_EQ(r.messages, "2: format error: TRACK\n3: format error: TRACK\n6: format error: TRACK\n");
  ASSERT_EQ(r.disc->track_count, 6);
  EXPECT_EQ(r.disc->tracks[0].mode, MODE2);
  EXPECT_EQ(r.disc->tracks[1].mode, AUDIO);
  EXPECT_EQ(r.disc->tracks[3].mode, MODE1);
  EXPECT_EQ(r.disc->tracks[4].mode, MODE2_RAW);
}

TEST(CueReader, FlagsAddUpAndBadWordsReportEach) {
  const auto r = cue({"TRACK 01 AUDIO", "FLAGS DCP PRE", "TRACK 02 AUDIO", "FLAGS DCP XYZ 4CH Q",
                      "FLAGS SCMS", "FLAGS"});
  EXPECT_EQ(r.messages, "4: format error: FLAGS\n4: format error: FLAGS\n");
  EXPECT_EQ(r.disc->tracks[0].flags, 3u);
  EXPECT_EQ(r.disc->tracks[1].flags, 26u);
}

TEST(CueReader, IndexTimesInLineOrder) {
  const auto r = cue({"TRACK 01 AUDIO", "INDEX 00 01:58:00", "INDEX 01 02:00:00", "TRACK 02 AUDIO",
                      "INDEX 01 02:00:00", "INDEX 00 01:58:00 extra", "INDEX 01 1:2", "INDEX 01"});
  EXPECT_EQ(r.messages, "8: format error: INDEX\n");
  const Track& t1 = r.disc->tracks[0];
  const Track& t2 = r.disc->tracks[1];
  EXPECT_EQ(t1.index_count, 2);
  EXPECT_EQ(t1.index[0], 8850);
  EXPECT_EQ(t1.index[1], 9000);
  EXPECT_EQ(t2.index_count, 3);
  EXPECT_EQ(t2.index[0], 9000);
  EXPECT_EQ(t2.index[1], 8850);
  EXPECT_EQ(t2.index[2], -1);
}

TEST(CueReader, PregapIsrcCatalog) {
  const auto r = cue({"CATALOG 0652637280326", "CATALOG 1234567890123 more", "CATALOG",
                      "TRACK 01 AUDIO", "PREGAP 00:02:00", "ISRC GBAFL0700213 x", "TRACK 02 AUDIO",
                      "PREGAP 00:02:00 X", "PREGAP", "ISRC", "CATALOG 1"});
  EXPECT_EQ(r.messages,
            "CATALOG: format error\n8: format error: PREGAP\n9: format error: PREGAP\n"
            "10: format error: ISRC\n11: only allowed in global section: CATALOG\n");
  EXPECT_EQ(r.disc->catalog, "1234567890123");
  EXPECT_EQ(r.disc->tracks[0].pregap, 150);
  EXPECT_EQ(r.disc->tracks[0].isrc, "GBAFL0700213");
  EXPECT_EQ(r.disc->tracks[1].pregap, 150);
  EXPECT_FALSE(r.disc->tracks[1].isrc);
}

TEST(CueReader, CatalogInQuotesAsTheWriterPutsIt) {
  EXPECT_EQ(cue({"CATALOG \"0652637280326\""}).disc->catalog, "0652637280326");
  EXPECT_EQ(cue({"CATALOG \"\""}).disc->catalog, "");
  EXPECT_EQ(cue({"CATALOG \"12"}).disc->catalog, "\"12");
}

TEST(CueReader, TrackKeywordsInTheGlobalSection) {
  const auto r = cue({"FLAGS DCP", "ISRC X", "PREGAP 0", "INDEX 01 0"});
  EXPECT_EQ(r.messages,
            "1: not allowed in global section: FLAGS\n2: not allowed in global section: ISRC\n"
            "3: not allowed in global section: PREGAP\n4: not allowed in global section: INDEX\n");
  EXPECT_EQ(r.disc->track_count, 0);
  EXPECT_EQ(r.disc->tracks[0].flags, 0u);
  EXPECT_EQ(r.disc->tracks[0].index_count, 0);
}

TEST(CueReader, CdTextGoesToDiscThenTrack) {
  const auto r = cue({"TITLE \"Some Title\"", "PERFORMER \"Band\"\r\n", "TRACK 01 AUDIO",
                      "  TITLE \"Song\"", "TRACK 02 AUDIO", "TITLE \"\"", "POSTGAP 00:02:00", "title x",
                      "ISRC CODE"});
  EXPECT_EQ(r.messages,
            "7: warning: unrecognized keyword: POSTGAP\n8: warning: unrecognized keyword: title\n");
  EXPECT_EQ(*cdtext_get("TITLE", &*r.disc->cdtext), "Some Title");
  EXPECT_EQ(*cdtext_get("PERFORMER", &*r.disc->cdtext), "Band");
  EXPECT_EQ(*cdtext_get("TITLE", &*r.disc->tracks[0].cdtext), "Song");
  ASSERT_TRUE(r.disc->tracks[1].cdtext);  // made, though the value was empty
  EXPECT_EQ(cdtext_get("TITLE", &*r.disc->tracks[1].cdtext), nullptr);
  // ISRC is the track's code, never the CD-TEXT entry.
  EXPECT_EQ(r.disc->tracks[1].isrc, "CODE");
  EXPECT_EQ(cdtext_get("ISRC", &*r.disc->tracks[1].cdtext), nullptr);
}

TEST(CueReader, CrLfReadsLikeLf) {
  const auto lf = cue({"FILE \"a.wav\" WAVE\n", "TRACK 01 AUDIO\n", "ISRC X\n", "INDEX 01 00:00:05\n"});
  const auto crlf =
      cue({"FILE \"a.wav\" WAVE\r\n", "TRACK 01 AUDIO\r\n", "ISRC X\r\n", "INDEX 01 00:00:05\r\n"});
  EXPECT_EQ(crlf.messages, "");
  EXPECT_EQ(crlf.disc->tracks[0].file, lf.disc->tracks[0].file);
  EXPECT_EQ(crlf.disc->tracks[0].isrc, "X");
  EXPECT_EQ(crlf.disc->tracks[0].index[0], 5);
}

TEST(CueReader, CapacityIsNeverExceeded) {
  std::vector<std::string> lines;
  for (int i = 0; i < 99; ++i) lines.push_back("TRACK 01 AUDIO");
  lines.push_back("TRACK 100 MODE1/2048");  // line 100
  lines.push_back("FILE \"extra.wav\" WAVE");
  for (int i = 0; i < 100; ++i) lines.push_back("INDEX 01 00:00:01");  // lines 102 to 201
  lines.push_back("TITLE \"Last\"");
  const auto r = cue(lines);
  EXPECT_EQ(r.messages,
            "100: too many tracks: TRACK\n101: too many tracks: FILE\n"
            "201: too many index points: INDEX\n");
  EXPECT_EQ(r.disc->track_count, 99);
  const Track& last = r.disc->tracks[98];
  EXPECT_EQ(last.mode, AUDIO);
  EXPECT_FALSE(last.file);
  EXPECT_EQ(last.index_count, 99);
  EXPECT_EQ(*cdtext_get("TITLE", &*last.cdtext), "Last");
}

}  // namespace
}  // namespace sheet
