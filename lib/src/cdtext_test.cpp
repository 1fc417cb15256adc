/*
 * Stores values in CD-TEXT tables with cdtext_set and checks them through cdtext_get or the text
 * that cdtext_text prints. The tests share no table, only the keyword list and the printing
 * helper. That list also sets the expected printing order, so it has to stay in the order of the
 * table itself.
 */
#include <gtest/gtest.h>

#include "sheet/cdtext.hpp"
#include "test_support.hpp"

namespace sheet {
namespace {

const char* const KEYWORDS[] = {"TITLE",   "PERFORMER", "SONGWRITER", "COMPOSER", "ARRANGER",
                                "MESSAGE", "DISC_ID",   "GENRE",      "TOC_INFO", "TOC_INFO2",
                                "UPC_EAN", "ISRC",      "SIZE_INFO"};

std::string printed(const CdTextTable* table) {
  return cdtext_text(table);
}

TEST(CdText, NewTableIsEmpty) {
  const CdTextTable table = cdtext_create();
  EXPECT_EQ(printed(&table), "");
  for (const char* k : KEYWORDS) EXPECT_EQ(cdtext_get(k, &table), nullptr) << k;
  // The entry one past the last keyword has a null keyword, so a walk over the entries can stop
  // there.
  EXPECT_EQ(table.entries[CDTEXT_KEYWORDS].keyword, nullptr);
}

TEST(CdText, KeywordTestIsExact) {
  for (const char* k : KEYWORDS) EXPECT_EQ(cdtext_is_keyword(k), 0) << k;
  for (const char* text : {"title", "Title", "", "TITLEX", "TITLE ", "TOC_INFO3", "ISR"}) {
    EXPECT_EQ(cdtext_is_keyword(text), -1) << '"' << text << '"';
  }
}

TEST(CdText, LastValueWinsAndNullKeeps) {
  CdTextTable table = cdtext_create();
  cdtext_set("TITLE", "first", &table);
  cdtext_set("TITLE", "second", &table);
  // A missing value leaves "second" in place; it does not clear the entry.
  cdtext_set("TITLE", std::nullopt, &table);
  EXPECT_EQ(printed(&table), "TITLE \"second\"\n");
  ASSERT_NE(cdtext_get("TITLE", &table), nullptr);
  EXPECT_EQ(*cdtext_get("TITLE", &table), "second");
}

TEST(CdText, PrintsInTableOrderNotStoringOrder) {
  CdTextTable table = cdtext_create();
  cdtext_set("GENRE", "Rock", &table);
  cdtext_set("TITLE", "Some Title", &table);
  // Case counts in a keyword, so "title" must not replace "Some Title", and an unknown keyword
  // must add no line.
  cdtext_set("title", "ignored", &table);
  cdtext_set("NOTAKEYWORD", "ignored", &table);
  EXPECT_EQ(printed(&table), "TITLE \"Some Title\"\nGENRE \"Rock\"\n");
}

TEST(CdText, AllThirteenPrintInOrder) {
  CdTextTable table = cdtext_create();
  std::string expected;
  for (const char* k : KEYWORDS) {
    cdtext_set(k, std::string("v ") + k, &table);
    expected += std::string(k) + " \"v " + k + "\"\n";
  }
  EXPECT_EQ(printed(&table), expected);
}

TEST(CdText, NullTableIsHarmless) {
  cdtext_set("TITLE", "x", nullptr);
  EXPECT_EQ(cdtext_get("TITLE", nullptr), nullptr);
  EXPECT_EQ(printed(nullptr), "");
}

}  // namespace
}  // namespace sheet
