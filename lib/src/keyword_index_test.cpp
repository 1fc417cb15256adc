#include "keyword_index.hpp"

#include <gtest/gtest.h>

namespace sheet {
namespace {

struct Entry {
  std::string_view word;
  int id;
};

// Words that share a first byte, a last byte or a length, and one that
// stands twice: the first of equal entries is found.
const Entry ENTRIES[] = {{"TRACK", 1}, {"TITLE", 2}, {"TOC_INFO", 3}, {"TOC_INFO2", 4}, {"}", 5},
                         {"T", 6},     {"TE", 7},    {"TITLE", 8},    {"ISRC", 9},      {"INDEX", 10}};

TEST(KeywordIndex, FindsExactlyTheTableWords) {
  const KeywordIndex index(ENTRIES);
  for (const Entry& e : ENTRIES) {
    const Entry* found = index.find(e.word);
    ASSERT_NE(found, nullptr) << e.word;
    EXPECT_EQ(found->id, e.word == "TITLE" ? 2 : e.id);
  }
  for (std::string_view word : {"", "title", "TITL", "TITLEX", "TOC_INFO3", "TRACE", "}}", "ISRc"}) {
    EXPECT_EQ(index.find(word), nullptr) << word;
  }
}

}  // namespace
}  // namespace sheet
