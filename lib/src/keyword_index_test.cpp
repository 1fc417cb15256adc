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
                         {"T", 6},     {"TE", 7},    {"TITLE", 8},    {"ISRC", 9},      {"INDEX", 10},
                         {"SIXTEEN_BYTES_XY", 11},      {"FOUR_CHANNEL_AUDIO", 12}};

TEST(KeywordIndex, FindsExactlyTheTableWords) {
  const KeywordIndex index(ENTRIES);
  // A word as the readers see it: the start of a line, whatever follows.
  auto in_line = [](std::string_view word, std::string_view after) {
    return padded_copy(std::string(word) + std::string(after));
  };
  for (const Entry& e : ENTRIES) {
    const int id = e.word == "TITLE" ? 2 : e.id;
    const Entry* found = index.find(e.word);
    ASSERT_NE(found, nullptr) << e.word;
    EXPECT_EQ(found->id, id);
    for (std::string_view after : {"", " x", "X", "_INFO2\n"}) {
      const std::string line = in_line(e.word, after);
      const Entry* padded = index.find_padded(std::string_view(line).substr(0, e.word.size()));
      ASSERT_NE(padded, nullptr) << e.word << after;
      EXPECT_EQ(padded->id, id);
    }
  }
  for (std::string_view word : {"", "title", "TITL", "TITLEX", "TOC_INFO3", "TRACE", "}}", "ISRc",
                                "SIXTEEN_BYTES_XZ", "FOUR_CHANNEL_AUDIX", "FOUR_CHANNEL_AUDI"}) {
    EXPECT_EQ(index.find(word), nullptr) << word;
    const std::string line = in_line(word, "O");
    EXPECT_EQ(index.find_padded(std::string_view(line).substr(0, word.size())), nullptr) << word;
  }
}

}  // namespace
}  // namespace sheet
