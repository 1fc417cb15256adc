/*
 * Feeds small CUE sheets to the reader and compares both results of a reading: the disc it fills
 * and the exact text of its diagnostics. Most tests go through cue(), which takes the sheet as a
 * list of lines; those that look at a diagnostic's own fields call sheet_read_bytes with a
 * DiagnosticList. Line numbers in expected messages count from 1 and include lines that say
 * nothing, so putting a line into a sheet shifts the numbers after it. Times are compared as CD
 * frames, 75 to the second, and points() shows a track's index points as number@file:frames. The
 * tests share no state.
 */
#include <gtest/gtest.h>

#include "sheet/cue.hpp"
#include "test_support.hpp"

namespace sheet {
namespace {

using test::points;

// The lines may carry their own line ends or none; the tests pass both.
test::ReadResult cue(const std::vector<std::string>& lines) { return test::read_lines(FORMAT_CUE, lines); }

// A REM without a key returns before an entry is made, so it leaves as little behind as a blank
// line.
TEST(CueReader, BlankLinesChangeNothing) {
  const auto r = cue({"", " \t ", "\r\n", "REM"});
  EXPECT_EQ(r.messages, "");
  EXPECT_EQ(r.disc->track_count(), 0);
  EXPECT_FALSE(r.disc->cdtext);
  EXPECT_TRUE(r.disc->rem.empty());
}

TEST(CueReader, MinimalSheet) {
  const auto r = cue({"FILE \"a.wav\" WAVE\n", "TRACK 01 AUDIO\n", "INDEX 01 00:00:00\n"});
  EXPECT_EQ(r.messages, "");
  ASSERT_EQ(r.disc->track_count(), 1);
  EXPECT_EQ(r.disc->tracks[0].mode, AUDIO);
  EXPECT_EQ(r.disc->tracks[0].number, 1);
  EXPECT_EQ(points(*r.disc, 0), "1@a.wav:0");
  // The FILE line is only held as pending; the INDEX line after it is what makes the entry in
  // `files`.
  ASSERT_EQ(r.disc->files.size(), 1u);
  EXPECT_EQ(r.disc->files[0].type, "WAVE");
}

TEST(CueReader, EachIndexPointLiesInTheFileOfTheLastFileLine) {
  // EAC's "gaps appended" layout: the FILE line of track 2's file stands
  // between its INDEX 00 (at the end of the first file) and its INDEX 01.
  const auto r = cue({"FILE \"a.wav\" WAVE", "TRACK 01 AUDIO", "INDEX 01 00:00:00", "TRACK 02 AUDIO",
                      "INDEX 00 02:58:00", "FILE \"b.wav\" WAVE", "INDEX 01 00:00:00", "TRACK 03 AUDIO",
                      "INDEX 01 03:00:00", "FILE a b.wav MP3", "TRACK 04 AUDIO", "INDEX 01 0"});
  EXPECT_EQ(r.messages, "");
  // 02:58:00 is 178 s, and 178 * 75 = 13350 frames. That point was read before the second FILE
  // line and keeps the first file, while INDEX 01 takes the new one.
  EXPECT_EQ(points(*r.disc, 1), "0@a.wav:13350 1@b.wav:0");
  // No FILE line stands between tracks 2 and 3, so the file carries over from one track to the
  // next. 03:00:00 is 180 * 75 = 13500 frames.
  EXPECT_EQ(points(*r.disc, 2), "1@b.wav:13500");
  // An unquoted name runs to the type word at the end of the line.
  EXPECT_EQ(points(*r.disc, 3), "1@a b.wav:0");
  EXPECT_EQ(r.disc->files[2].type, "MP3");
  // The track argument counts from 0, so 2 asks for track 3.
  EXPECT_EQ(*track_file(*r.disc, 2), "b.wav");
}

// The reader looks at the word after the last blank and splits there only if it is a type word.
// "image.wav" and "Apollo" are none, so they stay in the name; "single.wav" has no blank to split
// at. The type is stored as written, hence "wave" in lower case, and blanks at the end of the line
// are dropped first.
TEST(CueReader, AnUnquotedNameRunsToTheEndUnlessItsLastWordIsAType) {
  const struct {
    const char* line;
    const char* name;
    const char* type;
  } cases[] = {
      {"FILE disc image.wav", "disc image.wav", ""},
      {"FILE disc image.wav wave", "disc image.wav", "wave"},
      {"FILE a b.flac FLAC  ", "a b.flac", "FLAC"},
      {"FILE album.bin BINARY", "album.bin", "BINARY"},
      {"FILE Live at the Apollo", "Live at the Apollo", ""},
      {"FILE single.wav", "single.wav", ""},
  };
  for (const auto& c : cases) {
    const auto r = cue({c.line, "TRACK 01 AUDIO", "INDEX 01 00:00:00"});
    ASSERT_EQ(r.disc->files.size(), 1u) << c.line;
    EXPECT_EQ(r.disc->files[0].name, c.name) << c.line;
    EXPECT_EQ(r.disc->files[0].type, c.type) << c.line;
  }
}

TEST(CueReader, IndexNumbersAreKeptAsRead) {
  const auto r = cue({"FILE \"a.wav\" WAVE", "TRACK 01 AUDIO", "INDEX 01 00:00:00", "TRACK 02 AUDIO",
                      "INDEX 01 03:00:00", "INDEX 02 04:00:00", "TRACK 03 AUDIO", "INDEX 01 05:00:00",
                      "INDEX 00 04:58:00 extra", "INDEX 01"});
  // Words after a complete point give a warning and the point is kept. A missing time is an error
  // and adds no point, so track 3 ends with two points, not three.
  EXPECT_EQ(r.messages, "9: warning: extra words ignored: INDEX\n10: format error: INDEX\n");
  EXPECT_EQ(points(*r.disc, 1), "1@a.wav:13500 2@a.wav:18000");
  EXPECT_EQ(points(*r.disc, 2), "1@a.wav:22500 0@a.wav:22350");  // line order, not number order
}

// Each line stands third in its sheet, so each message starts with 3. The frames part must be
// below 75 and the seconds below 60; a number too large to hold is out of range too, not a format
// error.
TEST(CueReader, BadTimesAreReportedAndLeftOut) {
  const struct {
    const char* line;
    const char* message;
  } cases[] = {
      {"INDEX 01 1:2", "3: format error: INDEX\n"},
      {"INDEX 01 00:60:00", "3: time out of range: INDEX\n"},
      {"INDEX 01 00:00:75", "3: time out of range: INDEX\n"},
      {"INDEX 01 99999999999999999999:00:00", "3: time out of range: INDEX\n"},
      {"INDEX 01 -1:00:00", "3: format error: INDEX\n"},
      {"INDEX x1 00:00:00", "3: format error: INDEX\n"},
      {"PREGAP 00:02:99", "3: time out of range: PREGAP\n"},
      {"POSTGAP 2 seconds", "3: format error: POSTGAP\n3: format error: POSTGAP\n"},
  };
  // POSTGAP 2 seconds is said twice: once for the time "2", and once for the word left after it.
  // The INDEX lines are said once, since on_index returns at the first failure.
  for (const auto& c : cases) {
    const auto r = cue({"FILE \"a.wav\" WAVE", "TRACK 01 AUDIO", c.line});
    EXPECT_EQ(r.messages, c.message) << c.line;
    // No point may appear with a made-up time: a time that fails leaves the list empty, and the
    // gaps keep their initial 0.
    EXPECT_TRUE(r.disc->tracks[0].indexes.empty()) << c.line;
    EXPECT_EQ(r.disc->tracks[0].pregap, 0) << c.line;
    EXPECT_EQ(r.disc->tracks[0].postgap, 0) << c.line;
  }
}

// A keyword is tried as written and then in upper case, while type, flag and mode words are
// matched on their own paths. The sheet therefore has a lower-case word for each of these.
TEST(CueReader, KeywordsInAnyCase) {
  const auto lower = cue({"file \"a.wav\" wave", "  track 01 audio", "flags dcp pre", "title \"One\"",
                          "isrc GBAFL0700213", "Pregap 00:02:00", "index 01 00:00:00", "rem genre Rock"});
  EXPECT_EQ(lower.messages, "");
  ASSERT_EQ(lower.disc->track_count(), 1);
  const Track& t = lower.disc->tracks[0];
  // DCP and PRE together: 2 + 1.
  EXPECT_EQ(t.flags, 3u);
  EXPECT_EQ(t.pregap, 150);
  EXPECT_EQ(t.isrc, "GBAFL0700213");
  EXPECT_EQ(*cdtext_get("TITLE", &*t.cdtext), "One");
  // It came from a REM line, yet is found as a CD-TEXT field because its key names one.
  EXPECT_EQ(*cdtext_get("GENRE", &*t.cdtext), "Rock");
  EXPECT_EQ(points(*lower.disc, 0), "1@a.wav:0");
  // The mode word is compared in upper case, so "mode1/2352" finds its row.
  EXPECT_EQ(cue({"TRACK 01 audio", "TRACK 02 mode1/2352"}).disc->tracks[1].mode, MODE1_RAW);
}

// on_track opens the track before it reads the number and the mode. A line with a bad mode, or
// with nothing after the keyword, therefore still counts as a track, and later lines go to it
// instead of the track before.
TEST(CueReader, TrackModes) {
  const auto r = cue({"TRACK 01 MODE2/2336", "TRACK 02 MODE2/2353", "TRACK", "TRACK 04 MODE1/2048",
                      "TRACK 05 MODE2/2352 extra", "TRACK 06 AUDIO", "TRACK 07 MODEx/2xxx"});
  EXPECT_EQ(r.messages,
            "2: format error: TRACK\n3: format error: TRACK\n5: warning: extra words ignored: TRACK\n"
            "7: warning: data track of unknown mode: TRACK\n");
  ASSERT_EQ(r.disc->track_count(), 7);
  // The word matched in mixed case, and is checked ahead of the mode table, so it gives a warning
  // and not a format error.
  EXPECT_EQ(r.disc->tracks[6].mode, MODE_UNKNOWN);
  EXPECT_EQ(r.disc->tracks[0].mode, MODE2);
  // MODE2/2353 is in no row, so the mode keeps its initial value.
  EXPECT_EQ(r.disc->tracks[1].mode, AUDIO);
  EXPECT_EQ(r.disc->tracks[3].mode, MODE1);
  EXPECT_EQ(r.disc->tracks[4].mode, MODE2_RAW);
  EXPECT_EQ(r.disc->tracks[4].number, 5);
}

TEST(CueReader, FlagsAddUpAndBadWordsReportEach) {
  const auto r = cue({"TRACK 01 AUDIO", "FLAGS DCP PRE", "TRACK 02 AUDIO", "FLAGS DCP XYZ 4CH Q",
                      "FLAGS SCMS", "FLAGS"});
  // XYZ and Q are each reported, and the words around them still count. The bare FLAGS line says
  // nothing.
  EXPECT_EQ(r.messages, "4: format error: FLAGS\n4: format error: FLAGS\n");
  EXPECT_EQ(r.disc->tracks[0].flags, 3u);
  // A second FLAGS line adds to the first: DCP is 2, and 4CH with SCMS make up the other 24.
  EXPECT_EQ(r.disc->tracks[1].flags, 26u);
}

TEST(CueReader, PregapPostgapIsrcCatalog) {
  const auto r = cue({"CATALOG 0652637280326", "CATALOG 1234567890123 more", "CATALOG",
                      "TRACK 01 AUDIO", "PREGAP 00:02:00", "POSTGAP 00:01:00", "ISRC GBAFL0700213 x",
                      "TRACK 02 AUDIO", "PREGAP 00:02:00 X", "PREGAP", "ISRC", "CATALOG 1"});
  // The trailing words differ by keyword: an error after CATALOG and PREGAP, a warning after ISRC.
  // The CATALOG message has no line in front because it is said with the line hidden. A bare
  // CATALOG says nothing, and the last one is turned away because a track is already open.
  EXPECT_EQ(r.messages,
            "CATALOG: format error\n7: warning: extra words ignored: ISRC\n9: format error: PREGAP\n"
            "10: format error: PREGAP\n"
            "11: format error: ISRC\n12: only allowed in global section: CATALOG\n");
  // The later catalog replaced the first, although a word followed it; neither the bare line nor
  // the one inside the track changed it.
  EXPECT_EQ(r.disc->catalog, "1234567890123");
  EXPECT_EQ(r.disc->tracks[0].pregap, 150);
  EXPECT_EQ(r.disc->tracks[0].postgap, 75);
  EXPECT_EQ(r.disc->tracks[0].isrc, "GBAFL0700213");
  // The time is stored before the extra word is reported, and the bare PREGAP after it leaves the
  // value alone: 2 * 75 = 150.
  EXPECT_EQ(r.disc->tracks[1].pregap, 150);
  EXPECT_FALSE(r.disc->tracks[1].isrc);
}

TEST(CueReader, CatalogInQuotesAsTheWriterPutsIt) {
  EXPECT_EQ(cue({"CATALOG \"0652637280326\""}).disc->catalog, "0652637280326");
  // Empty quotes set an empty catalog, which is not the same as having none.
  EXPECT_EQ(cue({"CATALOG \"\""}).disc->catalog, "");
  EXPECT_EQ(cue({"CATALOG \"12"}).disc->catalog, "12");  // an unclosed quote runs to the end
}

// The section is checked from the keyword table before a handler runs. The handlers of these five
// use the current track without asking whether there is one, so they rely on that check.
TEST(CueReader, TrackKeywordsInTheGlobalSection) {
  const auto r = cue({"FLAGS DCP", "ISRC X", "PREGAP 0", "INDEX 01 0", "POSTGAP 0"});
  EXPECT_EQ(r.messages,
            "1: not allowed in global section: FLAGS\n2: not allowed in global section: ISRC\n"
            "3: not allowed in global section: PREGAP\n4: not allowed in global section: INDEX\n"
            "5: not allowed in global section: POSTGAP\n");
  EXPECT_EQ(r.disc->track_count(), 0);
}

TEST(CueReader, CdTextGoesToDiscThenTrack) {
  const auto r = cue({"TITLE \"Some Title\"", "PERFORMER  \t \"Band\"\r\n", "TRACK 01 AUDIO",
                      "  TITLE \"Song\"", "TRACK 02 AUDIO", "TITLE \"\"", "MCN 123", "ISRC CODE"});
  // MCN is no CUE keyword; it gives a warning and the lines after it are read as usual.
  EXPECT_EQ(r.messages, "7: warning: unrecognized keyword: MCN\n");
  EXPECT_EQ(*cdtext_get("TITLE", &*r.disc->cdtext), "Some Title");
  // Blanks and tabs before a quoted value are no part of it.
  EXPECT_EQ(*cdtext_get("PERFORMER", &*r.disc->cdtext), "Band");
  EXPECT_EQ(*cdtext_get("TITLE", &*r.disc->tracks[0].cdtext), "Song");
  ASSERT_TRUE(r.disc->tracks[1].cdtext);  // made, though the value was empty
  // An empty value creates the table but no entry in it, so a lookup gives null.
  EXPECT_EQ(cdtext_get("TITLE", &*r.disc->tracks[1].cdtext), nullptr);
  // ISRC is the track's code, never the CD-TEXT entry.
  EXPECT_EQ(r.disc->tracks[1].isrc, "CODE");
  EXPECT_EQ(cdtext_get("ISRC", &*r.disc->tracks[1].cdtext), nullptr);
}

// The key of a REM line decides where it goes. GENRE and COMPOSER name CD-TEXT fields and go to
// that table, so they are missing from `rem`; DATE, DISCID, COMMENT and the replay gain are kept
// as entries. Both kinds belong to the disc before the first TRACK line and to the current track
// after it.
TEST(CueReader, RemLinesAreKeptAndSomeAreCdText) {
  const auto r = cue({"REM GENRE \"Progressive Rock\"", "REM DATE 1971", "REM DISCID 970A2F0B",
                      "REM COMMENT \"ExactAudioCopy v1.6\"", "CDTEXTFILE \"album.cdt\"",
                      "REM COMPOSER Ian Anderson", "TRACK 01 AUDIO", "REM REPLAYGAIN_TRACK_GAIN -7.89 dB",
                      "rem composer \"Someone\""});
  EXPECT_EQ(r.messages, "");
  EXPECT_EQ(*cdtext_get("GENRE", &*r.disc->cdtext), "Progressive Rock");
  // An unquoted value runs to the end of the line, blanks included.
  EXPECT_EQ(*cdtext_get("COMPOSER", &*r.disc->cdtext), "Ian Anderson");
  ASSERT_EQ(r.disc->rem.size(), 3u);
  EXPECT_EQ(r.disc->rem[0].key, "DATE");
  EXPECT_EQ(r.disc->rem[0].value, "1971");
  EXPECT_EQ(r.disc->rem[2].key, "COMMENT");
  EXPECT_EQ(r.disc->rem[2].value, "ExactAudioCopy v1.6");
  EXPECT_EQ(r.disc->rem[0].line, 2);
  EXPECT_EQ(r.disc->rem[1].line, 3);
  EXPECT_EQ(r.disc->rem[2].line, 4);
  EXPECT_EQ(r.disc->cdtextfile, "album.cdt");
  const Track& t = r.disc->tracks[0];
  ASSERT_EQ(t.rem.size(), 1u);
  EXPECT_EQ(t.rem[0].key, "REPLAYGAIN_TRACK_GAIN");
  // The value stays text, with its unit.
  EXPECT_EQ(t.rem[0].value, "-7.89 dB");
  EXPECT_EQ(t.rem[0].line, 8);
  EXPECT_EQ(*cdtext_get("COMPOSER", &*t.cdtext), "Someone");
}

TEST(CueReader, CapacityIsNeverExceeded) {
  // Past a disc's 99 tracks, up to the reader's bound.
  const int n = READ_TRACKS;
  std::vector<std::string> lines;
  for (int i = 0; i < n; ++i) lines.push_back("TRACK 01 AUDIO");
  lines.push_back("TRACK 1000 MODE1/2048");  // line n + 1
  lines.push_back("FILE \"extra.wav\" WAVE");
  // Were these lines not skipped, they would fall to the last track that was opened.
  for (int i = 0; i < 100; ++i) lines.push_back("INDEX 01 00:00:01");
  lines.push_back("title \"Last\"");
  lines.push_back("TRACK 1001 AUDIO");  // line n + 104
  lines.push_back("BOGUS");
  const auto r = cue(lines);
  // The lines of each track past the last are left out whole: the last
  // keeps its own values.
  EXPECT_EQ(r.messages, std::to_string(n + 1) + ": too many tracks: TRACK\n" + std::to_string(n + 104) +
                            ": too many tracks: TRACK\n");
  EXPECT_EQ(r.disc->track_count(), n);
  const Track& last = r.disc->tracks[n - 1];
  EXPECT_EQ(last.mode, AUDIO);
  EXPECT_EQ(last.indexes.size(), 0u);
  // The last track has no point, and without a point it has no file; the extra FILE line was
  // skipped as well.
  EXPECT_EQ(track_file(*r.disc, n - 1), nullptr);
  EXPECT_FALSE(last.cdtext);
}

}  // namespace
}  // namespace sheet

