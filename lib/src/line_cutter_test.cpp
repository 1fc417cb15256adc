#include "line_cutter.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sheet {
namespace {

// Cuts a line by a pattern of steps: 'w' a word, 'v' a value; a missing
// token shows as "<none>".
std::vector<std::string> cut(std::string_view line, std::string_view steps) {
  LineCutter cutter(line);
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
      // Two blanks before the quote: the value is the extra blank.
      {"ISRC  \"X\"\n", "wv", {"ISRC", " "}},
      // An unquoted value runs to the line end.
      {"FILE a b.wav WAVE\n", "wv", {"FILE", "a b.wav WAVE"}},
      {"FILE \"x\" 0 1:00:00", "wvwww", {"FILE", "x", "0", "1:00:00", "<none>"}},
      {"", "w", {"<none>"}},
      {" \t \r\n", "wv", {"<none>", "<none>"}},
      // Bytes 128 to 255 are ordinary token bytes.
      {"\xe9t\xff\x80 x", "ww", {"\xe9t\xff\x80", "x"}},
  };
  for (const auto& c : cases) EXPECT_EQ(cut(c.line, c.steps), c.tokens) << c.line;
}

}  // namespace
}  // namespace sheet
