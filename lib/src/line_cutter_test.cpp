#include "line_cutter.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace sheet {
namespace {

// Cuts a line by a pattern of steps: 'w' a word, 'v' a value; a missing
// token shows as "<none>". The line is a copy of its own, so a scan that
// reads past its end is caught by the sanitizers.
std::vector<std::string> cut(std::string_view line, std::string_view steps) {
  const std::unique_ptr<char[]> copy(new char[line.size()]);
  std::copy(line.begin(), line.end(), copy.get());
  LineCutter cutter(std::string_view(copy.get(), line.size()));
  std::vector<std::string> tokens;
  for (char step : steps) {
    const auto token = step == 'w' ? cutter.word() : cutter.value();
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
  for (const auto& c : cases) {
    EXPECT_EQ(cut(c.line, c.steps), c.tokens) << c.line;
    // Blanks in front change no token.
    EXPECT_EQ(cut("   \t " + std::string(c.line), c.steps), c.tokens) << c.line;
  }
  const std::string long_value(5000, 'x');
  EXPECT_EQ(cut("TITLE \"" + long_value + "\" next", "wvw"), (Tokens{"TITLE", long_value, "next"}));
  EXPECT_EQ(cut("TITLE \"b", "wvv"), (Tokens{"TITLE", "b", "<none>"}));
  EXPECT_EQ(cut("TITLE \"\" \"\" x", "wv"), (Tokens{"TITLE", "x"}));
}

// 'l' takes a value that runs to the line's last quote; 'w' and 'v' as
// cut() does.
std::vector<std::string> cut_to_last(std::string_view line, std::string_view steps) {
  LineCutter cutter(line);
  std::vector<std::string> tokens;
  for (char step : steps) {
    const auto token = step == 'w' ? cutter.word() : step == 'l' ? cutter.value_to_last_quote() : cutter.value();
    tokens.push_back(token ? std::string(*token) : "<none>");
  }
  return tokens;
}

TEST(LineCutter, AValueToTheLastQuoteKeepsTheQuotesInside) {
  const struct {
    const char* line;
    const char* steps;
    Tokens tokens;
  } cases[] = {
      {"TITLE \"12\" Single Mix\"\r\n", "wlw", {"TITLE", "12\" Single Mix", "<none>"}},
      {"FILE \"a \"b\".wav\" WAVE\n", "wlww", {"FILE", "a \"b\".wav", "WAVE", "<none>"}},
      {"TITLE \"x\" junk", "wlw", {"TITLE", "x", "junk"}},
      {"TITLE \"open to the end", "wl", {"TITLE", "open to the end"}},
      {"TITLE \"\"", "wl", {"TITLE", "<none>"}},
      {"TITLE \"\" x", "wl", {"TITLE", "x"}},
      {"TITLE plain \"text\"", "wlw", {"TITLE", "plain ", "text\""}},
      {"TITLE", "wl", {"TITLE", "<none>"}},
  };
  for (const auto& c : cases) EXPECT_EQ(cut_to_last(c.line, c.steps), c.tokens) << c.line;
  // value() still ends at the next quote.
  EXPECT_EQ(cut_to_last("TITLE \"12\" Mix\"", "wvw"), (Tokens{"TITLE", "12", "Mix\""}));
}

TEST(LineCutter, EscapesKeepTheQuoteInTheValue) {
  LineCutter cutter("TITLE \"say \\\"hi\\\" \\\\\" rest");
  cutter.word();
  EXPECT_EQ(cutter.value(true), "say \\\"hi\\\" \\\\");
  EXPECT_EQ(cutter.word(), "rest");
  // A backslash at the very end escapes nothing.
  LineCutter open("T \"a\\");
  open.word();
  EXPECT_EQ(open.value(true), "a\\");
  // Without escapes a backslash is a byte like any other.
  LineCutter plain("T \"a\\\" b\"");
  plain.word();
  EXPECT_EQ(plain.value(), "a\\");
  EXPECT_EQ(plain.value(), "b");
}

}  // namespace
}  // namespace sheet
