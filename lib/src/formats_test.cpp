#include "sheet/formats.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "sheet/cdtext.hpp"
#include "sheet/chapters.hpp"
#include "sheet/sheet_input.hpp"
#include "sheet/sheet_output.hpp"

namespace sheet {
namespace {

// Every row is found by its word in any case, its words and ids are its
// own, and what it says of itself agrees with how it is read and written.
TEST(Formats, EachRowIsFoundByItsWordAndHoldsTogether) {
  std::set<std::string> words;
  std::set<SheetFormat> ids;
  for (const Format& f : formats()) {
    EXPECT_TRUE(words.insert(f.word).second) << f.word;
    EXPECT_TRUE(ids.insert(f.id).second) << f.word;
    EXPECT_EQ(format_row(f.id), &f);
    std::string upper = f.word;
    for (char& c : upper) c = static_cast<char>(c - 'a' + 'A');
    EXPECT_EQ(format_by_word(f.word), &f);
    EXPECT_EQ(format_by_word(upper), &f) << upper;
    const int readers = (f.line_reader != nullptr) + (f.text_reader != nullptr) + (f.file_reader != nullptr);
    EXPECT_LE(readers, 1) << f.word;
    // A format is read, or -t says why not (a tag is read when its file
    // tells it, and never by -t).
    EXPECT_TRUE(readers == 1 || f.not_read != nullptr) << f.word;
    EXPECT_EQ(f.sheet_writer != nullptr, f.kind == FormatKind::SHEET) << f.word;
    EXPECT_EQ(f.chapter_writer != nullptr, f.kind == FormatKind::CHAPTERS) << f.word;
    EXPECT_TRUE(!f.needs_end || f.kind == FormatKind::CHAPTERS) << f.word;
    EXPECT_NE(f.noun, nullptr);
  }
  EXPECT_EQ(format_by_word("cu"), nullptr);
  EXPECT_EQ(format_by_word("cuesheet"), nullptr);
  EXPECT_EQ(format_by_word(""), nullptr);
  EXPECT_EQ(format_row(FORMAT_UNKNOWN), nullptr);
}

TEST(Formats, NamesTellOnlyTheSheetFormats) {
  const struct {
    const char* name;
    SheetFormat format;
  } cases[] = {
      {"a.cue", FORMAT_CUE},     {"a.CUE", FORMAT_CUE},         {"a.Toc", FORMAT_TOC},
      {"d.cue/a", FORMAT_UNKNOWN}, {"a.cue.txt", FORMAT_UNKNOWN}, {"a.flac", FORMAT_UNKNOWN},
      {"a.wv", FORMAT_UNKNOWN},  {"cue", FORMAT_UNKNOWN},       {".toc", FORMAT_TOC},
  };
  for (const auto& c : cases) EXPECT_EQ(format_from_name(c.name), c.format) << c.name;
}

// What each chapter writer writes is told by its first bytes as the format
// it is, where the format is read.
TEST(Formats, WhatEachWriterWritesIsToldByItsContent) {
  ChapterList list;
  list.title = "Book";
  list.chapters.push_back(Chapter{0, 75, "One", 1});
  list.chapters.push_back(Chapter{75, 150, "Two", 2});
  for (const Format& f : formats()) {
    if (f.chapter_writer == nullptr) continue;
    const std::string text = f.chapter_writer(list, nullptr);
    const SheetFormat told = format_from_content(text);
    if (f.told_by_content != nullptr) {
      EXPECT_EQ(told, f.id) << f.word;
      DiagnosticList sink;
      EXPECT_EQ(sheet_read_bytes(text, f.id, sink).disc.track_count(), 2) << f.word;
    } else {
      EXPECT_EQ(told, FORMAT_UNKNOWN) << f.word;
    }
  }
  EXPECT_EQ(format_from_content(std::string("fLaC\0\0\0\x22", 8)), FORMAT_FLAC);
  EXPECT_EQ(format_from_content("OggS"), FORMAT_TAG);
  EXPECT_EQ(format_from_content("wvpk"), FORMAT_TAG);
  EXPECT_EQ(format_from_content("FILE \"a.wav\" WAVE\n"), FORMAT_UNKNOWN);
}

// What each sheet writer writes is told by its first bytes as the format
// it is.
TEST(Formats, WhatEachSheetWriterWritesIsToldByItsContent) {
  Disc disc;
  disc.catalog = "0652637280326";
  disc.rem.push_back(RemEntry{"DATE", "1971", false, 0});
  disc.cdtext = cdtext_create();
  cdtext_set("TITLE", "Album", &*disc.cdtext);
  disc.files.push_back(FileEntry{"a.wav", "WAVE"});
  for (int i = 0; i < 2; ++i) {
    Track& t = disc.tracks.emplace_back();
    t.indexes.push_back(IndexPoint{1, 0, i * 4500, 0});
  }
  int sheets = 0;
  for (const Format& f : formats()) {
    if (f.sheet_writer == nullptr) continue;
    ++sheets;
    EXPECT_EQ(format_from_content(f.sheet_writer(disc, nullptr, KnownLengths{})), f.id) << f.word;
  }
  EXPECT_EQ(sheets, 2);
}

// CUE sheets and TOC files are told by their first lines where those are
// unmistakable; a head that could be either, or neither, is told as none.
TEST(Formats, CueSheetsAndTocFilesAreToldByTheirFirstLines) {
  const struct {
    const char* head;
    SheetFormat format;
  } cases[] = {
      {"FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n", FORMAT_CUE},
      {"\xEF\xBB\xBFREM GENRE Pop\r\nREM DATE 1999\r\n\r\nPERFORMER \"X\"\r\nTITLE \"Y\"\r\n"
       "FILE \"a.flac\" WAVE\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n",
       FORMAT_CUE},
      {"CATALOG 0652637280326\rFILE disc image.wav WAVE\rTRACK 01 AUDIO\rINDEX 00 00:00:00\r", FORMAT_CUE},
      {"catalog \"0652637280326\"\ntitle \"x\"\nfile \"a.wav\" wave\ntrack 01 audio\nindex 01 0:00:00\n",
       FORMAT_CUE},
      {"TRACK 01 MODE1/2352\nINDEX 01 00:00:00\n", FORMAT_CUE},
      {"SONGWRITER \"s\"\nTRACK 01 AUDIO\nFILE \"b.wav\" WAVE\nINDEX 01 00:00:00\n", FORMAT_CUE},
      {"CDTEXTFILE \"a.cdt\"\nFILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n", FORMAT_CUE},
      // A CUE head with no index point yet, or no CUE line first.
      {"FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\n", FORMAT_UNKNOWN},
      {"TITLE \"x\"\nINDEX 01 00:00:00\n", FORMAT_UNKNOWN},
      {"FILE \"a.wav\"\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n", FORMAT_UNKNOWN},
      {"TRACK 01 AUDIO\nINDEX 01 1:2\n", FORMAT_UNKNOWN},
      {"TRACK 01 AUDIO\nINDEX 01 00:00:00 x\n", FORMAT_UNKNOWN},
      {"INDEX 01 00:00:00\nTRACK 01 AUDIO\n", FORMAT_UNKNOWN},
      {"Some notes\nFILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n", FORMAT_UNKNOWN},
      {"CATALOG 123\nFILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n", FORMAT_UNKNOWN},
      {"TRACK AUDIO\nINDEX 01 00:00:00\n", FORMAT_TOC},
      // TOC files.
      {"CD_DA\nTRACK AUDIO\nFILE \"a.wav\" 0\n", FORMAT_TOC},
      {"// made by hand\n\n  // more\nCD_ROM_XA\n", FORMAT_TOC},
      {"CATALOG \"0652637280326\"\nCD_DA\n", FORMAT_TOC},
      {"CATALOG \"0652637280326\" // the code\n// x\nTRACK MODE1\n", FORMAT_TOC},
      {"CD_TEXT {\n  LANGUAGE_MAP { 0 : EN }\n}\n", FORMAT_TOC},
      {"\xEF\xBB\xBF" "CD_ROM // data\r\n", FORMAT_TOC},
      {"cd_da\nTRACK AUDIO\n", FORMAT_UNKNOWN},
      {"CD_DA extra\n", FORMAT_UNKNOWN},
      {"TRACK audio\n", FORMAT_UNKNOWN},
      {"CATALOG 0652637280326\nCD_DA\n", FORMAT_UNKNOWN},
      {"CATALOG \"0652637280326\"\nREM x\nCD_DA\n", FORMAT_UNKNOWN},
      {"CATALOG \"0652637280326\"\n", FORMAT_UNKNOWN},
      // A catalog in quotes may begin either: the line after it tells.
      {"CATALOG \"0652637280326\"\nTITLE \"x\"\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n", FORMAT_CUE},
      {"CATALOG \"0652637280326\"\nTRACK AUDIO\nINDEX 01 00:00:00\n", FORMAT_TOC},
      {"", FORMAT_UNKNOWN},
      {"\n\r\n  \t\n", FORMAT_UNKNOWN},
      {"REM only\n", FORMAT_UNKNOWN},
  };
  for (const auto& c : cases) EXPECT_EQ(format_from_content(c.head), c.format) << c.head;
}

// No head is told as two formats: each row's content test is its own,
// over sheets of every format and what is none of them.
TEST(Formats, NoHeadIsToldByTwoRows) {
  const std::string heads[] = {
      "FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n",
      "CATALOG \"0652637280326\"\nFILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n",
      "CATALOG \"0652637280326\"\nTRACK AUDIO\nFILE \"a.wav\" 0\nINDEX 01 00:00:00\n",
      "TRACK AUDIO\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n",
      "TRACK 01 AUDIO\nTRACK AUDIO\nINDEX 01 00:00:00\n",
      "// x\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n",
      "REM x\nCD_DA\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n",
      "CD_DA\nFILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n",
      "CD_TEXT {\n}\nTRACK AUDIO\n",
      ";FFMETADATA1\n[CHAPTER]\nTIMEBASE=1/75\nSTART=0\nEND=75\ntitle=TRACK 01 AUDIO\n",
      "CHAPTER01=00:00:00.000\nCHAPTER01NAME=FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n",
      "<?xml version=\"1.0\"?>\n<Chapters>\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n</Chapters>\n",
      std::string("fLaC\0\0\0\x22", 8) + "\nFILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n",
      "OggS\nCD_DA\nTRACK AUDIO\n",
      "wvpk\nFILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n",
  };
  for (const std::string& head : heads) {
    int told = 0;
    for (const Format& f : formats()) told += f.told_by_content != nullptr && f.told_by_content(head);
    EXPECT_LE(told, 1) << head;
  }
  // Chapter files and audio files are never a CUE sheet or a TOC file.
  for (std::size_t k = 9; k < std::size(heads); ++k) {
    const SheetFormat told = format_from_content(heads[k]);
    EXPECT_NE(told, FORMAT_CUE) << heads[k];
    EXPECT_NE(told, FORMAT_TOC) << heads[k];
    EXPECT_NE(told, FORMAT_UNKNOWN) << heads[k];
  }
}

}  // namespace
}  // namespace sheet
