/*
 * Pins the name filters with tables of input and expected output: first the replace rules, then
 * case, underscore and strict by themselves, then the order of the chain and the cutting of old
 * names. RenameSettings is filled by hand, so no option parsing takes part. The filters work in
 * place and the name functions append, so the tests set or clear their strings between calls.
 */
#include "filters.hpp"

#include <gtest/gtest.h>

namespace trackmove {
namespace {

// The text is taken by value, so the filter changes a copy and a literal can be passed.
std::string with_rules(std::vector<std::string> rules, std::string text) {
  RenameSettings s;
  s.replace_rules = std::move(rules);
  filter_replace_rules(s, text);
  return text;
}

// A later rule sees the work of an earlier one: a/b and then b/c take "ab" to "bb" and on to "cc",
// while the opposite order gives "ac" and then "bc".
TEST(ReplaceRules, LeftmostNoOverlapNoRescan) {
  const struct {
    std::vector<std::string> rules;
    const char* text;
    const char* expected;
  } cases[] = {
      {{"a/b"}, "banana", "bbnbnb"},
      {{"aa/b"}, "aaa", "ba"},
      {{"a/aa"}, "aa", "aaaa"},
      {{"a/b", "b/c"}, "ab", "cc"},
      {{"b/c", "a/b"}, "ab", "bc"},
      {{"a/b/c"}, "xa", "xb/c"},
      {{"a/"}, "banana", "bnn"},
      {{"abc"}, "abc", "abc"},              // no separator
      {{"a\\/b/c"}, "a/b a/b", "c c"},      // an escaped slash is FROM's
      {{"x\\\\/y"}, "x\\x", "yx"},          // an escaped backslash
      {{"x/y\\"}, "xx", "yy"},              // a backslash at the end is dropped
      {{"/x"}, "abc", "abc"},               // an empty FROM changes nothing
      {{"\\"}, "abc", "abc"},
      {{"é/e"}, "café", "cafe"},
  };
  for (const auto& c : cases) {
    // The message reads rules[0], so a case needs at least one rule.
    EXPECT_EQ(with_rules(c.rules, c.text), c.expected) << c.rules[0] << " on " << c.text;
  }
}

TEST(Filters, CaseUnderscoreStrict) {
  const struct {
    const char* text;
    const char* upper;
    const char* lower;
  } cases[] = {
      {"café 1 ABC", "CAFÉ 1 ABC", "café 1 abc"},
      {"Björk", "BJÖRK", "björk"},
      {"Łódź ĳ Ÿ ÿ", "ŁÓDŹ Ĳ Ÿ Ÿ", "łódź ĳ ÿ ÿ"},
      {"Straße", "STRAßE", "straße"},  // no single capital
      {"Μάνος Χατζιδάκις", "ΜΆΝΟΣ ΧΑΤΖΙΔΆΚΙΣ", "μάνος χατζιδάκις"},
      {"Чайковский Ёлка Ґ", "ЧАЙКОВСКИЙ ЁЛКА Ґ", "чайковский ёлка ґ"},
      {"坂本 €5 \xc3 \xe9", "坂本 €5 \xc3 \xe9", "坂本 €5 \xc3 \xe9"},  // what has no case, and no UTF-8
  };
  std::string text;
  for (const auto& c : cases) {
    text = c.text;
    filter_upper(text);
    EXPECT_EQ(text, c.upper) << c.text;
    // Set again because filter_upper has overwritten it: lowering is tested on the input, not on
    // its capitals.
    text = c.text;
    filter_lower(text);
    EXPECT_EQ(text, c.lower) << c.text;
  }
  text = "a b\tc";
  filter_underscore(text);
  EXPECT_EQ(text, "a_b\tc");

  RenameSettings s;
  s.strict_chars = DEFAULT_STRICT_CHARS;
  // An empty set still filters, down to letters and digits: "rev1.0-b" gives "rev10b". The set is
  // searched for all the bytes of a character, so with the lone byte C3 as the set an "é" (C3 A9)
  // is not found and gets spelled, while a lone C3 in the text is kept.
  const struct {
    const char* allowed;
    const char* text;
    const char* expected;
  } strict[] = {
      {"._-~", "Hello, World!", "HelloWorld"}, {"._-~", "a!!b", "ab"}, {"._-~", "a  b", "ab"},
      {"", "rev1.0-b", "rev10b"},              {"é", "café!", "café"}, {"._-~", "x_y.z~", "x_y.z~"},
      // Whole characters, never one byte of one: "é" and "ë" share their
      // first byte, and "€" is three bytes.
      {"._-~", "Café Noël €5", "CafeNoel5"},    {"é", "Noël é€", "Noelé"}, {"\xc3", "é\xc3", "e\xc3"},
      // A letter beyond ASCII is spelled in ASCII, a letter without a
      // spelling and every other character go.
      {"._-~", "Björk", "Bjork"},              {"._-~", "Ágætis byrjun", "Agaetisbyrjun"},
      {"._-~", "Straße", "Strasse"},           {"._-~", "Łódź", "Lodz"},
      {"._-~", "Þórður", "Thordur"},           {"._-~", "ÆON Œuvre", "AEONOeuvre"},
      {"._-~", "Чайковский", "Chaykovskiy"},  {"._-~", "Щедрин", "Shchedrin"},
      {"._-~", "ЖУК", "ZHUK"},                 {"._-~", "ДОЖ", "DOZH"},  {"._-~", "Ж", "Zh"},
      {"._-~", "Объект", "Obekt"},             {"._-~", "Θεοδωράκης", "Theodorakis"},
      {"._-~", "ΨΥΧΗ", "PSYCHI"},              {"._-~", "Μάνος Χατζιδάκις", "ManosChatzidakis"},
      {"._-~", "坂本龍一", ""},                {"._-~", "01 ありがとう", "01"},
      {"._-~", "µ×÷€", ""},                    {"Ł", "Łódź", "Łodz"},
  };
  for (const auto& c : strict) {
    s.strict_chars = c.allowed;
    text = c.text;
    filter_strict(s, text);
    EXPECT_EQ(text, c.expected) << c.text;
  }
}

TEST(FilterChain, FixedOrder) {
  RenameSettings s;
  std::string name = "x";
  name_append_filtered(s, name, std::nullopt);
  EXPECT_EQ(name, "x");

  s.case_mode = CASE_LOWER;
  s.replace_rules = {"A/x"};
  EXPECT_EQ(filters_apply(s, "AA"), "xx");  // replacement runs before case
  // The rule runs while the text is still "AA" and finds no "a"; lowering comes after it.
  s.replace_rules = {"a/x"};
  EXPECT_EQ(filters_apply(s, "AA"), "aa");
  // The rule makes "gO K" of "go", and lowering then makes "go k".
  s.replace_rules = {"o/O K"};
  EXPECT_EQ(filters_apply(s, "go"), "go k");  // case applies to inserted text

  RenameSettings strict;
  strict.strict_chars = DEFAULT_STRICT_CHARS;
  EXPECT_EQ(filters_apply(strict, "Hello, World!"), "HelloWorld");
  // The blank is a '_' by the time the strict filter runs, and the default set keeps it; the empty
  // set below drops the same '_'.
  strict.underscore = 1;
  EXPECT_EQ(filters_apply(strict, "Hello, World!"), "Hello_World");
  strict.strict_chars = "";
  EXPECT_EQ(filters_apply(strict, "a b"), "ab");  // strict has the last word

  strict.strict_chars.reset();
  strict.underscore = 0;
  name.clear();
  // An empty value is still a value: it passes through the chain and adds nothing.
  name_append_filtered(strict, name, "");
  EXPECT_EQ(name, "");
}

// In "a.b.c" the suffix is "c" and the prefix "a", and the "b" belongs to neither. Directories are
// part of the searched name, so "dir.d/file" is cut at the '.' of its directory.
TEST(NamePieces, PrefixAndSuffixByFirstAndLastDot) {
  RenameSettings s;
  const struct {
    const char* old_name;
    const char* suffix;
    const char* prefix;
  } cases[] = {
      {"track01.wav", "wav", "track01"}, {"a.b.c", "c", "a"},    {"noext", "", "noext"},
      {"name.", "", "name"},             {".hidden", "hidden", ""}, {"dir.d/file", "d/file", "dir"},
      {"dir/x.wav", "wav", "dir/x"},
  };
  for (const auto& c : cases) {
    std::string suffix, prefix;
    name_append_suffix(s, suffix, c.old_name);
    name_append_prefix(s, prefix, c.old_name);
    EXPECT_EQ(suffix, c.suffix) << c.old_name;
    EXPECT_EQ(prefix, c.prefix) << c.old_name;
  }
  // A '/' is filtered like any other character, and the default set does not hold it.
  s.strict_chars = DEFAULT_STRICT_CHARS;
  std::string prefix;
  name_append_prefix(s, prefix, "dir/x.wav");
  EXPECT_EQ(prefix, "dirx");
}

}  // namespace
}  // namespace trackmove
