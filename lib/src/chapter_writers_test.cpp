/*
 * Pins the exact text and reported losses of the chapter writers. One shared list, book(), goes
 * through chapters_text for each format but Matroska's in a table of expected outputs. Matroska's
 * XML is parsed again instead, so its times and titles are compared as a reader sees them. The
 * last test covers rounding and chapter numbers past two digits.
 */
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "sheet/chapters.hpp"

namespace sheet {
namespace {

/// Three chapters past an hour, with the characters each format must
/// escape or cannot hold.
ChapterList book() {
  // Frame 270001 is one hour and one frame, so the hours field appears and the fraction .01333...
  // shows each format's precision. The titles bring markup, a line feed and a tab, one to a
  // chapter.
  ChapterList list;
  list.title = "Book = One; #1";
  list.artist = "A\\B";
  list.chapters = {{0, 4500, "Intro & <Outro>", 1},
                   {4500, 270001, "Part 2\nnext", 2},
                   {270001, 270076, "Tab\there", 3}};
  return list;
}

TEST(ChapterWriters, EachFormatAsItsReadersTakeIt) {
  struct Case {
    SheetFormat format;
    const char* text;
    const char* losses;
  } cases[] = {
      {FORMAT_FFMETADATA,
       ";FFMETADATA1\ntitle=Book \\= One\\; \\#1\nartist=A\\\\B\n"
       "\n[CHAPTER]\nTIMEBASE=1/75\nSTART=0\nEND=4500\ntitle=Intro & <Outro>\n"
       "\n[CHAPTER]\nTIMEBASE=1/75\nSTART=4500\nEND=270001\ntitle=Part 2\\\nnext\n"
       "\n[CHAPTER]\nTIMEBASE=1/75\nSTART=270001\nEND=270076\ntitle=Tab\there\n",
       ""},
      {FORMAT_OGM,
       "CHAPTER01=00:00:00.000\nCHAPTER01NAME=Intro & <Outro>\n"
       "CHAPTER02=00:01:00.000\nCHAPTER02NAME=Part 2 next\n"
       "CHAPTER03=01:00:00.013\nCHAPTER03NAME=Tab\there\n",
       "track 2: a line end in the title is written as a blank\n"},
      {FORMAT_PODCAST,
       "{\n  \"version\": \"1.2.0\",\n  \"title\": \"Book = One; #1\",\n  \"author\": \"A\\\\B\",\n  \"chapters\": [\n"
       "    {\"startTime\": 0, \"title\": \"Intro & <Outro>\"},\n"
       "    {\"startTime\": 60, \"title\": \"Part 2\\u000anext\"},\n"
       "    {\"startTime\": 3600.013, \"title\": \"Tab\\u0009here\"}\n  ]\n}\n",
       ""},
      {FORMAT_AUDACITY,
       "0.000000\t60.000000\tIntro & <Outro>\n60.000000\t3600.013333\tPart 2 next\n"
       "3600.013333\t3601.013333\tTab here\n",
       "track 2: a line end or tab in the title is written as a blank\n"
       "track 3: a line end or tab in the title is written as a blank\n"},
      {FORMAT_TIMESTAMPS, "0:00 Intro & <Outro>\n1:00 Part 2 next\n1:00:00 Tab\there\n",
       "track 2: a line end in the title is written as a blank\n"},
  };
  for (const auto& c : cases) {
    // A new list for each format, or the notes of one would turn up in the next.
    Losses losses;
    EXPECT_EQ(chapters_text(book(), c.format, &losses), c.text) << c.format;
    std::string said;
    for (const auto& l : losses) said += l + "\n";
    EXPECT_EQ(said, c.losses) << c.format;
  }
}

TEST(ChapterWriters, MatroskaXmlIsXmlWithTheExactTimes) {
  auto list = book();
  list.chapters.back().end.reset();  // an open end is left out
  // "&amp;" is literal title text and must come back as those five characters, not as '&'. The
  // control character becomes a blank, and the byte 0xFF, which is never valid UTF-8, becomes
  // U+FFFD (EF BF BD).
  list.chapters[0].title = "a\x01<b>&amp;\xff";
  const std::string text = chapters_text(list, FORMAT_MKVXML);
  // rfind with position 0 can match only at the start, so this tests the prefix, indentation
  // included.
  EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Chapters>\n  <EditionEntry>\n    <ChapterAtom>\n", 0),
            0u)
      << text;
  pugi::xml_document doc;
  // Stops the test here on a parse error, since the loop below reads from the parsed document.
  ASSERT_TRUE(doc.load_string(text.c_str()));
  std::vector<std::string> got;
  for (auto atom : doc.child("Chapters").child("EditionEntry").children("ChapterAtom")) {
    // child_value gives an empty string for a missing element, so the open end of the last chapter
    // shows as nothing after the '-'.
    got.push_back(std::string(atom.child_value("ChapterTimeStart")) + "-" + atom.child_value("ChapterTimeEnd") + " " +
                  atom.child("ChapterDisplay").child_value("ChapterString") + " " +
                  atom.child("ChapterDisplay").child_value("ChapterLanguage"));
  }
  EXPECT_EQ(got, (std::vector<std::string>{"00:00:00.000000000-00:01:00.000000000 a <b>&amp;\xEF\xBF\xBD und",
                                           "00:01:00.000000000-01:00:00.013333333 Part 2\nnext und",
                                           "01:00:00.013333333- Tab\there und"}));
}

TEST(ChapterWriters, TimesRoundToTheNearestUnit) {
  // 1 frame is 13.333 ms; 2 frames 26.667 ms; 3 frames 40 ms.
  ChapterList list;
  // The three starts cover rounding down (13.333 to 13), rounding up (26.667 to 27) and an exact
  // value (40), which the podcast format shortens to 0.04.
  list.chapters = {{1, 2, "", 1}, {2, 3, "", 2}, {3, std::nullopt, "", 3}};
  EXPECT_EQ(chapters_text(list, FORMAT_OGM),
            "CHAPTER01=00:00:00.013\nCHAPTER01NAME=\nCHAPTER02=00:00:00.027\nCHAPTER02NAME=\n"
            "CHAPTER03=00:00:00.040\nCHAPTER03NAME=\n");
  EXPECT_NE(chapters_text(list, FORMAT_MKVXML).find("00:00:00.026666667"), std::string::npos);
  EXPECT_NE(chapters_text(list, FORMAT_PODCAST).find("{\"startTime\": 0.04, \"title\": \"\"}"), std::string::npos);
  // Past a hundred chapters the number grows.
  list.chapters.assign(100, Chapter{0, 0, "x", 1});
  // The leading line feed makes the match begin at a line start, and the name line must carry the
  // same three-digit number.
  EXPECT_NE(chapters_text(list, FORMAT_OGM).find("\nCHAPTER100=00:00:00.000\nCHAPTER100NAME=x\n"), std::string::npos);
}

}  // namespace
}  // namespace sheet
