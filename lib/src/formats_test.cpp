#include "sheet/formats.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "sheet/chapters.hpp"
#include "sheet/sheet.hpp"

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

}  // namespace
}  // namespace sheet
