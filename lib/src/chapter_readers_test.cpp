/*
 * Feeds short chapter texts through test::read_text and compares the tracks and the messages that
 * come out. Most tests print the disc with the helper below, so one string shows the order, starts
 * and titles together. The messages carry line numbers, so adding or removing a line in an input
 * means counting them again. The last test goes the other way first: it writes a chapter list in
 * each format and reads the result back.
 */
#include "chapter_readers.hpp"

#include <gtest/gtest.h>

#include "sheet/chapters.hpp"
#include "test_support.hpp"

namespace sheet {
namespace {

/// The disc's tracks as "START TITLE | ..." (frames; "-" for no title).
std::string tracks(const Disc& disc) {
  std::string text;
  for (const auto& t : disc.tracks) {
    if (!text.empty()) text += " | ";
    // cdtext_get takes a null table and returns null, so a track without CD-TEXT needs no branch
    // of its own. An empty title prints nothing after the space, unlike the "-" of a missing one.
    const std::string* title = cdtext_get("TITLE", t.cdtext ? &*t.cdtext : nullptr);
    text += std::to_string(t.indexes.at(0).position) + " " + (title ? *title : "-");
  }
  return text;
}

TEST(ChapterReaders, TellsTheFormatsByTheirFirstBytes) {
  struct Case {
    const char* head;
    SheetFormat format;
  } cases[] = {
      {";FFMETADATA1\ntitle=x\n", FORMAT_FFMETADATA},
      {"\xEF\xBB\xBF\n\n;FFMETADATA1\n", FORMAT_FFMETADATA},
      {"CHAPTER01=00:00:00.000\n", FORMAT_OGM},
      {"CHAPTER=00:00:00.000\n", FORMAT_UNKNOWN},
      {"CHAPTERS\n", FORMAT_UNKNOWN},
      {"<?xml version=\"1.0\"?>\n<!DOCTYPE Chapters SYSTEM \"matroskachapters.dtd\">\n<Chapters>", FORMAT_MKVXML},
      {"<?xml version=\"1.0\"?><Tags>", FORMAT_UNKNOWN},
      {"FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\n", FORMAT_UNKNOWN},
      {"", FORMAT_UNKNOWN},
  };
  // The near misses matter most here: "CHAPTER=" has no digits, "CHAPTERS" has no '=', and the
  // <Tags> document is XML without a Chapters element.
  for (const auto& c : cases) EXPECT_EQ(format_from_content(c.head), c.format) << c.head;
}

TEST(ChapterReaders, FfmetadataWithItsEscapesTimeBasesAndSections) {
  const auto r = test::read_text(FORMAT_FFMETADATA,
                                 ";FFMETADATA1\n"
                                 "title=Book \\= One\\; \\#1\n"
                                 "artist=Reader\n"
                                 "album_artist=The Reader\n"
                                 "; a comment\n"
                                 "[STREAM]\ntitle=not the book's\n"
                                 "[CHAPTER]\nTIMEBASE=1/1000\nSTART=60000\nEND=90000\ntitle=Second\n"
                                 "[CHAPTER]\nTIMEBASE=1/75\nSTART=0\nEND=4500\ntitle=Two\\\nlines\\\\\n"
                                 "[CHAPTER]\nSTART=90013333333\ntitle=Default time base\n"
                                 "[CHAPTER]\nTIMEBASE=1:75\nSTART=x\n"
                                 "no equals sign\n");
  // The sections are out of order in the input and come back sorted. 60000 at 1/1000 is 60 s or
  // 4500 frames, and 90013333333 in the default nanoseconds is just under 6751 and rounds up to
  // it.
  EXPECT_EQ(tracks(*r.disc), "0 Two\nlines\\ | 4500 Second | 6751 Default time base");
  // The title in the [STREAM] section must not replace the one before it.
  EXPECT_EQ(*cdtext_get("TITLE", &*r.disc->cdtext), "Book = One; #1");
  EXPECT_EQ(*cdtext_get("PERFORMER", &*r.disc->cdtext), "The Reader");
  EXPECT_EQ(r.disc->files.size(), 1u);
  EXPECT_EQ(r.messages,
            "23: format error: TIMEBASE\n24: format error: START\n25: warning: line without '=': no equals sign\n"
            "22: chapter without START: [CHAPTER]\n");
}

TEST(ChapterReaders, FfmetadataKeepsTheLastChaptersEnd) {
  // The last chapter's END is the last track's length, in the chapter's
  // own time base; the others' ENDs are where the next chapters begin.
  const std::string head = ";FFMETADATA1\n[CHAPTER]\nTIMEBASE=1/75\nSTART=0\nEND=2250\n";
  const struct {
    const char* last;
    frames length;
    const char* messages;
  } cases[] = {
      {"[CHAPTER]\nTIMEBASE=1/75\nSTART=2250\nEND=7500\n", 5250, ""},
      {"[CHAPTER]\nTIMEBASE=1/1000\nSTART=30000\nEND=100000\n", 5250, ""},
      {"[CHAPTER]\nSTART=30000000000\nEND=100000000000\n", 5250, ""},  // FFmpeg's nanoseconds
      {"[CHAPTER]\nEND=100000000000\nSTART=30000000000\n", 5250, ""},    // in either order
      {"[CHAPTER]\nTIMEBASE=1/75\nSTART=2250\n", 0, ""},
      {"[CHAPTER]\nTIMEBASE=1/75\nSTART=2250\nEND=2250\n", 0, ""},
      {"[CHAPTER]\nTIMEBASE=1/75\nSTART=2250\nEND=1000\n",
       0, "6: warning: the chapter ends before it begins: its end is not read: END\n"},
      {"[CHAPTER]\nTIMEBASE=1/75\nSTART=2250\nEND=x\n", 0, "9: format error: END\n"},
      {"[CHAPTER]\nTIMEBASE=1/1\nSTART=30\nEND=99999999999\n", 0, "9: time out of range: END\n"},
  };
  // The three time bases describe the same end: 100000 / 1000 s and 100000000000 ns are both 100
  // s, or 7500 frames, and 7500 - 2250 = 5250. An END equal to the START gives length 0 without a
  // message.
  for (const auto& c : cases) {
    const auto r = test::read_text(FORMAT_FFMETADATA, head + c.last);
    ASSERT_EQ(r.disc->tracks.size(), 2u) << c.last;
    // The first chapter has an END too, but only the last track takes a length from the file.
    EXPECT_EQ(r.disc->tracks[0].length, 0) << c.last;
    EXPECT_EQ(r.disc->tracks[1].length, c.length) << c.last;
    EXPECT_EQ(r.messages, c.messages) << c.last;
  }
  // Chapters out of order: the END of the one that begins last counts.
  const auto r = test::read_text(FORMAT_FFMETADATA, ";FFMETADATA1\n[CHAPTER]\nTIMEBASE=1/75\nSTART=2250\nEND=7500\n"
                                                    "[CHAPTER]\nTIMEBASE=1/75\nSTART=0\nEND=2250\n");
  ASSERT_EQ(r.disc->tracks.size(), 2u);
  // After sorting, the chapter written first is the last track, and 7500 - 2250 is its length.
  EXPECT_EQ(r.disc->tracks[1].length, 5250);
  EXPECT_EQ(r.disc->tracks[0].length, 0);
}

// An escaped line end goes on to the next line even where that line is
// empty, as FFmpeg reads it: the value ends there, and the chapters after
// it are read.
TEST(ChapterReaders, FfmetadataValueGoesOnAcrossAnEmptyLine) {
  const auto r = test::read_text(FORMAT_FFMETADATA,
                                 ";FFMETADATA1\n[CHAPTER]\nTIMEBASE=1/75\nSTART=0\nEND=75\ntitle=One\\\n\n"
                                 "[CHAPTER]\nTIMEBASE=1/75\nSTART=75\nEND=150\ntitle=Two\n");
  // If the empty line were skipped, the value would stay open and take in "[CHAPTER]", and the
  // second track would be lost.
  EXPECT_EQ(tracks(*r.disc), "0 One\n | 75 Two");
  EXPECT_EQ(r.messages, "");
}

TEST(ChapterReaders, OgmChapters) {
  const auto r = test::read_text(FORMAT_OGM,
                                 "CHAPTER01=00:00:00.000\nCHAPTER01NAME=One\r\n"
                                 "CHAPTER02=01:00:00.013\nCHAPTER02NAME=Two = 2\n"
                                 "CHAPTER03=00:01:00\n"  // no name, no fraction
                                 "CHAPTER04=00:61:00.000\nCHAPTER04NAME=lost\n"
                                 "garbage\n");
  // 3600.013 s * 75 is 270000.975, rounded to 270001. The third chapter starts at 60 s, so it
  // sorts before the second, and the title "Two = 2" shows that only the first '=' splits a line.
  EXPECT_EQ(tracks(*r.disc), "0 One | 4500 - | 270001 Two = 2");
  EXPECT_EQ(r.messages,
            "6: format error: CHAPTER04\n7: warning: a name without its chapter's time: CHAPTER04NAME\n"
            "8: warning: not a chapter line: garbage\n");
}

TEST(ChapterReaders, MatroskaXml) {
  const auto r = test::read_text(FORMAT_MKVXML,
                                 "<?xml version=\"1.0\"?>\n<Chapters>\n<EditionEntry>\n"
                                 "<ChapterAtom><ChapterTimeStart>00:00:10.5</ChapterTimeStart>\n"
                                 "<ChapterDisplay><ChapterString>&lt;Two&gt; &amp; more</ChapterString></ChapterDisplay>\n"
                                 "<ChapterAtom><ChapterTimeStart>00:00:11</ChapterTimeStart></ChapterAtom>\n"
                                 "</ChapterAtom>\n"
                                 "<ChapterAtom><ChapterTimeStart>00:00:00.000000000</ChapterTimeStart>\n"
                                 "<ChapterDisplay><ChapterString>One</ChapterString></ChapterDisplay>\n"
                                 "<ChapterDisplay><ChapterString>Eins</ChapterString></ChapterDisplay></ChapterAtom>\n"
                                 "<ChapterAtom><ChapterTimeStart>soon</ChapterTimeStart></ChapterAtom>\n"
                                 "<ChapterAtom></ChapterAtom>\n"
                                 "</EditionEntry>\n<EditionEntry/>\n</Chapters>\n");
  // 10.5 s * 75 is 787.5, which rounds to 788. The nested chapter at 11 s is no track, and "One"
  // is taken from the first of two displays.
  EXPECT_EQ(tracks(*r.disc), "0 One | 788 <Two> & more");
  // The edition warning comes first although it has the highest line, because the editions are
  // checked before the chapters are read.
  EXPECT_EQ(r.messages,
            "14: warning: only the first edition is read: EditionEntry\n"
            "6: warning: nested chapters are not read: ChapterAtom\n"
            "11: format error: ChapterTimeStart\n12: chapter without ChapterTimeStart: ChapterTimeStart\n");
  const auto broken = test::read_text(FORMAT_MKVXML, "<Chapters>\n<EditionEntry>\n<ChapterAtom>\n</Chapters>\n");
  EXPECT_EQ(broken.disc->track_count(), 0);
  // Read from memory as from a file: a chapter file of no chapters says so.
  EXPECT_EQ(broken.messages, "4: Start-end tags mismatch: XML\nwarning: no tracks\n");
}

TEST(ChapterReaders, WhatTheWritersWriteReadsBack) {
  ChapterList list;
  list.title = "A = B";
  // The titles hold the characters that the formats escape, and the third is empty, to show that
  // it isn't read back as missing. The start at frame 1 tests the rounding: a time cut to the
  // millisecond is off by less than 0.075 of a frame and comes back to the same frame.
  list.chapters = {{0, 1, "Opening = \\ ; # & <x> \"q\"", 1},
                   {1, 270001, "Bj\xc3\xb6rk", 2},
                   {270001, 280000, "", 3},
                   {280000, 999999, "Last", 4}};
  for (SheetFormat format : {FORMAT_FFMETADATA, FORMAT_MKVXML, FORMAT_OGM}) {
    const auto r = test::read_text(format, chapters_text(list, format));
    EXPECT_EQ(tracks(*r.disc), "0 Opening = \\ ; # & <x> \"q\" | 1 Bj\xc3\xb6rk | 270001  | 280000 Last") << format;
    EXPECT_EQ(r.messages, "") << format;
  }
}

}  // namespace
}  // namespace sheet
