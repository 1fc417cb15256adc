/*
 * Tests the tokenizer on single lines, then the block reader fed line by line as a file reader
 * would do it. The block tests share one pattern: open with start(), pass numbered pieces to
 * read(), then compare the messages and the disc's tables. The line numbers passed in matter,
 * since the expected messages and stored entries carry them.
 */
#include "toc_cdtext.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sheet {
namespace {

// Marks quoted tokens with q: so that a string and a bare word of the same text compare as
// different.
std::vector<std::string> tokens(std::string_view text) {
  std::vector<std::string> all;
  std::size_t pos = 0;
  BlockToken t;
  while (block_token_next(text, pos, t)) all.push_back((t.quoted ? "q:" : "") + std::string(t.text));
  return all;
}

TEST(CdTextBlockTokens, OneTokenAStep) {
  using Tokens = std::vector<std::string>;
  EXPECT_EQ(tokens("CD_TEXT {"), (Tokens{"CD_TEXT", "{"}));
  EXPECT_EQ(tokens("  0: EN,1:9 }"), (Tokens{"0", ":", "EN", ",", "1", ":", "9", "}"}));
  EXPECT_EQ(tokens("TITLE \"a \\\" b\"}x"), (Tokens{"TITLE", "q:a \\\" b", "}", "x"}));
  EXPECT_EQ(tokens("TITLE \"open"), (Tokens{"TITLE", "q:open"}));
  // The lone backslash at the end has no byte to keep; it stays in the token and the scan stops at
  // the end.
  EXPECT_EQ(tokens("TITLE \"end\\"), (Tokens{"TITLE", "q:end\\"}));
  EXPECT_EQ(tokens("{1,2,255}"), (Tokens{"{", "1", ",", "2", ",", "255", "}"}));
  EXPECT_EQ(tokens(" \t\r\n"), Tokens{});
  // A long unbroken word is one token (and is found in one scan).
  const std::string long_word(1 << 20, 'x');
  EXPECT_EQ(tokens(long_word + " y"), (Tokens{long_word, "y"}));
}

TEST(CdTextBlock, ReadsOverLinesAndGivesBackWhatFollowsIt) {
  Disc disc;
  DiagnosticList sink;
  CdTextBlock block(disc, sink);
  block.start();
  // The brace here closes only the map, so the block itself stays open.
  EXPECT_EQ(block.read("{ LANGUAGE_MAP { 0 : EN }", 1), "");
  EXPECT_TRUE(block.open());
  EXPECT_EQ(block.read("LANGUAGE 0 { TITLE \"Caf\\351\" GENRE { 1, 2 } BOGUS \"x\" }", 2), "");
  // The blank after the brace comes back too: the rest is handed over just as it stands.
  EXPECT_EQ(block.read("} TRACK AUDIO", 3), " TRACK AUDIO");
  EXPECT_FALSE(block.open());
  // One message only: the "x" after BOGUS is consumed along with it.
  EXPECT_EQ(sink.text(), "2: warning: unrecognized keyword: BOGUS\n");
  ASSERT_TRUE(disc.cdtext);
  // Octal 351 is byte E9, which is é in ISO-8859-1 and C3 A9 in UTF-8.
  EXPECT_EQ(*cdtext_get("TITLE", &*disc.cdtext), "Caf\xc3\xa9");
  EXPECT_EQ(disc.cdtext->entries[7].value, std::string("\x01\x02"));
  EXPECT_TRUE(disc.cdtext->entries[7].binary);
  ASSERT_EQ(disc.language_map.size(), 1u);
  EXPECT_EQ(disc.language_map[0].code, "EN");
  // A block left open is said at the end.
  block.start();
  block.read("{", 4);
  block.finish(5);
  EXPECT_EQ(sink.items.back().line, 5);
  EXPECT_EQ(diagnostic_line(sink.items.back()), "5: format error: CD_TEXT\n");
}

}  // namespace
}  // namespace sheet

namespace sheet {
namespace {

TEST(CdTextBlock, AnItemWithoutItsValueIsSaidAtItsOwnLine) {
  Disc disc;
  DiagnosticList sink;
  CdTextBlock block(disc, sink);
  block.start();
  block.read("{ LANGUAGE 0 {", 1);
  block.read("TITLE", 2);
  block.read("PERFORMER \"p\" } }", 3);
  EXPECT_EQ(sink.text(), "2: format error: TITLE\n");
  ASSERT_TRUE(disc.cdtext);
  // PERFORMER both ended the unfinished item and began its own, so its value is kept.
  EXPECT_EQ(disc.cdtext->entries[PERFORMER_FIELD].line, 3);
}

}  // namespace
}  // namespace sheet