namespace sheet {
namespace {

TEST(CueReader, AQuotedIsrcLosesItsQuotes) {
  const auto r = test::read_lines(FORMAT_CUE, {"TRACK 01 AUDIO", "ISRC \"USSM12345678\"", "INDEX 01 00:00:00"});
  EXPECT_EQ(r.messages, "");
  ASSERT_TRUE(r.disc->tracks[0].isrc);
  EXPECT_EQ(*r.disc->tracks[0].isrc, "USSM12345678");
  // The line is kept with the code, so a later check can point to it.
  EXPECT_EQ(r.disc->tracks[0].isrc_line, 2);
}

}  // namespace
}  // namespace sheet

namespace sheet {
namespace {

// Words after a catalog are said by the keyword alone, as they always
// were; the diagnostic still holds the line, for the check.
TEST(CueReader, ACatalogsTrailingWordsKeepTheirLine) {
  const struct {
    const char* sheet;
    int line;
    const char* said;  ///< with the keyword as written
  } cases[] = {
      {"CATALOG 1234567890123 456\n", 1, "CATALOG: format error\n"},
      {"REM GENRE Pop\n\ncatalog \"0652637280326\" x\n", 3, "catalog: format error\n"},
  };
  for (const auto& c : cases) {
    DiagnosticList sink;
    const Disc disc = sheet_read_bytes(c.sheet, FORMAT_CUE, sink).disc;
    // The catalog's own message must come first, as it is read from items[0] below.
    ASSERT_EQ(sink.items.size(), 2u) << sink.text();  // and no tracks
    const StoredDiagnostic& d = sink.items[0];
    EXPECT_EQ(d.line, c.line) << c.sheet;
    // The diagnostic keeps its line and only marks it as not to be shown, which is why the text
    // compared below has no number in front.
    EXPECT_FALSE(d.line_shown) << c.sheet;
    EXPECT_EQ(d.kind, DiagnosticKind::SYNTAX) << c.sheet;
    EXPECT_EQ(diagnostic_line(d), c.said) << c.sheet;
    EXPECT_EQ(disc.catalog_line, c.line) << c.sheet;
  }
}

}  // namespace
}  // namespace sheet

