/*
 * Checks the text that toc_text writes for a Disc, and the list of losses it fills with a sentence
 * for what the text cannot carry. A Disc comes either from fields set by hand around
 * test::add_track, or from a CUE sheet or TOC file read by test::read_text or test::read_lines;
 * two tests also read the written text back to compare its CD-TEXT. Expected times are
 * minutes:seconds:frames with 75 frames to a second, so 4500 frames are 01:00:00 and 150 are
 * 00:02:00. Losses are compared as whole lists, so a changed wording fails here as much as a
 * changed line of text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "sheet/toc.hpp"
#include "test_support.hpp"

namespace sheet {
namespace {

// Calls the writer without a losses list, for tests that look at the text alone. Whatever is
// dropped then goes unreported, as the SCMS flag does in CdTextBlocks.
std::string toc_of(const Disc& disc) {
  return toc_text(disc);
}

// With no tracks the text is the header alone. CATALOG goes before the mode line.
TEST(TocWriter, EmptyDiscIsItsMode) {
  auto disc = std::make_unique<Disc>();
  EXPECT_EQ(toc_of(*disc), "CD_DA\n");
  disc->mode = CD_ROM_XA;
  disc->catalog = "0652637280326";
  EXPECT_EQ(toc_of(*disc), "CATALOG \"0652637280326\"\nCD_ROM_XA\n");
}

// A value of the wrong form is dropped whole, neither trimmed nor put right: lower case and
// hyphens fail. An ISRC is two letters, three letters or digits, then seven digits. So RC1 in
// USRC17607839 passes, while G1AYE6900420 fails for the digit in its country code. Twelve zeros
// pass although they hold no letters.
TEST(TocWriter, CatalogsAndIsrcsOfAnotherFormAreLeftOut) {
  const struct {
    const char* catalog;
    const char* isrc;
    // The two are judged apart, so one line can be kept while the other is dropped. 1234567890123
    // is kept although its last digit would have to be 8 as a check digit: the form alone is
    // tested.
    bool catalog_kept, isrc_kept;
  } cases[] = {
      {"0652637280326", "USRC17607839", true, true},
      {"0000000000000", "000000000000", true, true},  // the placeholders disc writers take
      {"123", "GBAYE690042", false, false},
      {"06526372803260", "GBAYE69004200", false, false},
      {"065263728032a", "gbaye6900420", false, false},
      {"0652637 280326", "GB-AYE-69-00420", false, false},
      {"", "G1AYE6900420", false, false},
      {"1234567890123", "GBA-E6900420", true, false},
      {"１２３", "GBAYE690042Z", false, false},
  };
  for (const auto& c : cases) {
    auto disc = std::make_unique<Disc>();
    disc->catalog = c.catalog;
    test::add_track(*disc, {0}, "a.wav").isrc = c.isrc;
    Losses losses;
    const std::string text = toc_text(*disc, &losses);
    const std::string catalog = "CATALOG \"" + std::string(c.catalog) + "\"\n";
    const std::string isrc = "ISRC \"" + std::string(c.isrc) + "\"\n";
    EXPECT_EQ(text, (c.catalog_kept ? catalog : "") + "CD_DA\n\nTRACK AUDIO\n" + (c.isrc_kept ? isrc : "") +
                        "FILE \"a.wav\" 00:00:00 00:00:00\n")
        << c.catalog << " " << c.isrc;
    // The catalog's loss comes before the track's, and comparing the whole lists holds the writer
    // to that order.
    Losses expected;
    if (!c.catalog_kept) expected.push_back("CATALOG \"" + std::string(c.catalog) + "\" is not 13 digits; it is not written");
    if (!c.isrc_kept) {
      expected.push_back("track 1: ISRC \"" + std::string(c.isrc) + "\" is not of the form CCOOOYYSSSSS; it is not written");
    }
    EXPECT_EQ(losses, expected) << c.catalog << " " << c.isrc;
  }
}

// The first value met wins, looking at the disc itself and then at the tracks in order. With Rock,
// Jazz, Rock on three tracks the first Rock becomes the disc's, Jazz is dropped because the disc
// now has another, and the last Rock is reported as the same. Each of the three gives its own
// sentence.
TEST(TocWriter, FieldsOfTheDiscAloneGoFromTheTracksToTheDisc) {
  const struct {
    const char* what;
    const char* disc_genre;  // null for none
    std::vector<const char*> genres;  // of each track, null for none
    const char* written;  // the disc's GENRE, null for none
    Losses losses;
  } cases[] = {
      {"one track's", nullptr, {nullptr, "Ambient"}, "Ambient",
       {"track 2: GENRE is a field of the disc alone; it is written as the disc's"}},
      {"the first track's", nullptr, {"Rock", "Jazz", "Rock"}, "Rock",
       {"track 1: GENRE is a field of the disc alone; it is written as the disc's",
        "track 2: GENRE is a field of the disc alone, which has another; it is not written",
        "track 3: GENRE is a field of the disc alone, which has the same; it is not written again"}},
      {"the disc's own", "Pop", {"Pop", "Jazz"}, "Pop",
       {"track 1: GENRE is a field of the disc alone, which has the same; it is not written again",
        "track 2: GENRE is a field of the disc alone, which has another; it is not written"}},
      {"none", nullptr, {nullptr}, nullptr, {}},
  };
  for (const auto& c : cases) {
    auto disc = std::make_unique<Disc>();
    if (c.disc_genre != nullptr) {
      disc->cdtext = cdtext_create();
      cdtext_set("GENRE", c.disc_genre, &*disc->cdtext);
    }
    frames start = 0;  // the tracks in order, a minute apart
    for (const char* genre : c.genres) {
      Track& t = test::add_track(*disc, {start}, "a.wav");
      start += 4500;
      t.cdtext = cdtext_create();
      // The title makes the writer bring the CD_TEXT blocks even in the case with no genre, so the
      // header expected below has one shape for all the cases.
      cdtext_set("TITLE", "t", &*t.cdtext);
      if (genre != nullptr) cdtext_set("GENRE", genre, &*t.cdtext);
    }
    Losses losses;
    const std::string text = toc_text(*disc, &losses);
    const std::string genre = c.written != nullptr ? "GENRE \"" + std::string(c.written) + "\"\n" : "";
    // The search matches the newline of the blank line before the first TRACK, so the part cut out
    // still ends with the newline after the header's last brace.
    EXPECT_EQ(text.substr(0, text.find("\nTRACK")), "CD_DA\nCD_TEXT {\nLANGUAGE_MAP {\n0:9\n}\nLANGUAGE 0 {\n" + genre + "}\n}\n")
        << c.what;
    // No track keeps one.
    EXPECT_EQ(text.find("GENRE", text.find("\nTRACK")), std::string::npos) << c.what << "\n" << text;
    EXPECT_EQ(losses, c.losses) << c.what;
  }
  // Every such field, binary or text, in each language; the others stay
  // with the track.
  auto disc = std::make_unique<Disc>();
  Track& t = test::add_track(*disc, {0}, "a.wav");
  t.cdtext = cdtext_create();
  // The text calls this field TOC_INFO1, but the loss names it TOC_INFO, as the table does.
  cdtext_set("TOC_INFO", "i", &*t.cdtext);
  cdtext_set("TOC_INFO2", "j", &*t.cdtext);
  // The field that does not move: UPC_EAN stays in the track's block and brings no loss.
  cdtext_set("UPC_EAN", "u", &*t.cdtext);
  cdtext_set_binary("SIZE_INFO", std::string("\x01\x02", 2), &*t.cdtext);
  t.languages.push_back({1, cdtext_create()});
  // The disc has no table for language 1, so moving this field up has to open a LANGUAGE 1 block
  // for the disc. The track's own LANGUAGE 1 block is still written, now empty.
  cdtext_set("GENRE", "Genre", &t.languages[0].table);
  disc->language_map = {{0, "9", ""}, {1, "15", ""}};
  Losses losses;
  EXPECT_EQ(toc_text(*disc, &losses),
            "CD_DA\nCD_TEXT {\nLANGUAGE_MAP {\n0:9\n1:15\n}\n"
            "LANGUAGE 0 {\nTOC_INFO1 \"i\"\nTOC_INFO2 \"j\"\nSIZE_INFO { 1, 2 }\n}\nLANGUAGE 1 {\nGENRE \"Genre\"\n}\n}\n"
            "\nTRACK AUDIO\nCD_TEXT {\nLANGUAGE 0 {\nUPC_EAN \"u\"\n}\nLANGUAGE 1 {\n}\n}\n"
            "FILE \"a.wav\" 00:00:00 00:00:00\n");
  // Each is the disc's now, which the sheet read back says: a loss.
  const std::string moved = " is a field of the disc alone; it is written as the disc's";
  EXPECT_EQ(losses, (Losses{"track 1: TOC_INFO" + moved, "track 1: TOC_INFO2" + moved, "track 1: SIZE_INFO" + moved,
                            "track 1: GENRE" + moved}));
}

// A track's length is the distance from its first point to the next track's first point in the
// same file: 13500 - 0 gives 03:00:00. The last track has nothing after it, and its length of
// 00:00:00 stands for the rest of the file. START is counted from the track's own beginning, so
// 13650 - 13500 gives 00:02:00 rather than 03:02:00.
TEST(TocWriter, TwoTracksInOneFile) {
  auto disc = std::make_unique<Disc>();
  test::add_track(*disc, {0}, "a.wav").flags = FLAG_COPY;
  test::add_track(*disc, {13500, 13650});
  EXPECT_EQ(toc_of(*disc),
            "CD_DA\n"
            "\n"
            "TRACK AUDIO\n"
            "COPY\n"
            "FILE \"a.wav\" 00:00:00 03:00:00\n"
            "\n"
            "TRACK AUDIO\n"
            "FILE \"a.wav\" 03:00:00 00:00:00\n"
            "START 00:02:00\n");
}

TEST(TocWriter, CdTextBlocks) {
  auto disc = std::make_unique<Disc>();
  disc->cdtext = cdtext_create();
  cdtext_set("TITLE", "Album", &*disc->cdtext);
  // The three points are the pregap's, the track's start and index 2. START is 150 - 0, and INDEX
  // is 300 - 150, both 00:02:00.
  Track& t1 = test::add_track(*disc, {0, 150, 300}, "a.wav");
  t1.cdtext = cdtext_create();
  cdtext_set("TITLE", "Song", &*t1.cdtext);
  t1.isrc = "GBAFL0700213";
  t1.length = 9000;  // its own length wins over the distance
  Track& t2 = test::add_track(*disc, {4500});
  t2.mode = MODE2_FORM_MIX;
  // FLAG_SCMS has no line in the expected text; the loss it gives is checked in
  // EscapesLanguagesBinaryAndLosses.
  t2.flags = FLAG_PRE_EMPHASIS | FLAG_COPY | FLAG_FOUR_CHANNEL_AUDIO | FLAG_SCMS;
  // A pregap that is in no file becomes a PREGAP line of its own and leaves the offset into the
  // file as it was. This track has no text either, yet it gets an empty LANGUAGE 0 block because
  // the disc has CD-TEXT.
  t2.pregap = 150;
  EXPECT_EQ(toc_of(*disc),
            "CD_ROM_XA\n"  // a mode 2 track needs it
            "CD_TEXT {\nLANGUAGE_MAP {\n0:9\n}\nLANGUAGE 0 {\nTITLE \"Album\"\n}\n}\n"
            "\n"
            "TRACK AUDIO\n"
            "ISRC \"GBAFL0700213\"\n"
            "CD_TEXT {\nLANGUAGE 0 {\nTITLE \"Song\"\n}\n}\n"
            "FILE \"a.wav\" 00:00:00 02:00:00\n"
            "START 00:02:00\n"
            "INDEX 00:02:00\n"  // counted from START
            "\n"
            "TRACK MODE2_FORM_MIX\n"
            "PRE_EMPHASIS\nCOPY\nFOUR_CHANNEL_AUDIO\n"
            "CD_TEXT {\nLANGUAGE 0 {\n}\n}\n"
            "PREGAP 00:02:00\n"
            "DATAFILE \"a.wav\" #10512000 00:00:00\n");  // 4500 frames of 2336 bytes
}

// A table of no value (a sheet's TITLE "", a TOC file's SONGWRITER "") is
// no CD-TEXT, as a CUE sheet written of it has none; a map of languages
// brings the blocks.
TEST(TocWriter, CdTextOfNoValueBringsNoBlocks) {
  // A map of 0:9 is what the writer puts in by itself when there is text, so read from a sheet it
  // says nothing new and brings no blocks. 0:EN differs from it, and is kept even with an empty
  // language block.
  const struct {
    SheetFormat format;
    const char* sheet;
    bool blocks;
  } cases[] = {
      {FORMAT_CUE, "TITLE \"\"\nFILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n", false},
      {FORMAT_TOC, "CD_DA\nTRACK AUDIO\nSONGWRITER \"\"\nFILE \"a.wav\" 0\n", false},
      {FORMAT_TOC, "CD_DA\nCD_TEXT { LANGUAGE_MAP { 0:9 } LANGUAGE 0 { } }\nTRACK AUDIO\nFILE \"a.wav\" 0\n", false},
      {FORMAT_TOC, "CD_DA\nCD_TEXT { LANGUAGE_MAP { 0:EN } LANGUAGE 0 { } }\nTRACK AUDIO\nFILE \"a.wav\" 0\n", true},
      {FORMAT_CUE, "FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nTITLE \"t\"\nINDEX 01 00:00:00\n", true},
  };
  for (const auto& c : cases) {
    const auto r = test::read_text(c.format, c.sheet);
    const std::string text = toc_of(*r.disc);
    EXPECT_EQ(text.find("CD_TEXT") != std::string::npos, c.blocks) << c.sheet << "\n" << text;
  }
}

// One track's title is enough for the whole disc: the header gets the language map and an empty
// LANGUAGE 0 block, and the second track, which has no text, gets an empty block too.
TEST(TocWriter, TrackCdTextBringsTheBlocks) {
  auto disc = std::make_unique<Disc>();
  Track& t = test::add_track(*disc, {0}, "a.wav");
  t.cdtext = cdtext_create();
  cdtext_set("TITLE", "Kept", &*t.cdtext);
  test::add_track(*disc, {4500});
  EXPECT_EQ(toc_of(*disc),
            "CD_DA\nCD_TEXT {\nLANGUAGE_MAP {\n0:9\n}\nLANGUAGE 0 {\n}\n}\n"
            "\nTRACK AUDIO\nCD_TEXT {\nLANGUAGE 0 {\nTITLE \"Kept\"\n}\n}\nFILE \"a.wav\" 00:00:00 01:00:00\n"
            "\nTRACK AUDIO\nCD_TEXT {\nLANGUAGE 0 {\n}\n}\nFILE \"a.wav\" 01:00:00 00:00:00\n");
}

TEST(TocWriter, EscapesLanguagesBinaryAndLosses) {
  auto disc = std::make_unique<Disc>();
  disc->catalog = "0652637280326";
  disc->rem.push_back({"DATE", "1971"});
  disc->cdtext = cdtext_create();
  // A quote or a backslash would end or change the string, so they go out as the octal escapes
  // \042 and \134, and é as its single ISO-8859-1 byte, \351. The // needs nothing, since inside
  // quotes it starts no comment.
  cdtext_set("TITLE", "Caf\xc3\xa9 \"Noir\" \\ //", &*disc->cdtext);
  cdtext_set("PERFORMER", "\xe6\x97\xa5", &*disc->cdtext);  // no ISO-8859-1 for it
  // The length is given because the value holds a zero byte, where a plain C string would stop
  // after the first byte.
  cdtext_set_binary("SIZE_INFO", std::string("\x01\x00\xff", 3), &*disc->cdtext);
  disc->languages.push_back({1, cdtext_create()});
  cdtext_set("TITLE", "Titre", &disc->languages[0].table);
  disc->language_map = {{0, "9", ""}, {1, "15", ""}};
  // File names go through the same escapes as CD-TEXT: the backslash and both quotes come out in
  // octal.
  Track& t = test::add_track(*disc, {0}, "dir\\a \"b\".wav");
  t.flags = FLAG_SCMS;
  Track& data = test::add_track(*disc, {0}, "b.iso");
  // The disc's own mode is left as it was; the MODE1 track alone turns the header into CD_ROM. In
  // a data track the postgap is written as ZERO, where an audio track has SILENCE.
  data.mode = MODE1;
  data.length = 4500;
  data.postgap = 150;
  Losses losses;
  const std::string text = toc_text(*disc, &losses);
  EXPECT_EQ(text,
            "CATALOG \"0652637280326\"\n"
            "CD_ROM\n"
            "// REM DATE 1971\n"
            "CD_TEXT {\nLANGUAGE_MAP {\n0:9\n1:15\n}\n"
            "LANGUAGE 0 {\nTITLE \"Caf\\351 \\042Noir\\042 \\134 //\"\nPERFORMER \"\\346\\227\\245\"\n"
            "SIZE_INFO { 1, 0, 255 }\n}\n"
            "LANGUAGE 1 {\nTITLE \"Titre\"\n}\n}\n"
            "\nTRACK AUDIO\nCD_TEXT {\nLANGUAGE 0 {\n}\n}\nFILE \"dir\\134a \\042b\\042.wav\" 00:00:00 00:00:00\n"
            "\nTRACK MODE1\nCD_TEXT {\nLANGUAGE 0 {\n}\n}\nDATAFILE \"b.iso\" 01:00:00\nZERO 00:02:00\n");
  // The text beyond ISO-8859-1 is still written, as its UTF-8 bytes in octal, so this loss is a
  // warning. The SCMS flag is really left out.
  EXPECT_EQ(losses, (Losses{"PERFORMER holds text that ISO-8859-1 cannot hold",
                            "track 1: the SCMS flag is not written"}));
}

TEST(TocWriter, RemLinesAreCommentsTheReaderTakesBack) {
  // A value is put in quotes when it was read so or when it holds a blank. A tab goes through
  // unchanged, but a line break would end the comment and leave the rest as a line of its own, so
  // it becomes a blank. A control character in the key drops the entire entry, and the loss shows
  // that character as a blank, hence the two blanks before Id.
  const struct {
    RemEntry rem;
    const char* line;
    const char* loss;  // "" for none
  } cases[] = {
      {{"DATE", "1971", false, 0}, "// REM DATE 1971\n", ""},
      {{"DATE", "2008", true, 0}, "// REM DATE \"2008\"\n", ""},
      {{"COMMENT", "a\tb", true, 0}, "// REM COMMENT \"a\tb\"\n", ""},
      // In quotes wherever a CUE sheet needs them, read so or not: the
      // comment then reads back alike through a CUE sheet.
      {{"COMMENT", "", false, 0}, "// REM COMMENT \"\"\n", ""},
      {{"COMMENT", "ExactAudioCopy v0.99pb4", false, 0}, "// REM COMMENT \"ExactAudioCopy v0.99pb4\"\n", ""},
      {{"COMMENT", "a\nREM b", true, 0}, "// REM COMMENT \"a REM b\"\n",
       "track 1: REM COMMENT holds a control character, written as a blank"},
      {{"\x04Id:", "v", false, 0}, "", "track 1: REM  Id: is not written: its key holds a control character"},
      {{"COMMENT", std::string(4090, 'x'), false, 0}, nullptr,
       "track 1: REM COMMENT is longer than a line the format is read in, which cuts it"},
  };
  for (const auto& c : cases) {
    auto disc = std::make_unique<Disc>();
    test::add_track(*disc, {0}, "a.wav").rem.push_back(c.rem);
    Losses losses;
    const std::string text = toc_text(*disc, &losses);
    // A null line marks the value too long to spell out in the table. "// REM COMMENT " takes 15
    // bytes, so with 4,090 more the line has 4,105, past the 4,095 of a line. Unlike CD-TEXT it is
    // not shortened: it is written whole and reported.
    const std::string line = c.line != nullptr ? c.line : "// REM COMMENT " + c.rem.value + "\n";
    EXPECT_EQ(text, "CD_DA\n\nTRACK AUDIO\n" + line + "FILE \"a.wav\" 00:00:00 00:00:00\n") << c.rem.value;
    EXPECT_EQ(losses, *c.loss ? Losses{c.loss} : Losses{}) << c.rem.value;
  }
}

// TITLE, a blank and two quotes take 8 of the 4,095 bytes, which leaves 4,087 for the escaped
// text. An é takes four of them, so 4087 / 4 gives 1,021 characters; a character of three escaped
// bytes takes twelve, so 4087 / 12 gives 340. The 1,021 quotes take 4,084 and just fit.
TEST(TocWriter, ACdTextFieldLongerThanALineIsCutAfterAWholeCharacter) {
  const std::string e = "\xc3\xa9";        // é: \351, four bytes of the line
  const std::string han = "\xe6\x97\xa5";  // beyond ISO-8859-1: each of its bytes escaped
  const struct {
    std::string title;
    // Counted in the title's own UTF-8 bytes, not in the escaped ones: 1,021 é are 2,042 bytes
    // here, though they take 4,084 in the line.
    std::size_t kept;  // bytes of the title written
  } cases[] = {
      {std::string(4087, 'a'), 4087},  // TITLE "..." fills the 4,095 bytes
      {std::string(4088, 'a'), 4087},
      {std::string(100000, 'a'), 4087},
      {[&] { std::string t; for (int i = 0; i < 1500; ++i) t += e; return t; }(), 2 * 1021},
      {std::string(4086, 'a') + e, 4086},  // no half of a character
      {[&] { std::string t; for (int i = 0; i < 400; ++i) t += han; return t; }(), 3 * 340},
      {std::string(1021, '"'), 1021},
  };
  for (const auto& c : cases) {
    auto disc = std::make_unique<Disc>();
    disc->cdtext = cdtext_create();
    cdtext_set("TITLE", c.title, &*disc->cdtext);
    test::add_track(*disc, {0}, "a.wav");
    Losses losses;
    const std::string text = toc_text(*disc, &losses);
    std::size_t longest = 0;
    // Measures each line without its newline. The loop counts on the text ending in a newline:
    // every search then finds one, and the last step lands on the text's size.
    for (std::size_t at = 0, end = 0; at < text.size(); at = end + 1) {
      end = text.find('\n', at);
      longest = std::max(longest, end - at);
    }
    EXPECT_LE(longest, 4095u) << c.title.size();
    const auto back = test::read_text(FORMAT_TOC, text);
    EXPECT_EQ(back.messages, "") << c.title.size();
    // Asserts instead of expecting, because the line below dereferences both the table and the
    // value. The condition keeps a disc read back without a table from being dereferenced here.
    ASSERT_NE(cdtext_get("TITLE", back.disc->cdtext ? &*back.disc->cdtext : nullptr), nullptr);
    EXPECT_EQ(*cdtext_get("TITLE", &*back.disc->cdtext), c.title.substr(0, c.kept)) << c.title.size();
    Losses expected;
    // The cut is reported before the character set, so the 400 characters beyond ISO-8859-1 give
    // two losses in this order: cut to 1020 of 1200 bytes, then the text that cannot be held.
    if (c.kept < c.title.size()) {
      expected.push_back("TITLE is longer than a line of the format holds; it is cut to " + std::to_string(c.kept) +
                         " of its " + std::to_string(c.title.size()) + " bytes");
    }
    if (c.title.starts_with(han)) expected.push_back("TITLE holds text that ISO-8859-1 cannot hold");
    EXPECT_EQ(losses, expected) << c.title.size();
  }
}

// A length is written where the next track goes on in the same file, as 4500 - 0 for the first.
// The second is followed by a track at 0 in b.wav, where the same subtraction would give -4500, so
// it runs to the end of its file instead.
TEST(TocWriter, FilesLengthsAndGaps) {
  auto disc = std::make_unique<Disc>();
  test::add_track(*disc, {0}, "a.wav");
  test::add_track(*disc, {4500});
  test::add_track(*disc, {0}, "b.wav");  // no length across files, never a negative one
  test::add_track(*disc, {});            // no index points: no FILE line
  EXPECT_EQ(toc_of(*disc),
            "CD_DA\n"
            "\nTRACK AUDIO\nFILE \"a.wav\" 00:00:00 01:00:00\n"
            "\nTRACK AUDIO\nFILE \"a.wav\" 01:00:00 00:00:00\n"
            "\nTRACK AUDIO\nFILE \"b.wav\" 00:00:00 00:00:00\n"
            "\nTRACK AUDIO\n");
}

TEST(TocWriter, PregapAtTheEndOfThePreviousFile) {
  auto disc = std::make_unique<Disc>();
  test::add_track(*disc, {0}, "a.wav");
  // This track begins in a.wav and starts in b.wav, so it takes two FILE lines. Its first point
  // also ends track 1: 13350 frames are 178 seconds, 02:58:00. The bare START between the lines
  // puts the start where b.wav begins.
  Track& t = test::add_track(*disc, {13350}, "a.wav");
  // A lone point is taken as the track's start, so it has to be renumbered to 0 to stand for the
  // pregap.
  t.indexes[0].number = 0;
  t.indexes.push_back(IndexPoint{1, 1, 0});
  disc->files.push_back(FileEntry{"b.wav", "WAVE"});
  // With no name given, the track goes into the last file, b.wav. Its point at 13500 is what gives
  // the previous track's second piece its length of 03:00:00.
  test::add_track(*disc, {13500});
  EXPECT_EQ(toc_of(*disc),
            "CD_DA\n"
            "\nTRACK AUDIO\nFILE \"a.wav\" 00:00:00 02:58:00\n"
            "\nTRACK AUDIO\nFILE \"a.wav\" 02:58:00 00:00:00\nSTART\nFILE \"b.wav\" 00:00:00 03:00:00\n"
            "\nTRACK AUDIO\nFILE \"b.wav\" 03:00:00 00:00:00\n");
}

TEST(TocWriter, TimesAtTheEndOfTheRangeAreHeldThere) {
  // A byte offset can put a point at the last frame a time holds; the
  // START after it and a pregap is held there, not wrapped round.
  auto disc = std::make_unique<Disc>();
  // The largest value is 2147483647 frames: 28633115 seconds and 22 frames, or 477218:35:22.
  // Adding the pregap of 4650 would overflow, so the time expected is the largest one itself.
  test::add_track(*disc, {0, std::numeric_limits<frames>::max()}, "a.bin").pregap = 4650;
  EXPECT_NE(toc_of(*disc).find("\nSTART 477218:35:22\n"), std::string::npos) << toc_of(*disc);
}

TEST(TocWriter, SilenceAlone) {
  auto disc = std::make_unique<Disc>();
  Track& t = disc->tracks.emplace_back();
  // File -1 means that the point lies in no file.
  t.indexes.push_back(IndexPoint{1, -1, 0});
  t.pregap = 750;
  // The pregap and the silence are joined in one SILENCE line, 750 + 3750 = 4500 frames, and START
  // then marks where the pregap ends, 750 frames or 00:10:00.
  t.toc.silence = 3750;
  EXPECT_EQ(toc_of(*disc), "CD_DA\n\nTRACK AUDIO\nSILENCE 01:00:00\nSTART 00:10:00\n");
}

TEST(TocWriter, ADiscsTrackHoldsNinetyNinePoints) {
  // From a CUE sheet, and from a TOC file's own INDEX lines.
  auto disc = std::make_unique<Disc>();
  Track& t = test::add_track(*disc, {0}, "a.wav");
  // Adds points 2 to 120, a second apart, to the one add_track made. The lines built below
  // describe the same track, with 119 INDEX lines.
  for (int k = 1; k < 120; ++k) t.indexes.push_back(IndexPoint{k + 1, 0, k * 75, 0});
  std::vector<std::string> lines = {"TRACK AUDIO", "FILE \"a.wav\" 0"};
  for (int k = 1; k < 120; ++k) lines.push_back("INDEX " + std::to_string(k / 60) + ":" + std::to_string(k % 60) + ":0");
  const auto read = test::read_lines(FORMAT_TOC, lines);
  for (const Disc* d : {disc.get(), read.disc.get()}) {
    Losses losses;
    const std::string text = toc_text(*d, &losses);
    std::size_t index_lines = 0;
    for (std::size_t at = text.find("\nINDEX "); at != std::string::npos; at = text.find("\nINDEX ", at + 1)) ++index_lines;
    // Point 1 is the track's start and has no INDEX line, so 99 points give 98 lines.
    EXPECT_EQ(index_lines, 98u);  // INDEX 02 to 99
    // Brings repeats of one sentence down to a single copy, so the check holds whether the loss is
    // given once or for each point dropped.
    std::sort(losses.begin(), losses.end());
    losses.erase(std::unique(losses.begin(), losses.end()), losses.end());
    EXPECT_EQ(losses, Losses{"track 1: index points past 99 are not written: a disc's track holds 99"});
  }
}

TEST(TocWriter, ModesTheFormatHasAndOneItHasNot) {
  auto disc = std::make_unique<Disc>();
  test::add_track(*disc, {0}, "a.bin").mode = MODE2_FORM_MIX;
  // A TRACK line needs some mode word, so an unknown mode is written as MODE1_RAW, and the loss is
  // the only sign that this was assumed.
  test::add_track(*disc, {4500}).mode = MODE_UNKNOWN;
  Losses losses;
  const std::string text = toc_text(*disc, &losses);
  EXPECT_NE(text.find("TRACK MODE2_FORM_MIX\n"), std::string::npos) << text;
  EXPECT_NE(text.find("TRACK MODE1_RAW\n"), std::string::npos) << text;
  EXPECT_EQ(losses, Losses{"track 2: a data track of unknown mode is written as MODE1_RAW"});
}

// Raw audio of type BINARY gets SWAP and MOTOROLA does not, since the two types differ in byte
// order. FLAC is recognised by the file's name even when its type says WAVE; the FILE line is
// written all the same.
TEST(TocWriter, ByteOrderAndAudioADiscWriterCannotRead) {
  const struct {
    const char* type;
    const char* name;
    const char* line;
    Losses losses;
  } cases[] = {
      {"WAVE", "a.wav", "FILE \"a.wav\" 00:00:00 01:00:00", {}},
      {"BINARY", "a.bin", "FILE \"a.bin\" SWAP 00:00:00 01:00:00", {}},
      {"MOTOROLA", "a.bin", "FILE \"a.bin\" 00:00:00 01:00:00", {}},
      {"WAVE", "album.flac", "FILE \"album.flac\" 00:00:00 01:00:00",
       {"album.flac is FLAC audio, which must be decoded before burning"}},
      {"MP3", "a.mp3", "FILE \"a.mp3\" 00:00:00 01:00:00", {"a.mp3 is MP3 audio, which must be decoded before burning"}},
  };
  for (const auto& c : cases) {
    auto disc = std::make_unique<Disc>();
    test::add_track(*disc, {0}, c.name);
    test::add_track(*disc, {4500});  // one loss for the file, however many tracks
    // The file's entry is made by add_track, so its type can be set only after that.
    disc->files[0].type = c.type;
    Losses losses;
    const std::string text = toc_text(*disc, &losses);
    EXPECT_NE(text.find(std::string("\nTRACK AUDIO\n") + c.line + "\n"), std::string::npos) << text;
    EXPECT_EQ(losses, c.losses) << c.name;
  }
}

// The reason for the last two cases: in ISO-8859-1 the characters Ã¶ are the bytes c3 b6, which
// are also the UTF-8 of ö, so the name would come back as Björk. Writing its UTF-8 bytes instead
// keeps it as it was. The very last text would turn into a byte order mark in the same way.
TEST(TocWriter, CdTextInEveryScriptReadsBackWhole) {
  const struct {
    const char* text;
    const char* loss;
  } cases[] = {
      {"Caf\xc3\xa9", nullptr},
      {"\xd0\x9a\xd0\xb8\xd0\xbd\xd0\xbe", "TITLE holds text that ISO-8859-1 cannot hold"},
      // Text whose ISO-8859-1 bytes are UTF-8 of something else.
      {"Bj\xc3\x83\xc2\xb6rk", "TITLE holds text whose ISO-8859-1 bytes read as UTF-8; it is written as UTF-8"},
      {"\xc3\xaf\xc2\xbb\xc2\xbf", "TITLE holds text whose ISO-8859-1 bytes read as UTF-8; it is written as UTF-8"},
  };
  for (const auto& c : cases) {
    auto disc = std::make_unique<Disc>();
    disc->cdtext = cdtext_create();
    cdtext_set("TITLE", c.text, &*disc->cdtext);
    Losses losses;
    const std::string text = toc_text(*disc, &losses);
    EXPECT_EQ(losses, c.loss ? Losses{c.loss} : Losses{}) << c.text;
    const auto back = test::read_text(FORMAT_TOC, text);
    ASSERT_TRUE(back.disc->cdtext) << text;
    EXPECT_EQ(*cdtext_get("TITLE", &*back.disc->cdtext), c.text) << text;
  }
}

TEST(TocWriter, TracksReadFromATocFileAreWrittenBackAsTheyWere) {
  // Each case is written as the writer writes it, so the text comes back.
  const std::vector<std::vector<std::string>> cases = {
      {"TRACK AUDIO", "SILENCE 00:02:00", "FILE \"a.wav\" 00:00:00 03:00:00"},
      {"TRACK AUDIO", "PREGAP 00:02:00", "FILE \"a.wav\" 00:00:00 03:00:00"},
      {"TRACK AUDIO", "SILENCE 00:01:00", "START 00:00:30", "FILE \"a.wav\" 00:00:00 03:00:00"},
      {"TRACK AUDIO", "FILE \"a.wav\" 00:00:00 03:00:00", "START 00:02:00", "INDEX 00:05:00"},
      {"TRACK AUDIO", "FILE \"a.wav\" 00:00:00 01:00:00", "FILE \"b.wav\" 00:00:00 02:00:00", "INDEX 01:30:00"},
      // The format's own composed track: a pregap from one file, a cut of
      // another, silence inside it, and its end to the end of the file.
      {"TRACK AUDIO", "FILE \"pregap.wav\" 00:00:00 00:00:00", "START", "FILE \"track.cdr\" 01:00:00 01:00:00",
       "SILENCE 00:02:00", "FILE \"track.cdr\" 02:00:00 00:00:00", "INDEX 02:00:00", "INDEX 04:00:00"},
      {"TRACK AUDIO", "FILE \"a.wav\" 00:00:00 03:00:00", "SILENCE 00:02:00"},
  };
  // INDEX times count from START across pieces, so 01:30:00 after a minute of a.wav lies 30
  // seconds into b.wav. In the composed track START comes after pregap.wav, so the times do not
  // depend on that file's length, which is not given.
  for (const auto& lines : cases) {
    const auto r = test::read_lines(FORMAT_TOC, lines);
    EXPECT_EQ(r.messages, "") << lines[1];
    // The cases hold the track's lines alone; the mode line and the blank line are what the writer
    // adds for a disc with nothing else set.
    std::string expected = "CD_DA\n\n";
    for (const std::string& l : lines) expected += l + "\n";
    Losses losses;
    EXPECT_EQ(toc_text(*r.disc, &losses), expected);
    EXPECT_EQ(losses, Losses{}) << lines[1];
  }
  // Data counts in its blocks.
  const auto data = test::read_lines(FORMAT_TOC, {"TRACK MODE1", "DATAFILE \"d.iso\" #20480 00:10:00", "ZERO 00:02:00"});
  // The offset is in bytes, 20480 being ten blocks of 2048, while the length stays a time. The
  // header's CD_ROM comes from the track's mode.
  EXPECT_EQ(toc_of(*data.disc), "CD_ROM\n\nTRACK MODE1\nDATAFILE \"d.iso\" #20480 00:10:00\nZERO 00:02:00\n");
}


// What a TOC file cannot say of a CUE sheet: a type word other than WAVE
// of a file named .wav (a disc writer goes by the name), MOTOROLA of a
// file of data alone, a point before the first FILE line, gaps of a track
// with no point, which become a track of silence the sheet has not.
TEST(TocWriter, WhatACueSheetSaysThatATocFileCannot) {
  // Order matters in the case with a point in no file: the point's loss comes first, then the one
  // for the gaps left without any point. The .WAV case shows that the extension is matched
  // whatever its case.
  const struct {
    const char* what;
    const char* cue;
    Losses losses;
  } cases[] = {
      {"MP3 in a .wav file", "FILE \"a.wav\" MP3\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n",
       {"a.wav holds MP3 audio, which a TOC file reads as WAVE audio in a file named .wav"}},
      {"FLAC in a .WAV file", "FILE \"a.WAV\" FLAC\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n",
       {"a.WAV holds FLAC audio, which a TOC file reads as WAVE audio in a file named .wav"}},
      {"WAVE in a .wav file", "FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n", {}},
      {"MOTOROLA data", "FILE \"d.bin\" MOTOROLA\nTRACK 01 MODE1/2048\nINDEX 01 00:00:00\n",
       {"d.bin is of type MOTOROLA, which a TOC file's DATAFILE line cannot say"}},
      // The audio keeps the type: a CUE sheet written of the TOC file has
      // MOTOROLA again.
      {"MOTOROLA data and audio", "FILE \"d.bin\" MOTOROLA\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\nTRACK 02 AUDIO\n"
                                  "INDEX 01 01:00:00\n", {}},
      {"a point before the first FILE line", "TRACK 01 AUDIO\nINDEX 01 00:00:00\nPOSTGAP 00:01:00\n",
       {"track 1: index point 1 lies in no file; it is not written",
        "track 1: has no index point in a file, so its gaps are written as a track of silence"}},
      {"gaps without a point", "FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nPREGAP 00:02:00\n"
                               "POSTGAP 00:01:00\n",
       {"track 2: has no index point in a file, so its gaps are written as a track of silence"}},
  };
  for (const auto& c : cases) {
    const auto r = test::read_text(FORMAT_CUE, c.cue);
    Losses losses;
    const std::string text = toc_text(*r.disc, &losses);
    EXPECT_EQ(losses, c.losses) << c.what << "\n" << text;
  }
  // A name no shorter once escaped cannot be cut: it is written whole, and
  // said.
  const std::string name = std::string(4080, 'a') + ".wav";
  auto disc = std::make_unique<Disc>();
  test::add_track(*disc, {0}, name.c_str());
  Losses losses;
  // The line has 6 bytes before the name, 4,084 of name and 19 after it, 4,109 in all against the
  // 4,095 that are read. A shortened name would point to another file, so it stays whole.
  EXPECT_NE(toc_text(*disc, &losses).find("FILE \"" + name + "\" 00:00:00 00:00:00\n"), std::string::npos);
  EXPECT_EQ(losses, Losses{"a file name is longer than a line the format is read in, which cuts it: " + name});
}

// INDEX lines come after all of a track's data, as cdrdao reads them
// (an INDEX line before SILENCE is its syntax error), and as a track read
// from a TOC file is written.
TEST(TocWriter, IndexLinesComeAfterTheTracksData) {
  // In the second case START is 15 - 10 seconds and INDEX 02 is 75 - 15, 01:00:00. Point 3 lies in
  // b.wav, after a piece of a.wav written without a length, so there is no time from START to give
  // for it and it becomes a loss.
  const struct {
    const char* cue;
    const char* written;  // the track's lines
    Losses losses;
  } cases[] = {
      {"FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nINDEX 02 03:00:00\nPOSTGAP 00:01:00\n",
       "FILE \"a.wav\" 00:00:00 00:00:00\nSILENCE 00:01:00\nINDEX 03:00:00\n", {}},
      {"FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 00 00:10:00\nINDEX 01 00:15:00\nINDEX 02 01:15:00\n"
       "FILE \"b.wav\" WAVE\nINDEX 03 00:10:00\n",
       "FILE \"a.wav\" 00:10:00 00:00:00\nSTART 00:05:00\nFILE \"b.wav\" 00:10:00 00:00:00\nINDEX 01:00:00\n",
       {"track 1: index point 3 is not written"}},
  };
  for (const auto& c : cases) {
    const auto r = test::read_text(FORMAT_CUE, c.cue);
    Losses losses;
    const std::string text = toc_text(*r.disc, &losses);
    // Skips the header and the TRACK line itself, leaving the track's own lines to compare.
    EXPECT_EQ(text.substr(text.find('\n', text.find("TRACK")) + 1), c.written) << c.cue;
    EXPECT_EQ(losses, c.losses) << c.cue;
  }
}

// A TOC file's track is written as a CUE sheet's of the same data is:
// pieces that read as one (a file taken up where the piece before ended,
// silence after silence) as one, and data that ends where its file ends,
// as measured, to the file's end; so that a TOC file and a CUE sheet made
// of it give the same TOC file.
TEST(TocWriter, PiecesThatReadAsOneAndDataToTheFilesEnd) {
  const struct {
    const char* what;
    // Pieces are joined when the second takes up the same file exactly where the first ended, even
    // with START between them: START then follows the joined piece, as 01:00:00. Between two
    // different files it keeps its place. Silence before a bare START at its end becomes a PREGAP,
    // and silence of no length disappears.
    std::vector<std::string> lines;
    // Pairs a file's place in the disc's list with its length in frames. A piece from 4500 with
    // 4500 more ends at 9000: with a known length of 9000 it is written as 00:00:00, to the file's
    // end, while 9001 keeps the stated length. For data the byte offset counts in blocks, 20480 /
    // 2048 + 750 = 760.
    KnownLengths lengths;
    const char* written;  // the track's lines
  } cases[] = {
      {"a file taken up where it ended", {"TRACK AUDIO", "FILE \"a.wav\" 0 1:00:00", "FILE \"a.wav\" 1:00:00 1:00:00"}, {},
       "FILE \"a.wav\" 00:00:00 02:00:00\n"},
      {"to its end", {"TRACK AUDIO", "FILE \"a.wav\" 0 1:00:00", "FILE \"a.wav\" 1:00:00 0"}, {},
       "FILE \"a.wav\" 00:00:00 00:00:00\n"},
      {"START where they meet", {"TRACK AUDIO", "FILE \"a.wav\" 0 1:00:00", "START", "FILE \"a.wav\" 1:00:00 1:00:00"}, {},
       "FILE \"a.wav\" 00:00:00 02:00:00\nSTART 01:00:00\n"},
      {"silence after silence", {"TRACK AUDIO", "SILENCE 0:1:0", "SILENCE 0:1:0", "FILE \"a.wav\" 0 0"}, {},
       "SILENCE 00:02:00\nFILE \"a.wav\" 00:00:00 00:00:00\n"},
      {"a pregap of silence after silence", {"TRACK AUDIO", "SILENCE 0:1:0", "SILENCE 0:1:0", "START", "FILE \"a.wav\" 0 0"},
       {}, "PREGAP 00:02:00\nFILE \"a.wav\" 00:00:00 00:00:00\n"},
      {"a pregap, then silence", {"TRACK AUDIO", "PREGAP 0:2:0", "SILENCE 1:0:0"}, {},
       "PREGAP 00:02:00\nSILENCE 01:00:00\n"},
      {"silence of no length", {"TRACK AUDIO", "SILENCE 0", "FILE \"a.wav\" 0 1:00:00", "SILENCE 0"}, {},
       "FILE \"a.wav\" 00:00:00 01:00:00\n"},
      {"START after silence of no length", {"TRACK AUDIO", "FILE \"a.wav\" 0 1:00:00", "SILENCE 0", "START",
                                            "FILE \"b.wav\" 0 0"}, {},
       "FILE \"a.wav\" 00:00:00 01:00:00\nSTART\nFILE \"b.wav\" 00:00:00 00:00:00\n"},
      {"another place in the file", {"TRACK AUDIO", "FILE \"a.wav\" 0 1:00:00", "FILE \"a.wav\" 2:00:00 1:00:00"}, {},
       "FILE \"a.wav\" 00:00:00 01:00:00\nFILE \"a.wav\" 02:00:00 01:00:00\n"},
      {"data that ends where its file does", {"TRACK AUDIO", "FILE \"a.wav\" 1:00:00 1:00:00"}, {{0, 9000}},
       "FILE \"a.wav\" 01:00:00 00:00:00\n"},
      {"data that ends before its file does", {"TRACK AUDIO", "FILE \"a.wav\" 1:00:00 1:00:00"}, {{0, 9001}},
       "FILE \"a.wav\" 01:00:00 01:00:00\n"},
      {"a file of a length not known", {"TRACK AUDIO", "FILE \"a.wav\" 1:00:00 1:00:00"}, {},
       "FILE \"a.wav\" 01:00:00 01:00:00\n"},
      {"data of blocks that ends where its file does", {"TRACK MODE1", "DATAFILE \"d.iso\" #20480 00:10:00"}, {{0, 760}},
       "DATAFILE \"d.iso\" #20480 00:00:00\n"},
  };
  for (const auto& c : cases) {
    const auto r = test::read_lines(FORMAT_TOC, c.lines);
    Losses losses;
    const std::string text = toc_text(*r.disc, &losses, c.lengths);
    EXPECT_EQ(text.substr(text.find('\n', text.find("TRACK")) + 1), c.written) << c.what;
    // Joining pieces or writing a length as the file's end changes how the track is spelled, not
    // what it holds, so nothing may be reported.
    EXPECT_EQ(losses, Losses{}) << c.what;
  }
}

}  // namespace
}  // namespace sheet
