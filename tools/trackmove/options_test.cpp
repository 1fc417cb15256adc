/*
 * Checks option strings at three levels: how suboption_next splits them, what options_parse writes
 * into the settings or refuses, and what options_read_file says on stderr about a whole file. The
 * helper split turns suboptions into plain strings to compare, and read_file runs the reader on
 * text held in memory. Within one test the settings object is often reused, so later expectations
 * build on earlier calls.
 */
#include "options.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace trackmove {
namespace {

// Puts a value in brackets so that a missing and an empty one differ: "underscore" stays as it is,
// "underscore=" becomes "underscore=[]".
std::vector<std::string> split(std::string_view text) {
  std::vector<std::string> parts;
  while (const auto sub = suboption_next(text)) {
    parts.push_back(std::string(sub->name) + (sub->value ? "=[" + std::string(*sub->value) + "]" : ""));
  }
  return parts;
}

TEST(Suboptions, SplitAtCommasBlanksAndTabs) {
  using Parts = std::vector<std::string>;
  EXPECT_EQ(split("case=lower,underscore strict"), (Parts{"case=[lower]", "underscore", "strict"}));
  EXPECT_EQ(split(" ,\ttest,, "), Parts{"test"});
  EXPECT_EQ(split("template=a=b"), Parts{"template=[a=b]"});
  EXPECT_EQ(split("underscore="), Parts{"underscore=[]"});
  EXPECT_EQ(split("=x,a"), (Parts{"=x", "a"}));  // the first byte is always the name's
  // The first '=' is the name and the second one starts the value.
  EXPECT_EQ(split("==x"), Parts{"==[x]"});
  // A blank ends a value, so a template cannot hold one: "%t" comes out as a suboption of its own.
  EXPECT_EQ(split("template=%n %t"), (Parts{"template=[%n]", "%t"}));
  EXPECT_EQ(split(""), Parts{});
}

// One settings object goes through all the calls, so their order matters: verbose is still 1 after
// "notest" because "test" set it.
TEST(OptionsParse, AcceptedStrings) {
  RenameSettings s;
  EXPECT_EQ(options_parse(s, "case=lower,underscore strict"), 0);
  EXPECT_EQ(s.case_mode, CASE_LOWER);
  EXPECT_EQ(s.underscore, 1);
  EXPECT_EQ(s.strict_chars, "._-~");
  EXPECT_EQ(options_parse(s, ""), 0);
  EXPECT_EQ(options_parse(s, " test"), 0);
  EXPECT_EQ(s.test_mode, 1);
  EXPECT_EQ(s.verbose, 1);
  EXPECT_EQ(options_parse(s, "notest"), 0);
  EXPECT_EQ(s.test_mode, 0);
  EXPECT_EQ(s.verbose, 1);  // notest leaves verbose on
  EXPECT_EQ(options_parse(s, "strict="), 0);
  EXPECT_EQ(s.strict_chars, "");
  EXPECT_EQ(options_parse(s, "strict=_,nostrict"), 0);
  EXPECT_FALSE(s.strict_chars);
  EXPECT_EQ(options_parse(s, "template=a=b"), 0);
  EXPECT_EQ(s.name_template, "a=b");
  EXPECT_EQ(options_parse(s, "template="), 0);
  EXPECT_EQ(s.name_template, "");
  EXPECT_EQ(options_parse(s, "replace=a/b,replace=b/c"), 0);
  EXPECT_EQ(s.replace_rules, (std::vector<std::string>{"a/b", "b/c"}));
  // Both are applied in turn and the last one wins.
  EXPECT_EQ(options_parse(s, "case=none,case=upper"), 0);
  EXPECT_EQ(s.case_mode, CASE_UPPER);
  EXPECT_EQ(options_parse(s, "order=given"), 0);
  EXPECT_TRUE(s.given_order);
  EXPECT_EQ(options_parse(s, "order=auto"), 0);
  EXPECT_FALSE(s.given_order);
}

// Names and values match by exact case and whole length, flags refuse even an empty value, and a
// CR is no separator, so it stays part of the name or value.
TEST(OptionsParse, Errors) {
  const char* const errors[] = {
      ",",        "   ",        "case",      "case=Lower",  "CASE=lower", "case=lower2",
      "case=",    "underscore=1", "underscore=", "nostrict=",  "replace",    "template",
      "test=1",   "notest=",    "unknown",   "test\r",      "case=upper\r", "order",
      "order=natural",
  };
  for (const char* text : errors) {
    // Fresh settings for each string keep one case from affecting the next.
    RenameSettings s;
    EXPECT_EQ(options_parse(s, text), 1) << '"' << text << '"';
  }
}

TEST(OptionsParse, StopsAtTheFirstError) {
  RenameSettings s;
  // The blank cuts the template at "%n", then "%t" is an unknown name and ends the parse before
  // "underscore".
  EXPECT_EQ(options_parse(s, "template=%n %t,underscore"), 1);
  EXPECT_EQ(s.name_template, "%n");  // applied before the error
  EXPECT_EQ(s.underscore, 0);        // after it: not looked at
}

std::string read_file(RenameSettings& s, const std::string& content) {
  // The stream is opened for reading only, so the const_cast leads to no write into the string.
  std::FILE* in = fmemopen(const_cast<char*>(content.data()), content.size(), "rb");
  testing::internal::CaptureStderr();
  options_read_file(s, in, "~/.trackmoverc");
  std::fclose(in);
  return testing::internal::GetCapturedStderr();
}

TEST(OptionFile, CommentsEmptyLinesAndWhatIsWrongWhere) {
  RenameSettings s;
  EXPECT_EQ(read_file(s, "# comment\n\ncase=upper\n # note\nunderscore\ncasee\ncase=lowr\nunderscore=1"),
            "~/.trackmoverc:4: unknown suboption: #\n~/.trackmoverc:6: unknown suboption: casee\n"
            "~/.trackmoverc:7: bad suboption: case=lowr\n~/.trackmoverc:8: bad suboption: underscore=1\n");
  EXPECT_EQ(s.case_mode, CASE_UPPER);
  EXPECT_EQ(s.underscore, 1);  // a last line without a line feed counts too
}

TEST(OptionFile, CarriageReturnsBeforeTheLineEndAreDropped) {
  // A file written on Windows: no CR reaches a setting (or a file name).
  RenameSettings s;
  EXPECT_EQ(read_file(s, "test\r\ncase=upper\r\ntemplate=%t\r\n"), "");
  EXPECT_EQ(s.test_mode, 1);
  EXPECT_EQ(s.case_mode, CASE_UPPER);
  EXPECT_EQ(s.name_template, "%t");
  // A control character inside a line is shown, never obeyed.
  EXPECT_EQ(read_file(s, "\x1b[2J\n"), "~/.trackmoverc:1: unknown suboption: \\033[2J\n");
}

TEST(OptionFile, LongLinesComeIn255BytePieces) {
  RenameSettings s;
  // 300 bytes: "template=" and 246 'x' fill the first piece; the second
  // piece is 45 bytes of 'x', no suboption name.
  const std::string line = "template=" + std::string(291, 'x');
  EXPECT_EQ(read_file(s, line + "\nunderscore\n"), "~/.trackmoverc:2: unknown suboption: " + std::string(45, 'x') + "\n");
  EXPECT_EQ(s.name_template, std::string(246, 'x'));
  EXPECT_EQ(s.underscore, 1);
}

}  // namespace
}  // namespace trackmove
