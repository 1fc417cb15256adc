/*
 * Checks that mutants are repeatable and that each mutation leaves its own mark on a sheet. Two
 * small sheets, one in each format, go through the mutator, and a table pairs each mutation with a
 * predicate over the text before and after. The helpers above the tests count lines, compare
 * tokens and normalise line ends, so the predicates need not know which place the random numbers
 * picked. Failure messages carry the index or seed that makes the mutant again.
 */
#include "sheet_mutator.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

namespace {

using test_support::Mutation;

// Both sheets hold quoted values, numbers and index or START lines, so the mutations have a place
// to act. They use LF alone: a CR here would make the LINE_ENDS check fail, as with_lf() would
// take it out of the mutant but not out of the sheet.
const std::string CUE =
    "REM GENRE Rock\nPERFORMER \"Band\"\nTITLE \"Album\"\nFILE \"disc.wav\" WAVE\n  TRACK 01 AUDIO\n    TITLE \"One\"\n"
    "    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    TITLE \"Two\"\n    INDEX 00 03:58:20\n    INDEX 01 04:00:00\n";
const std::string TOC =
    "CD_DA\nCD_TEXT {\n  LANGUAGE_MAP { 0 : EN }\n  LANGUAGE 0 { TITLE \"Album\" }\n}\nTRACK AUDIO\n"
    "FILE \"disc.wav\" 0 03:58:20\nTRACK MODE1\nDATAFILE \"disc.bin\" 02:00:00\nSTART 00:01:55\nINDEX 00:30:00\n";

std::size_t count_of(const std::string& text, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// A CRLF is found by both of the first two counts, so it is taken off once: "a\r\nb\r" gives 1 + 2
// - 1 = 2 lines.
std::size_t lines_of(const std::string& text) {
  return count_of(text, "\n") + count_of(text, "\r") - count_of(text, "\r\n");
}

/// The tokens of `after` (split at blanks and colons) that `before` has
/// fewer of.
std::vector<std::string> new_tokens(const std::string& before, const std::string& after) {
  auto tokens = [](const std::string& text) {
    std::multiset<std::string> all;
    std::string token;
    // The added blank ends the last token, which would otherwise be lost in a text with no
    // separator at its end.
    for (const char c : text + " ") {
      if (c == ' ' || c == ':' || c == '\n' || c == '\r') {
        if (!token.empty()) all.insert(token);
        token.clear();
      } else {
        token += c;
      }
    }
    return all;
  };
  auto had = tokens(before);
  std::vector<std::string> added;
  for (const std::string& t : tokens(after)) {
    const auto at = had.find(t);
    if (at == had.end()) {
      added.push_back(t);
    } else {
      // Erasing by iterator takes out one copy only, so a token that occurs more often than before
      // still counts as new.
      had.erase(at);
    }
  }
  return added;
}

// A CRLF becomes one LF, and so does a lone CR, so mixed line ends fold back to the sheet's own.
std::string with_lf(std::string text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

TEST(SheetMutator, ASeedGivesTheSameMutantEachTime) {
  std::set<std::string> mutants;
  for (std::uint64_t index = 0; index < 40; ++index) {
    const std::uint64_t seed = test_support::mutant_seed(7, index);
    EXPECT_EQ(seed, test_support::mutant_seed(7, index));
    const auto a = test_support::mutant_of(CUE, seed), b = test_support::mutant_of(CUE, seed);
    EXPECT_EQ(a.text, b.text) << index;
    EXPECT_EQ(a.how, b.how) << index;
    EXPECT_FALSE(a.how.empty());
    mutants.insert(a.text);
  }
  // Other seeds, other mutants.
  EXPECT_GT(mutants.size(), 30u);
  EXPECT_NE(test_support::mutant_seed(7, 0), test_support::mutant_seed(8, 0));
}

// Each mutation changes the text, in its own way, in both formats.
TEST(SheetMutator, EachMutationChangesTheText) {
  using Test = std::function<bool(const std::string& before, const std::string& after)>;
  const struct {
    Mutation mutation;
    Test changed_as_said;
  } cases[] = {
      {Mutation::DUPLICATE_LINE, [](auto& b, auto& a) { return lines_of(a) == lines_of(b) + 1; }},
      {Mutation::DROP_LINE, [](auto& b, auto& a) { return lines_of(a) + 1 == lines_of(b); }},
      {Mutation::SWAP_LINES,
       [](auto& b, auto& a) {
         // Sorting the characters shows that none was added or lost, whatever the order of the
         // lines.
         std::string x = b, y = a;
         std::sort(x.begin(), x.end()), std::sort(y.begin(), y.end());
         return x == y && lines_of(a) == lines_of(b);
       }},
      {Mutation::NUMBER_PAST_RANGE,
       [](auto& b, auto& a) {
         // Splitting at colons narrows the change to one field: 03:58:20 turned into 03:99:20 adds
         // just "99".
         const auto added = new_tokens(b, a);
         static const std::set<std::string> past = {"0",   "-1",  "60",       "75",         "99",
                                                    "100", "999", "99999999", "4294967296", "99999999999"};
         return added.size() == 1 && past.count(added.front()) == 1;
       }},
      {Mutation::SKIP_INDEX,
       [](auto& b, auto& a) {
         // This only bars added index lines; that the text changed at all is checked in the loop
         // below.
         return count_of(a, "INDEX") + count_of(a, "START") <= count_of(b, "INDEX") + count_of(b, "START");
       }},
      {Mutation::SWAP_TYPE, [](auto& b, auto& a) { return lines_of(a) == lines_of(b); }},
      {Mutation::LONG_VALUE, [](auto& b, auto& a) { return a.size() >= b.size() + 200; }},
      {Mutation::QUOTE_IN_VALUE,
       [](auto& b, auto& a) { return count_of(a, "\"") + count_of(a, "\\") > count_of(b, "\"") + count_of(b, "\\"); }},
      {Mutation::LINE_ENDS, [](auto& b, auto& a) { return with_lf(a) == b; }},
  };
  for (const auto& c : cases) {
    const char* name = test_support::mutation_name(c.mutation);
    for (const std::string* sheet : {&CUE, &TOC}) {
      for (std::uint64_t seed = 0; seed < 50; ++seed) {
        // A new generator for each seed lets one failing case be repeated without those before it.
        test_support::MutationRandom random(seed);
        const std::string mutant = test_support::mutate(*sheet, c.mutation, random);
        EXPECT_NE(mutant, *sheet) << name << " " << seed;
        EXPECT_TRUE(c.changed_as_said(*sheet, mutant)) << name << " " << seed << "\n" << mutant;
      }
    }
  }
  // A mutation with no place in the text leaves it as it was.
  test_support::MutationRandom random(1);
  // The line has neither a quote nor a digit.
  EXPECT_EQ(test_support::mutate("CD_DA\n", Mutation::QUOTE_IN_VALUE, random), "CD_DA\n");
  EXPECT_EQ(test_support::mutate("CD_DA\n", Mutation::NUMBER_PAST_RANGE, random), "CD_DA\n");
}

}  // namespace
