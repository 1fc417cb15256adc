#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "sheet/toc.hpp"
#include "test_support.hpp"

namespace sheet {
namespace {

using test::points;

test::ReadResult toc(const std::vector<std::string>& lines) { return test::read_lines(FORMAT_TOC, lines); }

TEST(TocReader, EmptyBlankAndCommentLines) {
  const auto r = toc({"", " \t", "// Track 1", "   // indented comment\r\n", "}"});
  EXPECT_EQ(r.messages, "");
  EXPECT_EQ(r.disc->track_count(), 0);
}

/// One track's reading: its lines after TRACK, and what they give.
struct TrackCase {
  std::vector<std::string> lines;
  const char* points;
  frames pregap;
  frames length;
  frames silence;
  const char* messages;
};

TEST(TocReader, TracksFromTheirPieces) {
  const TrackCase cases[] = {
      // START counts from the track's beginning; INDEX from START.
      {{"FILE \"data.wav\" 0 1:00:00", "START 0:02:00", "INDEX 0:05:00"},
       "0@data.wav:0 1@data.wav:150 2@data.wav:525", 0, 4500, 0, ""},
      {{"FILE \"a.wav\" 03:00:00 03:00:00", "INDEX 01:00:00"}, "1@a.wav:13500 2@a.wav:18000", 0, 13500, 0, ""},
      // Silence before the first file and before START is the pregap.
      {{"SILENCE 00:02:00", "FILE \"a.wav\" 0 03:00:00", "START 00:02:00"}, "1@a.wav:0", 150, 13500, 0, ""},
      {{"PREGAP 00:02:00", "FILE \"a.wav\" 03:00:00 03:00:00"}, "1@a.wav:13500", 150, 13500, 0, ""},
      {{"ZERO MODE1 00:02:00", "DATAFILE \"b.iso\" 01:00:00", "START 00:02:00"}, "1@b.iso:0", 150, 4500, 0, ""},
      // A byte offset (2352 bytes a frame) before the start; sample counts.
      {{"FILE \"a.bin\" #31752000 0 03:00:00", "START 00:02:00"}, "0@a.bin:13500 1@a.bin:13650", 0, 13500, 0, ""},
      {{"FILE \"a.wav\" 7938000 7938000"}, "1@a.wav:13500", 0, 13500, 0, ""},
      {{"FILE \"a.wav\" 588001 0"}, "1@a.wav:1000", 0, 0, 0, "2: warning: not a whole frame: FILE\n"},
      // A pregap at the end of the previous file; START after a piece that
      // runs to the end of its file marks the start of the next piece.
      {{"FILE \"a.wav\" 04:00:00 00:02:00", "FILE \"b.wav\" 0 03:00:00", "START 00:02:00"},
       "0@a.wav:18000 1@b.wav:0", 0, 13650, 0, ""},
      {{"FILE \"pregap.wav\" 0", "START", "FILE \"track.cdr\" 1:0:0 1:0:0"}, "0@pregap.wav:0 1@track.cdr:4500", 0, 0,
       0, ""},
      {{"FILE \"a.wav\" 0 0:10:0", "START", "FILE \"a.wav\" 0:10:0 1:0:0"}, "0@a.wav:0 1@a.wav:750", 0, 5250, 0, ""},
      // Silence inside the track proper, which the format holds.
      {{"FILE \"a.wav\" 03:00:00 01:00:00", "SILENCE 00:00:10", "FILE \"a.wav\" 04:00:00 01:00:00"},
       "1@a.wav:13500", 0, 9000, 10, ""},
      // A track of pieces in two files: a point where the second begins.
      {{"FILE \"a.wav\" 0 1:00:00", "AUDIOFILE \"b.wav\" 0 2:00:00"}, "1@a.wav:0 2@b.wav:0", 0, 13500, 0, ""},
      // PREGAP after the data is said and left out; the data stays.
      {{"FILE \"a.wav\" 0 1:00:00", "PREGAP 00:02:00"}, "1@a.wav:0", 0, 4500, 0,
       "3: not allowed after the track's data: PREGAP\n"},
      {{"FILE \"a.wav\" 0", "START 00:02:00", "PREGAP 00:02:00"}, "0@a.wav:0 1@a.wav:150", 0, 0, 0,
       "4: not allowed after the track's data: PREGAP\n"},
      // A track of silence alone lies in no file.
      {{"SILENCE 1:0:0", "START 0:10:0"}, "1@-:0", 750, 0, 3750, ""},
      {{"SILENCE 1:0:0"}, "1@-:0", 0, 0, 4500, ""},
      // Bad times are reported, and the piece or point is left out.
      {{"FILE \"a.wav\" 1:2 1:00:00"}, "", 0, 0, 0, "2: format error: FILE\n"},
      // A length that cannot be read is said; the piece runs to its file's end.
      {{"FILE \"c.wav\" 0 1:2"}, "1@c.wav:0", 0, 0, 0, "2: format error: FILE\n"},
      {{"FILE \"a.wav\" 0 1:00:00", "START 0:60:00"}, "1@a.wav:0", 0, 4500, 0, "3: time out of range: START\n"},
      {{"FILE \"a.wav\" 0 1:00:00", "INDEX 2:00:00"}, "1@a.wav:0", 0, 4500, 0,
       "3: index point past the end of the track: INDEX\n"},
      {{"FILE \"a\" 477218:35:23"}, "", 0, 0, 0, "2: time out of range: FILE\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines = {"TRACK AUDIO"};
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    const auto r = toc(lines);
    const std::string where = c.lines.front();
    EXPECT_EQ(r.messages, c.messages) << where;
    ASSERT_EQ(r.disc->track_count(), 1) << where;
    EXPECT_EQ(points(*r.disc, 0), c.points) << where;
    EXPECT_EQ(r.disc->tracks[0].pregap, c.pregap) << where;
    EXPECT_EQ(r.disc->tracks[0].length, c.length) << where;
    EXPECT_EQ(r.disc->tracks[0].toc.silence, c.silence) << where;
  }
}

// What cdrdao refuses of a track's data statements: samples (FILE,
// AUDIOFILE, SILENCE) in a data track, or in an audio track with a
// sub-channel mode, and an audio track of samples and of DATAFILE or ZERO
// both (PREGAP is silence of the track's kind). Each is an error at its
// line, and the line is read all the same: where its data lies is plain.
TEST(TocReader, DataStatementsATracksModeDoesNotTakeAreErrorsAtTheirLines) {
  const struct {
    std::vector<std::string> lines;  // from the TRACK line on
    const char* points;  // of the first track
    const char* messages;
  } cases[] = {
      {{"TRACK MODE1", "FILE \"d.bin\" 0 1:00:00"}, "1@d.bin:0", "2: not allowed in a data track: FILE\n"},
      {{"TRACK MODE2_FORM_MIX", "AUDIOFILE \"d.bin\" 0:20:71 0"}, "1@d.bin:1571",
       "2: not allowed in a data track: AUDIOFILE\n"},
      {{"TRACK MODE2_RAW", "SILENCE 0:02:00", "DATAFILE \"d.bin\" 1:00:00"}, "1@d.bin:0",
       "2: not allowed in a data track: SILENCE\n"},
      {{"TRACK MODE1_RAW", "FILE \"d.bin\" SWAP 0 1:00:00"}, "1@d.bin:0", "2: not allowed in a data track: FILE\n"},
      // A data track's PREGAP is its own zeros: the FILE alone is refused.
      {{"TRACK MODE2_FORM1", "PREGAP 0:02:00", "FILE \"d.bin\" 0:20:71 0"}, "1@d.bin:1571",
       "3: not allowed in a data track: FILE\n"},
      {{"TRACK AUDIO RW", "FILE \"a.wav\" 0 1:00:00"}, "1@a.wav:0",
       "2: not allowed in an audio track with a sub-channel mode: FILE\n"},
      {{"TRACK AUDIO RW_RAW", "SILENCE 1:00:00"}, "1@-:0",
       "2: not allowed in an audio track with a sub-channel mode: SILENCE\n"},
      {{"TRACK AUDIO", "FILE \"a.wav\" 0 1:00:00", "DATAFILE \"d.bin\" 1:00:00"}, "1@a.wav:0 2@d.bin:0",
       "3: not allowed with FILE in an audio track: DATAFILE\n"},
      {{"TRACK AUDIO", "ZERO 0:02:00", "AUDIOFILE \"a.wav\" 0 1:00:00", "SILENCE 0:01:00"}, "1@a.wav:0",
       "3: not allowed with ZERO in an audio track: AUDIOFILE\n4: not allowed with ZERO in an audio track: SILENCE\n"},
      {{"TRACK AUDIO", "PREGAP 0:02:00", "ZERO 1:00:00"}, "1@-:0",
       "3: not allowed with PREGAP in an audio track: ZERO\n"},
      {{"TRACK AUDIO RW", "SILENCE 0:02:00", "DATAFILE \"d.bin\" 1:00:00"}, "1@d.bin:0",
       "2: not allowed in an audio track with a sub-channel mode: SILENCE\n"
       "3: not allowed with SILENCE in an audio track: DATAFILE\n"},
      // What cdrdao takes.
      {{"TRACK MODE1", "PREGAP 0:02:00", "ZERO MODE1 0:01:00", "DATAFILE \"d.bin\" 1:00:00"}, "1@d.bin:0", ""},
      {{"TRACK MODE1 RW_RAW", "ZERO MODE1 RW_RAW 0:02:00", "DATAFILE \"d.bin\" 1:00:00"}, "1@d.bin:0", ""},
      {{"TRACK AUDIO", "ZERO 0:02:00", "DATAFILE \"d.bin\" 1:00:00"}, "1@d.bin:0", ""},
      {{"TRACK AUDIO RW", "PREGAP 0:02:00", "FILE \"a.wav\" 0 1:00:00"}, "1@a.wav:0",
       "3: not allowed in an audio track with a sub-channel mode: FILE\n"},
      {{"TRACK AUDIO RW", "ZERO 0:02:00", "DATAFILE \"d.bin\" 1:00:00"}, "1@d.bin:0", ""},
      {{"TRACK AUDIO", "FILE \"a.wav\" 0 0:10:00", "SILENCE 0:01:00", "AUDIOFILE \"b.wav\" 0 1:00:00"},
       "1@a.wav:0 2@b.wav:0", ""},
      // Each track anew.
      {{"TRACK AUDIO", "DATAFILE \"d.bin\" 1:00:00", "TRACK AUDIO", "FILE \"a.wav\" 0 1:00:00", "TRACK MODE1",
        "DATAFILE \"d.bin\" 1:00:00"},
       "1@d.bin:0", ""},
  };
  for (const auto& c : cases) {
    const auto r = toc(c.lines);
    const std::string where = c.lines[0] + " " + c.lines[1];
    EXPECT_EQ(r.messages, c.messages) << where;
    ASSERT_GE(r.disc->track_count(), 1) << where;
    EXPECT_EQ(points(*r.disc, 0), c.points) << where;
  }
  // The kind a check takes the rule from.
  DiagnosticList sink;
  sheet_read_bytes("CD_ROM\nTRACK MODE1\nFILE \"d.bin\" 0\n", FORMAT_TOC, sink);
  ASSERT_EQ(sink.items.size(), 1u) << sink.text();
  EXPECT_EQ(sink.items[0].kind, DiagnosticKind::TRACK_MODE);
  EXPECT_EQ(sink.items[0].line, 3);
}

// The order cdrdao takes a section's statements in: before the first
// track CATALOG and the disc mode, then CD_TEXT; in a track its flags and
// ISRC, CD_TEXT, PREGAP, the data and START, then INDEX, with CD_TEXT,
// PREGAP and the track's start given once. A line out of that order is
// an error at its line, and read all the same (PREGAP after the data
// aside, which has nothing to stand before).
TEST(TocReader, StatementsOutOfTheFormatsOrderAreErrorsAtTheirLines) {
  const std::string text = "CD_TEXT { LANGUAGE 0 { TITLE \"x\" } }";
  const struct {
    std::vector<std::string> lines;
    const char* points;  // of the first track
    TrackFlags flags;
    const char* messages;
  } cases[] = {
      {{"TRACK AUDIO", "FILE \"a.wav\" 0 1:00:00", "COPY", "ISRC \"USABC1234567\""}, "1@a.wav:0", FLAG_COPY,
       "3: not allowed after the track's data: COPY\n4: not allowed after the track's data: ISRC\n"},
      {{"TRACK AUDIO", text, "PRE_EMPHASIS", "NO COPY", "FILE \"a.wav\" 0 1:00:00"}, "1@a.wav:0", FLAG_PRE_EMPHASIS,
       "3: not allowed after CD_TEXT: PRE_EMPHASIS\n4: not allowed after CD_TEXT: NO\n"},
      {{"TRACK AUDIO", "PREGAP 0:02:00", "FOUR_CHANNEL_AUDIO", text, "FILE \"a.wav\" 0 1:00:00"}, "1@a.wav:0",
       FLAG_FOUR_CHANNEL_AUDIO, "3: not allowed after PREGAP: FOUR_CHANNEL_AUDIO\n4: not allowed after PREGAP: CD_TEXT\n"},
      {{"TRACK AUDIO", text, text, "FILE \"a.wav\" 0 1:00:00", text}, "1@a.wav:0", 0,
       "3: not allowed after CD_TEXT: CD_TEXT\n5: not allowed after the track's data: CD_TEXT\n"},
      // The track's start, once.
      {{"TRACK AUDIO", "FILE \"a.wav\" 0 1:00:00", "START 0:02:00", "START 0:05:00"}, "0@a.wav:0 1@a.wav:375", 0,
       "4: not allowed after START: START\n"},
      {{"TRACK AUDIO", "PREGAP 0:02:00", "START 0:01:00", "FILE \"a.wav\" 0 1:00:00"}, "1@a.wav:0", 0,
       "3: not allowed after PREGAP: START\n"},
      {{"TRACK AUDIO", "START 0:00:00", "PREGAP 0:02:00", "FILE \"a.wav\" 0 1:00:00"}, "1@a.wav:0", 0,
       "3: not allowed after START: PREGAP\n"},
      {{"TRACK AUDIO", "PREGAP 0:02:00", "PREGAP 0:01:00", "FILE \"a.wav\" 0 1:00:00"}, "1@a.wav:0", 0,
       "3: not allowed after PREGAP: PREGAP\n"},
      // INDEX after the data, and nothing after INDEX.
      {{"TRACK AUDIO", "INDEX 0:10:00", "FILE \"a.wav\" 0 1:00:00"}, "1@a.wav:0 2@a.wav:750", 0,
       "2: not allowed before the track's data: INDEX\n"},
      {{"TRACK AUDIO", "PREGAP 0:02:00", "INDEX 0:10:00", "FILE \"a.wav\" 0 1:00:00"}, "1@a.wav:0 2@a.wav:750", 0,
       "3: not allowed before the track's data: INDEX\n"},
      {{"TRACK AUDIO", "FILE \"a.wav\" 0 1:00:00", "INDEX 0:10:00", "FILE \"b.wav\" 0 1:00:00", "START 0:05:00"},
       "0@a.wav:0 1@a.wav:375 2@a.wav:1125 3@b.wav:0", 0,
       "4: not allowed after INDEX: FILE\n5: not allowed after INDEX: START\n"},
      // What cdrdao takes: flags and ISRC in any order and again, START
      // before the data, and each track anew.
      {{"TRACK AUDIO", "COPY", "ISRC \"USABC1234567\"", "NO COPY", "COPY", text, "PREGAP 0:02:00",
        "FILE \"a.wav\" 0 1:00:00", "INDEX 0:10:00", "INDEX 0:20:00", "TRACK AUDIO", "COPY", text,
        "FILE \"a.wav\" 1:00:00 1:00:00"},
       "1@a.wav:0 2@a.wav:750 3@a.wav:1500", FLAG_COPY, ""},
      {{"TRACK AUDIO", "START", "FILE \"a.wav\" 0 1:00:00", "START 0:10:00"}, "0@a.wav:0 1@a.wav:750", 0,
       "4: not allowed after START: START\n"},
      {{"TRACK AUDIO", "START", "FILE \"a.wav\" 0 1:00:00", "INDEX 0:10:00"}, "1@a.wav:0 2@a.wav:750", 0, ""},
      {{"TRACK AUDIO", "FILE \"a.wav\" 0 0:10:00", "START", "FILE \"b.wav\" 0 1:00:00", "SILENCE 0:01:00"},
       "0@a.wav:0 1@b.wav:0", 0, ""},
  };
  for (const auto& c : cases) {
    const auto r = toc(c.lines);
    const std::string where = c.lines[1] + " " + c.lines[2];
    EXPECT_EQ(r.messages, c.messages) << where;
    ASSERT_GE(r.disc->track_count(), 1) << where;
    EXPECT_EQ(points(*r.disc, 0), c.points) << where;
    EXPECT_EQ(r.disc->tracks[0].flags, c.flags) << where;
  }
  // Before the first track: CATALOG and the disc mode in any order, then
  // CD_TEXT once.
  const std::string global = "CD_TEXT { LANGUAGE_MAP { 0: 9 } LANGUAGE 0 { TITLE \"x\" } }";
  const struct {
    std::vector<std::string> lines;
    const char* messages;
  } heads[] = {
      {{"CATALOG \"0652637280326\"", "CD_DA", "CATALOG \"0652637280326\"", "CD_ROM", global}, ""},
      {{global, "CD_DA"}, "2: not allowed after CD_TEXT: CD_DA\n"},
      {{"CD_DA", global, "CATALOG \"0652637280326\""}, "3: not allowed after CD_TEXT: CATALOG\n"},
      {{"CD_DA", global, global}, "3: not allowed after CD_TEXT: CD_TEXT\n"},
  };
  for (const auto& h : heads) {
    std::vector<std::string> lines = h.lines;
    lines.insert(lines.end(), {"TRACK AUDIO", "FILE \"a.wav\" 0"});
    const auto r = toc(lines);
    EXPECT_EQ(r.messages, h.messages) << h.lines[0];
    EXPECT_EQ(*cdtext_get("TITLE", &*r.disc->cdtext), "x") << h.lines[0];
  }
}

/// The first track as a line: its points, its frames of silence in no
/// file, sub-channel mode, ISRC, and the disc's catalog and whether a
/// file swaps its bytes.
std::string first_track(const Disc& disc) {
  if (disc.tracks.empty()) return "no track";
  const Track& t = disc.tracks[0];
  const bool swap = std::any_of(disc.files.begin(), disc.files.end(), [](const FileEntry& f) { return f.swap; });
  return points(disc, 0) + " silence " + std::to_string(t.pregap + t.toc.opening + t.toc.silence + t.postgap) +
         (t.toc.subchannel.empty() ? "" : " " + t.toc.subchannel) + (t.isrc ? " ISRC " + *t.isrc : "") +
         (disc.catalog ? " CATALOG " + *disc.catalog : "") + (swap ? " SWAP" : "");
}

// Words cdrdao does not take on a line: an error at the line, which is
// read as far as it goes; a length of 0 that SILENCE, ZERO and PREGAP do
// not take is left out, a piece of nothing.
TEST(TocReader, WordsTheFormatDoesNotHaveAreErrorsAtTheirLines) {
  const struct {
    std::vector<std::string> lines;
    const char* track;  // first_track()
    const char* messages;
  } cases[] = {
      {{"CATALOG", "TRACK AUDIO", "FILE \"a.wav\" 0"}, "1@a.wav:0 silence 0", "1: format error: CATALOG\n"},
      {{"CATALOG 0652637280326", "CD_DA x", "TRACK AUDIO", "FILE \"a.wav\" 0"},
       "1@a.wav:0 silence 0 CATALOG 0652637280326", "1: format error: CATALOG\n2: format error: CD_DA\n"},
      {{"TRACK AUDIO", "ISRC USABC1234567", "FILE \"a.wav\" 0"}, "1@a.wav:0 silence 0 ISRC USABC1234567",
       "2: format error: ISRC\n"},
      {{"TRACK AUDIO", "ISRC \"USABC1234567\" x", "FILE \"a.wav\" 0"},
       "1@a.wav:0 silence 0 ISRC USABC1234567", "2: format error: ISRC\n"},
      // A sub-channel mode is RW or RW_RAW.
      {{"TRACK AUDIO RAW", "FILE \"a.wav\" 0"}, "1@a.wav:0 silence 0", "1: format error: TRACK\n"},
      {{"TRACK MODE1 RW", "DATAFILE \"d.bin\" 0"}, "1@d.bin:0 silence 0 RW", ""},
      // SILENCE has its length alone; ZERO may name a data mode, then a
      // sub-channel mode.
      {{"TRACK AUDIO", "SILENCE MODE1 0:02:00", "FILE \"a.wav\" 0"}, "1@a.wav:0 silence 150",
       "2: format error: SILENCE\n"},
      {{"TRACK MODE1", "ZERO MODE1 RW 0:02:00", "ZERO MODE0 0:01:00", "ZERO RW_RAW 0:01:00", "DATAFILE \"d.bin\" 0"},
       "1@d.bin:0 silence 300", ""},
      {{"TRACK MODE1", "ZERO MODE1 MODE2 0:02:00", "ZERO RW MODE1 0:01:00", "DATAFILE \"d.bin\" 0"},
       "1@d.bin:0 silence 225", "2: format error: ZERO\n3: format error: ZERO\n"},
      // SWAP is raw audio's; FILE has a start.
      {{"TRACK MODE1", "DATAFILE \"d.bin\" SWAP 1:00:00"}, "1@d.bin:0 silence 0", "2: format error: DATAFILE\n"},
      {{"TRACK AUDIO", "FILE \"d.bin\" SWAP #2352 0"}, "1@d.bin:1 silence 0 SWAP", ""},
      {{"TRACK AUDIO", "FILE \"a.wav\""}, "1@a.wav:0 silence 0", "2: format error: FILE\n"},
      {{"TRACK AUDIO", "FILE \"d.bin\" SWAP #2352"}, "1@d.bin:1 silence 0 SWAP", "2: format error: FILE\n"},
      // Lengths of 0.
      {{"TRACK AUDIO", "PREGAP 00:00:00", "SILENCE 0", "FILE \"a.wav\" 0 1:00:00", "SILENCE 0:0:0"},
       "1@a.wav:0 silence 0",
       "2: zero length: PREGAP\n3: zero length: SILENCE\n5: zero length: SILENCE\n"},
      {{"TRACK MODE1", "ZERO MODE1 0", "DATAFILE \"d.bin\" 0"}, "1@d.bin:0 silence 0", "2: zero length: ZERO\n"},
      // Left out whole: such a PREGAP gives no start of the track.
      {{"TRACK AUDIO", "PREGAP 0", "START 0:00:00", "FILE \"a.wav\" 0"}, "1@a.wav:0 silence 0",
       "2: zero length: PREGAP\n"},
      {{"TRACK AUDIO", "SILENCE 1", "FILE \"a.wav\" 0"}, "1@a.wav:0 silence 0",
       "2: warning: not a whole frame: SILENCE\n"},
      {{"TRACK AUDIO", "FILE \"a.wav\" 0 0", "DATAFILE \"d.bin\" 0"}, "1@a.wav:0 2@d.bin:0 silence 0",
       "3: not allowed with FILE in an audio track: DATAFILE\n"},
  };
  for (const auto& c : cases) {
    const auto r = toc(c.lines);
    const std::string where = c.lines[0] + " " + c.lines[1];
    EXPECT_EQ(r.messages, c.messages) << where;
    EXPECT_EQ(first_track(*r.disc), c.track) << where;
  }
  // A length of 0 is a time out of range, for a check's rule.
  DiagnosticList sink;
  sheet_read_bytes("CD_DA\nTRACK AUDIO\nSILENCE 0\n", FORMAT_TOC, sink);
  ASSERT_FALSE(sink.items.empty()) << sink.text();
  EXPECT_EQ(sink.items[0].kind, DiagnosticKind::TIME_RANGE);
}

/// A table's fields as " KEY=value", a binary one as " KEY{bytes}".
std::string fields(const std::optional<CdTextTable>& table) {
  std::string text;
  if (!table) return text;
  for (const CdTextEntry& e : table->entries) {
    if (e.keyword == nullptr || !e.value) continue;
    text += std::string(" ") + e.keyword + (e.binary ? "{" + std::to_string(e.value->size()) + "}" : "=" + *e.value);
  }
  return text;
}

/// The disc's CD-TEXT as a line: the language map, the disc's fields and
/// the first track's, each language after language 0.
std::string cdtext_of(const Disc& disc) {
  std::string text = "map";
  for (const auto& m : disc.language_map) text += " " + std::to_string(m.language) + ":" + m.code;
  text += " | disc" + fields(disc.cdtext);
  for (const auto& l : disc.languages) text += " /" + std::to_string(l.language) + fields(l.table);
  if (!disc.tracks.empty()) {
    text += " | track" + fields(disc.tracks[0].cdtext);
    for (const auto& l : disc.tracks[0].languages) text += " /" + std::to_string(l.language) + fields(l.table);
  }
  return text;
}

// CD-TEXT as cdrdao takes it: in a CD_TEXT block, its LANGUAGE_MAP the
// disc's alone and before its LANGUAGE blocks, entries NUMBER: CODE of a
// block 0 to 7 and a code 0 to 255 or EN, the fields of the disc alone
// (GENRE, SIZE_INFO, TOC_INFO1, TOC_INFO2) in the disc's block. What is
// not is an error at its line, and read all the same; a LANGUAGE or
// LANGUAGE_MAP block without CD_TEXT around it ends at its own brace.
TEST(TocReader, CdTextOutOfItsBlocksOrderIsAnErrorAtItsLine) {
  const std::string track = "TRACK AUDIO";
  const std::string file = "FILE \"a.wav\" 0";
  const struct {
    std::vector<std::string> lines;
    const char* cdtext;  // cdtext_of()
    const char* messages;
  } cases[] = {
      {{"TITLE \"Album\"", track, "PERFORMER \"Band\"", file}, "map | disc TITLE=Album | track PERFORMER=Band",
       "1: only allowed in CD_TEXT: TITLE\n3: only allowed in CD_TEXT: PERFORMER\n"},
      {{"CD_DA", "LANGUAGE 0 { TITLE \"Album\" }", track, file}, "map | disc TITLE=Album | track",
       "2: only allowed in CD_TEXT: LANGUAGE\n"},
      {{"LANGUAGE_MAP { 0: 9 }", "LANGUAGE 0 {", "TITLE \"Album\"", "}", "}", track, file},
       "map 0:9 | disc TITLE=Album | track",
       "1: only allowed in CD_TEXT: LANGUAGE_MAP\n2: only allowed in CD_TEXT: LANGUAGE\n"},
      {{track, "CD_TEXT { LANGUAGE_MAP { 0: 9 } LANGUAGE 0 { TITLE \"Song\" } }", file},
       "map 0:9 | disc | track TITLE=Song", "2: only allowed in global section: LANGUAGE_MAP\n"},
      {{"CD_TEXT { LANGUAGE 0 { TITLE \"Album\" } LANGUAGE_MAP { 0: 9 } }", track, file},
       "map 0:9 | disc TITLE=Album | track", "1: not allowed after LANGUAGE: LANGUAGE_MAP\n"},
      {{"CD_TEXT {", "LANGUAGE_MAP { 0: 9 }", "LANGUAGE_MAP { 1: 7 }", "}", track, file}, "map 0:9 1:7 | disc | track",
       "3: not allowed after LANGUAGE_MAP: LANGUAGE_MAP\n"},
      // The map's entries.
      {{"CD_TEXT { LANGUAGE_MAP { 0: EN 1: 255 7: 9 } }", track, file}, "map 0:EN 1:255 7:9 | disc | track", ""},
      {{"CD_TEXT { LANGUAGE_MAP { 0: XX 1: 256 } }", track, file}, "map 0:XX 1:256 | disc | track",
       "1: format error: XX\n1: format error: 256\n"},
      {{"CD_TEXT { LANGUAGE_MAP {", "0: 9,", "8: 7", "2 5", "}", "}", track, file}, "map 0:9 8:7 2:5 | disc | track",
       "2: format error: ,\n3: format error: 8\n4: format error: 5\n"},
      {{"CD_TEXT { LANGUAGE_MAP { 0: 9 } LANGUAGE 8 { TITLE \"x\" } }", track, file}, "map 0:9 | disc /8 TITLE=x | track",
       "1: format error: 8\n"},
      // The fields of the disc alone, in a track's block.
      {{track, "CD_TEXT { LANGUAGE 0 {", "TITLE \"Song\"", "GENRE { 0, 1 }", "SIZE_INFO { 1 }", "TOC_INFO1 { 1 }",
        "TOC_INFO2 { 2 }", "DISC_ID \"d\"", "UPC_EAN \"u\"", "} }", file},
       "map | disc | track TITLE=Song DISC_ID=d GENRE{2} TOC_INFO{1} TOC_INFO2{1} UPC_EAN=u SIZE_INFO{1}",
       "4: only allowed in global section: GENRE\n5: only allowed in global section: SIZE_INFO\n"
       "6: only allowed in global section: TOC_INFO1\n7: only allowed in global section: TOC_INFO2\n"},
      {{"CD_TEXT { LANGUAGE 0 { GENRE { 0, 1 } TOC_INFO1 { 1 } TOC_INFO2 { 2 } SIZE_INFO { 1 } } }", track, file},
       "map | disc GENRE{2} TOC_INFO{1} TOC_INFO2{1} SIZE_INFO{1} | track", ""},
      // The format's word is TOC_INFO1.
      {{"CD_TEXT { LANGUAGE 0 { TOC_INFO { 1 } } }", track, file}, "map | disc TOC_INFO{1} | track",
       "1: format error: TOC_INFO\n"},
  };
  for (const auto& c : cases) {
    const auto r = toc(c.lines);
    EXPECT_EQ(r.messages, c.messages) << c.lines[0];
    EXPECT_EQ(cdtext_of(*r.disc), c.cdtext) << c.lines[0];
    EXPECT_EQ(r.disc->track_count(), 1) << c.lines[0];
  }
}

/// The REM entries as "KEY=VALUE" lines, a quoted value in quotes.
std::string rem_text(const std::vector<RemEntry>& rem) {
  std::string text;
  for (const RemEntry& r : rem) text += r.key + "=" + (r.quoted ? "\"" + r.value + "\"" : r.value) + "\n";
  return text;
}

TEST(TocReader, RemCommentsAsTheWriterWritesThemAreRemLines) {
  const struct {
    std::vector<std::string> lines;
    const char* disc;
    const char* track;  // of the one track, when there is one
  } cases[] = {
      {{"// REM DISCID 860B640B", "CD_DA"}, "DISCID=860B640B\n", nullptr},
      {{"CD_DA", "// REM COMMENT \"ExactAudioCopy v0.99pb5\""}, "COMMENT=\"ExactAudioCopy v0.99pb5\"\n", nullptr},
      {{"// REM DATE \"2008\"", "// REM X \"\"", "// REM EMPTY "}, "DATE=\"2008\"\nX=\"\"\nEMPTY=\n", nullptr},
      // Where it stands: the disc before the first track, else the track.
      {{"// REM DATE 1971", "TRACK AUDIO", "// REM DATE 1999", "// REM COMMENT \"a \"b\" c\"",
        "FILE \"a.wav\" 0"},
       "DATE=1971\n", "DATE=1999\nCOMMENT=\"a \"b\" c\"\n"},
      // A quote that opens but does not close is a value's own.
      {{"// REM X \"a", "// REM Y \""}, "X=\"a\nY=\"\n", nullptr},
      // Any other comment stays a comment.
      {{"//REM DATE 1971", " // REM DATE 1971", "// rem DATE 1971", "// REM DATE", "// REM  DATE 1",
        "// REM\tDATE 1", "// REM DATE\t1", "CD_DA // REM DATE 1971", "// Track 1"},
       "", nullptr},
      // Nor inside a block.
      {{"CD_TEXT {", "// REM DATE 1971", "LANGUAGE_MAP { 0:9 }", "}"}, "", nullptr},
  };
  for (const auto& c : cases) {
    const auto r = toc(c.lines);
    EXPECT_EQ(r.messages, "") << c.lines[0];
    EXPECT_EQ(rem_text(r.disc->rem), c.disc) << c.lines[0];
    ASSERT_EQ(r.disc->track_count(), c.track != nullptr ? 1 : 0) << c.lines[0];
    if (c.track != nullptr) {
      EXPECT_EQ(rem_text(r.disc->tracks[0].rem), c.track) << c.lines[0];
    }
  }
  // The line it stands on, and no more than a CUE sheet keeps.
  std::vector<std::string> many(100, "// REM DATE 1971");
  const auto r = toc(many);
  EXPECT_EQ(r.messages, "100: too many REM lines: REM\n");
  ASSERT_EQ(r.disc->rem.size(), 99u);
  EXPECT_EQ(r.disc->rem[98].line, 99);
}

TEST(TocReader, SwapMarksLittleEndianRawAudio) {
  const auto r = toc({"TRACK AUDIO", "FILE \"a.bin\" SWAP #2352 0 1:00:00", "TRACK AUDIO", "FILE \"b.bin\" 0",
                      "TRACK AUDIO", "FILE \"c.bin\" SWAPPED 0"});
  EXPECT_EQ(r.messages, "6: format error: FILE\n");
  EXPECT_EQ(points(*r.disc, 0), "1@a.bin:1");
  EXPECT_TRUE(r.disc->files[0].swap);
  EXPECT_FALSE(r.disc->files[1].swap);
}

TEST(TocReader, DataTracksCountInTheirBlocks) {
  const auto r = toc({"CD_ROM", "TRACK MODE1_RAW", "DATAFILE \"a.bin\" 03:00:00 // 31752000 bytes",
                      "TRACK MODE1", "DATAFILE \"b.iso\" 2048000", "TRACK AUDIO",
                      "FILE \"a.bin\" #31752000 0 03:00:00"});
  EXPECT_EQ(r.messages, "");
  EXPECT_EQ(points(*r.disc, 0), "1@a.bin:0");
  EXPECT_EQ(r.disc->tracks[0].length, 13500);
  EXPECT_EQ(r.disc->tracks[1].length, 1000);
  EXPECT_EQ(points(*r.disc, 2), "1@a.bin:13500");
  EXPECT_EQ(r.disc->files[0].type, "DATAFILE");
  EXPECT_EQ(r.disc->files.size(), 2u);  // a.bin is one file, as DATAFILE and as FILE
}

TEST(TocReader, QuotedStrings) {
  const auto r = toc({"TRACK AUDIO", "TITLE \"http://example.org talk\" // a comment",
                      "PERFORMER \"AC//DC\"", "SONGWRITER \"Jos\\351 Gonz\\341lez\"",
                      "ARRANGER \"say \\\"hi\\\" \\\\ there\"", "COMPOSER  \t\"Two blanks\"",
                      "FILE \"dir\\\\a.wav\" 0", "MESSAGE \"Jos\xc3\xa9\""});
  // Items outside a CD_TEXT block, which cdrdao refuses, are said, and
  // read as language 0 of the track.
  EXPECT_EQ(r.messages,
            "2: only allowed in CD_TEXT: TITLE\n3: only allowed in CD_TEXT: PERFORMER\n"
            "4: only allowed in CD_TEXT: SONGWRITER\n5: only allowed in CD_TEXT: ARRANGER\n"
            "6: only allowed in CD_TEXT: COMPOSER\n8: only allowed in CD_TEXT: MESSAGE\n");
  const CdTextTable* t = &*r.disc->tracks[0].cdtext;
  EXPECT_EQ(*cdtext_get("TITLE", t), "http://example.org talk");
  EXPECT_EQ(*cdtext_get("PERFORMER", t), "AC//DC");
  EXPECT_EQ(*cdtext_get("SONGWRITER", t), "Jos\xc3\xa9 Gonz\xc3\xa1lez");
  EXPECT_EQ(*cdtext_get("ARRANGER", t), "say \"hi\" \\ there");
  EXPECT_EQ(*cdtext_get("COMPOSER", t), "Two blanks");
  EXPECT_EQ(*cdtext_get("MESSAGE", t), "Jos\xc3\xa9");  // UTF-8 text stays as it is
  EXPECT_EQ(points(*r.disc, 0), "1@dir\\a.wav:0");
}

TEST(TocReader, TrackModesAndTrailingWords) {
  const auto r = toc({"TRACK MODE2_FORM_MIX RW_RAW", "TRACK AUDIO RW RAW", "TRACK", "TRACK audio",
                      "TRACK BAD RW X // comment", "track AUDIO"});
  EXPECT_EQ(r.messages,
            "2: format error: TRACK\n4: format error: TRACK\n5: format error: TRACK\n"
            "5: format error: TRACK\n6: warning: unrecognized keyword: track\n");
  ASSERT_EQ(r.disc->track_count(), 5);
  EXPECT_EQ(r.disc->tracks[0].mode, MODE2_FORM_MIX);
  EXPECT_EQ(r.disc->tracks[0].toc.subchannel, "RW_RAW");
  EXPECT_EQ(r.disc->tracks[1].mode, AUDIO);
  EXPECT_EQ(r.disc->tracks[2].mode, AUDIO);
}

TEST(TocReader, Flags) {
  const auto r = toc({"TRACK AUDIO", "COPY any words", "PRE_EMPHASIS", "FOUR_CHANNEL_AUDIO",
                      "NO PRE_EMPHASIS", "TRACK AUDIO", "COPY", "NO COPY", "NO OTHER", "NO",
                      "FOUR_CHANNEL_AUDIO", "TWO_CHANNEL_AUDIO", "NO COPY extra"});
  // A flag is a word alone, as cdrdao reads it: another word is said, and
  // the flag taken.
  EXPECT_EQ(r.messages, "2: format error: COPY\n9: format error: NO\n10: format error: NO\n13: format error: NO\n");
  EXPECT_EQ(r.disc->tracks[0].flags, FLAG_COPY | FLAG_FOUR_CHANNEL_AUDIO);
  EXPECT_EQ(r.disc->tracks[1].flags, 0u);
}

TEST(TocReader, SectionsAndDiscLines) {
  const auto r = toc({"CD_ROM_XA", "CATALOG \"0652637280326\"", "FILE \"a.wav\" 0", "START 0",
                      "PREGAP 0", "INDEX 0", "NO COPY", "COPY", "ISRC \"X\"", "SILENCE 0:01:00",
                      "TRACK MODE1", "CATALOG \"1\"", "CD_DA", "ZERO", "FIFO", "PREGAP 0:02:00 1",
                      "PREGAP", "INDEX", "ISRC", "ISRC  \"Y\""});
  EXPECT_EQ(r.messages,
            "3: not allowed in global section: FILE\n4: not allowed in global section: START\n"
            "5: not allowed in global section: PREGAP\n6: not allowed in global section: INDEX\n"
            "7: not allowed in global section: NO\n8: not allowed in global section: COPY\n"
            "9: not allowed in global section: ISRC\n10: not allowed in global section: SILENCE\n"
            "12: only allowed in global section: CATALOG\n"
            "13: only allowed in global section: CD_DA\n14: format error: ZERO\n"
            "15: warning: unimplemented keyword: FIFO\n16: format error: PREGAP\n"
            "17: format error: PREGAP\n18: format error: INDEX\n19: format error: ISRC\n"
            "20: not allowed after PREGAP: ISRC\n"
            // PREGAP with no data after it.
            "16: index point past the end of the track: PREGAP\n");
  EXPECT_EQ(r.disc->mode, CD_ROM_XA);
  EXPECT_EQ(r.disc->catalog, "0652637280326");
  const Track& t = r.disc->tracks[0];
  EXPECT_EQ(t.mode, MODE1);
  EXPECT_EQ(t.pregap, 0);  // with nothing after it, the PREGAP's silence is the track
  EXPECT_EQ(t.toc.silence, 150);
  EXPECT_EQ(t.isrc, "Y");  // blanks before the quote are no part of it
  EXPECT_EQ(t.flags, 0u);
}

TEST(TocReader, CdTextBlocks) {
  const auto r = toc({"CD_TEXT {", "  LANGUAGE_MAP {", "    0: 9", "    1 : EN", "  }",
                      "  LANGUAGE 0 {", "    TITLE \"First\"", "    PERFORMER \"\"",
                      "    SIZE_INFO { 1,  1, 10,  0, 12,", "                0,  3, 28 }",
                      "    GENRE { 0,  0,  0}", "  }", "  LANGUAGE 1 {", "    TITLE \"Second\"", "  }",
                      "}", "TRACK AUDIO", "CD_TEXT { LANGUAGE 0 { TITLE \"One\" } LANGUAGE 1 { TITLE \"Un\" } }",
                      "CD_TEXT {", "  LANGUAGE 0 {", "    TITLE \"Song // kept\"", "    ISRC \"US-XX1-98-01234\"",
                      "    SONGWRITER \"\"", "    TOC_INFO1 { 1 }", "    NOTES \"x\"", "  }", "}",
                      "FILE \"a.wav\" 0"});
  // A track holds one CD_TEXT block; a second is said, and read.
  // A track holds none of the disc's own fields (TOC_INFO1); said, and read.
  EXPECT_EQ(r.messages,
            "19: not allowed after CD_TEXT: CD_TEXT\n24: only allowed in global section: TOC_INFO1\n"
            "25: warning: unrecognized keyword: NOTES\n");
  ASSERT_EQ(r.disc->language_map.size(), 2u);
  EXPECT_EQ(r.disc->language_map[1].code, "EN");
  EXPECT_EQ(*cdtext_get("TITLE", &*r.disc->cdtext), "First");
  EXPECT_EQ(cdtext_get("PERFORMER", &*r.disc->cdtext), nullptr);
  const CdTextEntry& size = r.disc->cdtext->entries[12];
  EXPECT_TRUE(size.binary);
  EXPECT_EQ(*size.value, std::string("\x01\x01\x0a\x00\x0c\x00\x03\x1c", 8));
  EXPECT_EQ(cdtext_get("GENRE", &*r.disc->cdtext), nullptr);  // binary, not text
  ASSERT_EQ(r.disc->languages.size(), 1u);
  EXPECT_EQ(*cdtext_get("TITLE", &r.disc->languages[0].table), "Second");
  const Track& t = r.disc->tracks[0];
  EXPECT_EQ(*cdtext_get("TITLE", &*t.cdtext), "Song // kept");  // the later block wins
  EXPECT_EQ(*cdtext_get("TITLE", &t.languages[0].table), "Un");
  // The CD-TEXT ISRC is an entry of its own; the track's code is not touched.
  EXPECT_EQ(*cdtext_get("ISRC", &*t.cdtext), "US-XX1-98-01234");
  EXPECT_FALSE(t.isrc);
  EXPECT_TRUE(t.cdtext->entries[8].binary);
  EXPECT_EQ(points(*r.disc, 0), "1@a.wav:0");
}

TEST(TocReader, EncodingsOfLanguageBlocks) {
  const auto r = toc({"CD_TEXT {", "LANGUAGE_MAP { 0: 9 1: 105 }", "LANGUAGE 0 { ENCODING_ISO_8859_1 TITLE \"Caf\\351\" }",
                      "LANGUAGE 1 {", "ENCODING_MS_JIS", "TITLE \"\\223\\372\\226\\173\"", "}", "}"});
  EXPECT_EQ(r.messages, "");
  EXPECT_EQ(*cdtext_get("TITLE", &*r.disc->cdtext), "Caf\xc3\xa9");
  EXPECT_EQ(*cdtext_get("TITLE", &r.disc->languages[0].table), "\xe6\x97\xa5\xe6\x9c\xac");  // 日本
  EXPECT_EQ(r.disc->language_map[1].encoding, "MS_JIS");
}

TEST(TocReader, UnclosedBlockIsSaid) {
  const auto r = toc({"CD_TEXT {", "LANGUAGE 0 {", "TITLE \"x\""});
  EXPECT_EQ(r.messages, "3: format error: CD_TEXT\n");
  EXPECT_EQ(*cdtext_get("TITLE", &*r.disc->cdtext), "x");
}

TEST(TocReader, NoTrackKeepsEverythingOnTheDisc) {
  const auto r = toc({"TITLE \"Album\"", "GENRE \"Rock\""});
  EXPECT_EQ(r.disc->track_count(), 0);
  EXPECT_EQ(*cdtext_get("GENRE", &*r.disc->cdtext), "Rock");
}

TEST(TocReader, CapacityIsNeverExceeded) {
  // Past a disc's 99 tracks, up to the reader's bound.
  const int n = READ_TRACKS;
  std::vector<std::string> lines;
  for (int i = 0; i < n; ++i) lines.push_back("TRACK AUDIO");
  lines.push_back("TRACK MODE1");  // line n + 1
  lines.push_back("FILE \"last.wav\" 0:00:02 0:10:00");
  for (int i = 0; i < 98; ++i) lines.push_back("FILE \"last.wav\" 0:10:02 0:10:00");
  lines.push_back("FILE \"over.wav\" 0:00:03 0:20:00");
  lines.push_back("CD_TEXT { LANGUAGE 0 { TITLE \"x\" } }");
  const auto r = toc(lines);
  // The lines of the track past the last are left out whole.
  EXPECT_EQ(r.messages, std::to_string(n + 1) + ": too many tracks: TRACK\n");
  EXPECT_EQ(r.disc->track_count(), n);
  const Track& last = r.disc->tracks[n - 1];
  EXPECT_EQ(last.mode, AUDIO);
  EXPECT_EQ(points(*r.disc, n - 1), "");
  EXPECT_FALSE(last.cdtext);
}

}  // namespace
}  // namespace sheet

namespace sheet {
namespace {

TEST(TocReader, TooManyIndexPointsAreSaidOnceAtTheirLines) {
  // A track holds 999 points, INDEX 00 (a pregap in its file, from START)
  // and INDEX 01 among them; each one past them is said at its own line,
  // and nothing at the next TRACK line.
  const struct {
    bool start;
    int index_lines;
    const char* messages;
  } cases[] = {
      {false, 998, ""},
      {false, 999, "1001: too many index points: INDEX\n"},
      {false, 1000, "1001: too many index points: INDEX\n1002: too many index points: INDEX\n"},
      {true, 997, ""},
      {true, 998, "1001: too many index points: INDEX\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines = {"TRACK AUDIO", "FILE \"a.wav\" 0 20:00:00"};
    if (c.start) lines.push_back("START 00:01:00");
    for (int i = 1; i <= c.index_lines; ++i) {
      char line[32];
      std::snprintf(line, sizeof line, "INDEX %02d:%02d:%02d", i / 4500, i / 75 % 60, i % 75);
      lines.push_back(line);
    }
    lines.push_back("TRACK AUDIO");
    lines.push_back("FILE \"a.wav\" 20:00:00");
    const auto r = toc(lines);
    EXPECT_EQ(r.messages, c.messages) << c.start << " " << c.index_lines;
    ASSERT_EQ(r.disc->track_count(), 2);
    EXPECT_EQ(r.disc->tracks[0].indexes.size(), std::min<std::size_t>(999, c.index_lines + 1 + c.start))
        << c.start << " " << c.index_lines;
    EXPECT_EQ(r.disc->tracks[1].indexes.size(), 1u);
  }
}

TEST(TocReader, EscapedUtf8IsReadAsUtf8WhereNoBlockSaysOtherwise) {
  const auto plain = test::read_lines(FORMAT_TOC, {"CD_DA", "TRACK AUDIO", "TITLE \"\\346\\227\\245 Caf\\303\\251\"",
                                                   "PERFORMER \"Caf\\351\"", "FILE \"a.wav\" 0"});
  EXPECT_EQ(*cdtext_get("TITLE", &*plain.disc->tracks[0].cdtext), "\xe6\x97\xa5 Caf\xc3\xa9");
  EXPECT_EQ(*cdtext_get("PERFORMER", &*plain.disc->tracks[0].cdtext), "Caf\xc3\xa9");  // no UTF-8: ISO-8859-1
  // A block that names ISO-8859-1 is taken at its word.
  const auto latin = test::read_lines(
      FORMAT_TOC, {"CD_TEXT { LANGUAGE_MAP { 0: 9 } LANGUAGE 0 { ENCODING_ISO_8859_1 TITLE \"\\303\\251\" } }"});
  EXPECT_EQ(*cdtext_get("TITLE", &*latin.disc->cdtext), "\xc3\x83\xc2\xa9");
}

}  // namespace
}  // namespace sheet
