/*
 * Checks the text helpers and the path splitters against tables of literal inputs and expected
 * results. Each table row is checked with non-fatal expectations that print the input, so one bad
 * row does not hide the rest.
 */
#include "sheet/text.hpp"

#include <gtest/gtest.h>

#include "sheet/paths.hpp"

namespace sheet {
namespace {

TEST(Text, DigitsCaseAndControls) {
  EXPECT_TRUE(is_digits("0123456789"));
  EXPECT_FALSE(is_digits(""));
  EXPECT_FALSE(is_digits("12a"));
  EXPECT_FALSE(is_digits("\xd9\xa1"));  // an Arabic-Indic digit is no ASCII digit
  // Only ASCII capitals change: UTF-8 bytes stay as they are.
  EXPECT_EQ(ascii_lower("WAVE Bj\xc3\x96rk"), "wave bj\xc3\x96rk");
  // A tab becomes a space unless keep_tab is set, and the two bytes C2 9B shrink to one space only
  // when c1 is set.
  const struct {
    const char* text;
    bool keep_tab, c1;
    const char* want;
    bool changed;
  } cases[] = {
      {"a\tb\nc\x7f" "d", false, true, "a b c d", true},
      {"a\tb\nc", true, false, "a\tb c", true},
      {"x\xc2\x9by", false, true, "x y", true},       // a C1 control in UTF-8
      {"x\xc2\x9by", false, false, "x\xc2\x9by", false},
      {"\xc2\xa0no control", false, true, "\xc2\xa0no control", false},  // U+00A0 is text
      {"", false, true, "", false},
  };
  for (const auto& c : cases) {
    // Starts as the opposite of the expected flag, so a call that leaves it unwritten fails, even
    // where nothing was to change.
    bool changed = !c.changed;
    EXPECT_EQ(without_controls(c.text, ' ', c.keep_tab, c.c1, &changed), c.want) << c.text;
    EXPECT_EQ(changed, c.changed) << c.text;
  }
}

TEST(Paths, BaseAndDirectory) {
  const struct {
    const char* path;
    const char* base;
    const char* directory;
  } cases[] = {
      {"a.wav", "a.wav", "."},     {"d/a.wav", "a.wav", "d"}, {"/a.wav", "a.wav", "/"},
      {"/x/y/a", "a", "/x/y"},     {"d/", "", "d"},           {"", "", "."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(base_name(c.path), c.base) << c.path;
    EXPECT_EQ(directory_of(c.path), c.directory) << c.path;
  }
}

}  // namespace
}  // namespace sheet