namespace sheet {
namespace {

// A quoted value runs to the last double quote of its line: a quote inside
// it is part of it, as DJ sheets write titles.
TEST(CueReader, AQuotedValueRunsToTheLastQuoteOfItsLine) {
  // The first quote opens the value and the last one on the line closes it, so `"a" "b"` is one
  // value and `""x"` is `"x`. Blanks after the closing quote are dropped, and without a closing
  // quote the value runs to the end.
  const struct {
    const char* line;
    const char* title;
  } cases[] = {
      {"TITLE \"12\" Single Mix\"", "12\" Single Mix"},
      {"TITLE \"Say \"Hi\" Now\"", "Say \"Hi\" Now"},
      {"TITLE \"plain\"", "plain"},
      {"TITLE \"12\"\" Vinyl\"  ", "12\"\" Vinyl"},
      {"TITLE \"open to the end", "open to the end"},
      {"TITLE \"a\" \"b\"", "a\" \"b"},
      {"TITLE \"\"x\"", "\"x"},
  };
  for (const auto& c : cases) {
    const auto r = cue({c.line});
    // Nothing is left after the last quote, so no extra words may be reported.
    EXPECT_EQ(r.messages, "") << c.line;
    ASSERT_TRUE(r.disc->cdtext) << c.line;
    const std::string* title = cdtext_get("TITLE", &*r.disc->cdtext);
    ASSERT_NE(title, nullptr) << c.line;
    EXPECT_EQ(*title, c.title) << c.line;
  }
}

TEST(CueReader, FileNamesAndRemValuesKeepTheirInnerQuotes) {
  const auto r = cue({"REM COMMENT \"a \"b\" c\"", "FILE \"12\" Mix.wav\" WAVE", "TRACK 01 AUDIO",
                      "PERFORMER \"DJ \"X\"\"", "REM GENRE \"Drum \"n\" Bass\"", "INDEX 01 00:00:00"});
  EXPECT_EQ(r.messages, "");
  ASSERT_EQ(r.disc->files.size(), 1u);
  EXPECT_EQ(r.disc->files[0].name, "12\" Mix.wav");
  // The type is read from what follows the last quote, so the inner quote after 12 must not end
  // the name early.
  EXPECT_EQ(r.disc->files[0].type, "WAVE");
  ASSERT_EQ(r.disc->rem.size(), 1u);
  EXPECT_EQ(r.disc->rem[0].value, "a \"b\" c");
  // The entry remembers that its value stood in quotes, which the value itself no longer shows.
  EXPECT_TRUE(r.disc->rem[0].quoted);
  const Track& t = r.disc->tracks[0];
  EXPECT_EQ(*cdtext_get("PERFORMER", &*t.cdtext), "DJ \"X\"");
  // GENRE stands after the TRACK line here and so belongs to the track.
  EXPECT_EQ(*cdtext_get("GENRE", &*t.cdtext), "Drum \"n\" Bass");
}

// Words after what a line holds are said, as a warning of the line, and
// the line is read as if they were not there.
TEST(CueReader, ExtraWordsAreSaidAndTheLineIsRead) {
  // The null cases give no warning for different reasons: FLAGS reads every word itself, REM lines
  // hold free words, and in `TITLE "12" Single Mix"` the last quote ends the line. The keyword is
  // expected as written, hence the lower-case "title".
  const struct {
    const char* line;
    const char* keyword;  ///< of the warning; null for none
  } cases[] = {
      {"FILE \"b.wav\" WAVE junk", "FILE"},
      {"FILE \"b.wav\" WAVE", nullptr},
      {"TRACK 02 AUDIO junk", "TRACK"},
      {"INDEX 01 00:01:00 junk", "INDEX"},
      {"INDEX 01 00:01:00 \t ", nullptr},
      {"ISRC GBAFL0700213 junk", "ISRC"},
      {"ISRC \"GBAFL0700213\" junk", "ISRC"},
      {"TITLE \"x\" junk", "TITLE"},
      {"title \"x\" junk", "title"},
      {"SONGWRITER \"x\"\tjunk", "SONGWRITER"},
      {"TITLE \"12\" Single Mix\"", nullptr},
      {"FLAGS DCP PRE", nullptr},
      {"REM COMMENT \"x\" junk", nullptr},
      {"REM GENRE \"x\" junk", nullptr},
      {"CDTEXTFILE \"a.cdt\" junk", "CDTEXTFILE"},
  };
  for (const auto& c : cases) {
    DiagnosticList sink;
    const std::string sheet = std::string("FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n") + c.line + "\n";
    const Disc disc = sheet_read_bytes(sheet, FORMAT_CUE, sink).disc;
    if (c.keyword == nullptr) {
      EXPECT_TRUE(sink.items.empty()) << c.line << "\n" << sink.text();
    } else {
      ASSERT_EQ(sink.items.size(), 1u) << c.line << "\n" << sink.text();
      const StoredDiagnostic& d = sink.items[0];
      EXPECT_EQ(d.line, 4) << c.line;
      EXPECT_EQ(d.severity, Severity::WARNING) << c.line;
      EXPECT_EQ(d.kind, DiagnosticKind::SYNTAX) << c.line;
      EXPECT_EQ(d.keyword, c.keyword) << c.line;
      EXPECT_TRUE(d.line_shown) << c.line;
    }
    // The line was read: the track, point, code or title it holds is there.
    const Track& last = disc.tracks.back();
    const std::string_view line = c.line;
    // Only some keywords have something to check here. The FILE cases have no INDEX after them, so
    // their file never becomes an entry; it is tested on its own after the loop.
    if (line.starts_with("TRACK")) {
      EXPECT_EQ(disc.track_count(), 2) << c.line;
    } else if (line.starts_with("INDEX")) {
      // The added point comes second and lies in the same file: 00:01:00 is 75 frames.
      EXPECT_EQ(points(disc, 0), "1@a.wav:0 1@a.wav:75") << c.line;
    } else if (line.starts_with("ISRC")) {
      EXPECT_EQ(last.isrc, "GBAFL0700213") << c.line;
    } else if (line.starts_with("TITLE") || line.starts_with("title")) {
      ASSERT_TRUE(last.cdtext) << c.line;
      EXPECT_NE(cdtext_get("TITLE", &*last.cdtext), nullptr) << c.line;
    } else if (line.starts_with("CDTEXTFILE")) {
      EXPECT_EQ(disc.cdtextfile, "a.cdt") << c.line;
    }
  }
  // A FILE line's file is the one the next point lies in.
  DiagnosticList sink;
  const Disc disc = sheet_read_bytes("FILE \"a.wav\" WAVE junk\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n", FORMAT_CUE, sink).disc;
  EXPECT_EQ(points(disc, 0), "1@a.wav:0");
  ASSERT_EQ(sink.items.size(), 1u);
  EXPECT_EQ(sink.items[0].line, 1);
}

}  // namespace
}  // namespace sheet
