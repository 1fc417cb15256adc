/*
 * Checks how control characters and bytes that are not UTF-8 come out as escaped text, as JSON
 * strings and as plain text, while valid characters pass through.
 */
#include "sheet/printable.hpp"

#include <gtest/gtest.h>

namespace sheet {
namespace {

TEST(Printable, ControlsAndBadBytesAreEscaped) {
  const struct {
    // A std::string, so that the case with a NUL byte keeps its full length of 7.
    std::string text;
    const char* shown;
  } cases[] = {
      {"plain \xe6\xad\x8c caf\xc3\xa9", "plain \xe6\xad\x8c caf\xc3\xa9"},
      {"hello\x1b]0;PWNED\x07\x1b[2J", "hello\\033]0;PWNED\\007\\033[2J"},
      {std::string("a\0b\n\r\t\x7f", 7), "a\\000b\\012\\015\\011\\177"},
      {"\xc2\x9b" "2J \xc2\x85 \xc2\xa0", "\\x9b2J \\x85 \xc2\xa0"},  // C1 controls; NBSP is text
      {"\xff\xfe x \xe6\xad", "\\xff\\xfe x \\xe6\\xad"},           // no UTF-8; a cut character
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(printable(c.text), c.shown) << c.shown;
}

}  // namespace
}  // namespace sheet

namespace sheet {
namespace {

TEST(Printable, JsonStringsAreJsonAndShowNoControl) {
  EXPECT_EQ(json_string("a\"b\\c"), "\"a\\\"b\\\\c\"");
  EXPECT_EQ(json_string("\x1b[2J\x7f\xc2\x9b"), "\"\\u001b[2J\\u007f\\u009b\"");
  // The backslash is itself escaped, so a JSON parser reads the four characters \xff.
  EXPECT_EQ(json_string("caf\xc3\xa9 \xff"), "\"caf\xc3\xa9 \\\\xff\"");
}

}  // namespace
}  // namespace sheet

namespace sheet {
namespace {

TEST(Printable, PlainTextKeepsWhatItIsAskedTo) {
  EXPECT_EQ(plain_text("a\tb\nc\rd\x1b[2Je\x7f"), "a b c d [2Je ");
  EXPECT_EQ(plain_text("a\tb\nc", "\n"), "a b\nc");
  // The two bytes of the C1 control become one space, which follows the space already there.
  EXPECT_EQ(plain_text("Bj\xf6rk \xc2\x9b!"), "Bj\xEF\xBF\xBDrk  !");  // a Latin-1 byte, a C1 control
  EXPECT_EQ(plain_text("Bj\xc3\xb6rk"), "Bj\xc3\xb6rk");
}

}  // namespace
}  // namespace sheet
