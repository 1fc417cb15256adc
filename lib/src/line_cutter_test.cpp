#include "line_cutter.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sheet {
namespace {

// Cuts a line by a pattern of steps: 'w' a word, 'f' the first word, 'v'
// a value; a missing token shows as "<none>". `behind` stands after the
// line, as the next line does in the line loop's block.
std::vector<std::string> cut(std::string_view line, std::string_view steps, std::string_view behind = "") {
  const std::string padded = padded_copy(std::string(line) + std::string(behind));
  LineCutter cutter(std::string_view(padded).substr(0, line.size()));
  std::vector<std::string> tokens;
  for (char step : steps) {
    const auto token = step == 'w' ? cutter.word() : step == 'f' ? cutter.first_word() : cutter.value();
    tokens.push_back(token ? std::string(*token) : "<none>");
  }
  return tokens;
}

using Tokens = std::vector<std::string>;

TEST(LineCutter, CutsAsStrtokDoes) {
  const struct {
    const char* line;
    const char* steps;
    Tokens tokens;
  } cases[] = {
      {"FILE \"a b.wav\" WAVE\n", "wvw", {"FILE", "a b.wav", "WAVE"}},
      {"  \tTRACK 01 AUDIO\r\n", "wwww", {"TRACK", "01", "AUDIO", "<none>"}},
      {"TITLE \"\"\n", "wv", {"TITLE", "<none>"}},
      // Blanks and tabs before a value are no part of it.
      {"ISRC  \"X\"\n", "wv", {"ISRC", "X"}},
      {"TITLE \t \"A\tB\"\r\n", "wv", {"TITLE", "A\tB"}},
      {"TITLE  plain text\n", "wv", {"TITLE", "plain text"}},
      // An unquoted value runs to the line end.
      {"FILE a b.wav WAVE\n", "wv", {"FILE", "a b.wav WAVE"}},
      // A quoted value ends at its closing quote; words go on after it.
      {"FILE \"a b.wav\"WAVE", "wvw", {"FILE", "a b.wav", "WAVE"}},
      {"TITLE \"open to the end", "wv", {"TITLE", "open to the end"}},
      {"FILE \"x\" 0 1:00:00", "wvwww", {"FILE", "x", "0", "1:00:00", "<none>"}},
      {"", "w", {"<none>"}},
      {"}\r\n", "ww", {"}", "<none>"}},
      {"  TITLE\n", "wv", {"TITLE", "<none>"}},
      {" \t \r\n", "wv", {"<none>", "<none>"}},
      // Bytes 128 to 255 are ordinary token bytes.
      {"\xe9t\xff\x80 x", "ww", {"\xe9t\xff\x80", "x"}},
  };
  // Each line also as one of 64 bytes or more, which is cut by the scans
  // rather than the bit masks: blanks in front change no token.
  const std::string long_prefix(70, ' ');
  for (const auto& c : cases) {
    EXPECT_EQ(cut(c.line, c.steps), c.tokens) << c.line;
    EXPECT_EQ(cut(long_prefix + c.line, c.steps), c.tokens) << c.line;
    // The first word cut in one step, with the next line's blanks behind
    // the line: they are no part of it.
    const std::string first = "f" + std::string(c.steps + 1);
    for (const std::string prefix : {"", "  \t ", "              ", "                ", "    \t      \t    "}) {
      EXPECT_EQ(cut(prefix + c.line, first, "   \t  x"), c.tokens) << prefix << c.line;
    }
  }
  // A first word longer than sixteen bytes, or one that ends beyond them.
  EXPECT_EQ(cut("FOUR_CHANNEL_AUDIO x", "fw"), (Tokens{"FOUR_CHANNEL_AUDIO", "x"}));
  EXPECT_EQ(cut("          LANGUAGE_MAP {", "fw"), (Tokens{"LANGUAGE_MAP", "{"}));
  // A line of blanks, and words behind it.
  EXPECT_EQ(cut("   ", "f", "  x y"), (Tokens{"<none>"}));
  // Tokens that end at byte 63 and beyond.
  const std::string long_value(80, 'x');
  EXPECT_EQ(cut("TITLE \"" + long_value + "\" next", "wvw"), (Tokens{"TITLE", long_value, "next"}));
  const std::string at_63 = std::string(57, 'a') + " \"bcd\"";  // 63 bytes, the longest line of bit masks
  EXPECT_EQ(cut(at_63, "wvw"), (Tokens{std::string(57, 'a'), "bcd", "<none>"}));
  const std::string ends_62 = std::string(59, 'a') + " \"b";  // 62 bytes, no closing quote
  EXPECT_EQ(cut(ends_62, "wvv"), (Tokens{std::string(59, 'a'), "b", "<none>"}));
}

TEST(LineCutter, EscapesKeepTheQuoteInTheValue) {
  for (const std::string prefix : {"", "                                                                    "}) {
    const std::string text = prefix + "TITLE \"say \\\"hi\\\" \\\\\" rest";
    const std::string line = padded_copy(text);
    LineCutter cutter(std::string_view(line).substr(0, text.size()));
    cutter.word();
    EXPECT_EQ(cutter.value(true), "say \\\"hi\\\" \\\\") << text.size();
    EXPECT_EQ(cutter.word(), "rest");
  }
  // Without escapes a backslash is a byte like any other.
  const std::string line = padded_copy("T \"a\\\" b\"");
  LineCutter cutter(std::string_view(line).substr(0, line.size() - PADDING));
  cutter.word();
  EXPECT_EQ(cutter.value(), "a\\");
  EXPECT_EQ(cutter.value(), "b");
}

}  // namespace
}  // namespace sheet
