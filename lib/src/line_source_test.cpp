#include "line_source.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace sheet {
namespace {

struct Seen {
  std::string text;
  int number;
  bool cut;
  bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Seen& s) {
  return out << s.number << (s.cut ? " cut " : " ") << s.text.size() << " bytes: " << s.text.substr(0, 40);
}

// The lines, byte by byte: up to a line end (LF, CR, or CRLF taken whole);
// a line of more than 4095 bytes keeps the whole characters of its first
// 4095 bytes; each is seen up to its first NUL.
std::vector<Seen> reference(const std::string& text) {
  std::vector<Seen> lines;
  std::string line;
  auto close = [&] {
    bool cut = false;
    if (line.size() > 4095) {
      std::size_t keep = 4095;
      while ((static_cast<unsigned char>(line[keep]) & 0xC0) == 0x80) --keep;
      line.resize(keep);
      cut = true;
    }
    lines.push_back(Seen{line.substr(0, line.find('\0')), static_cast<int>(lines.size()) + 1, cut});
    line.clear();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    if (c == '\n' || c == '\r') {
      close();
    } else {
      line += c;
    }
  }
  if (!line.empty()) close();
  return lines;
}

std::vector<Seen> lines_of(const std::string& text) {
  TextSource source(text, nullptr, "UTF-8");
  LineSource reader(source);
  std::vector<Seen> lines;
  Line line;
  std::uint64_t at = 0;
  while (reader.next(line)) {
    lines.push_back(Seen{std::string(line.text), line.number, line.cut});
    EXPECT_EQ(line.begin, at) << line.number;  // the lines cover the text, one after another
    at = line.end;
  }
  EXPECT_EQ(at, text.size());
  EXPECT_FALSE(source.failed());
  return lines;
}

TEST(LineSource, CutsAtEveryLineEndAcrossBlocks) {
  std::mt19937 random(7);
  const char* const ends[] = {"\n", "\r\n", "\r"};
  // ASCII, two-, three- and four-byte characters.
  const char* const characters[] = {"a", "z", "\xc3\xa9", "\xe6\xad\x8c", "\xf0\x9f\x8e\xb5"};
  const std::string nul(1, '\0');
  for (int round = 0; round < 4; ++round) {
    std::string text;
    // Lines of every length around the limit and far past it (longer than
    // a block), NUL bytes and multi-byte characters included, over several
    // blocks, with all three line ends, and a last line with or without one.
    while (text.size() < 3 * 262144 + 1000) {
      const int kind = static_cast<int>(random() % 8);
      const std::size_t length = kind == 0 ? 4085 + random() % 20 : kind == 1 ? 1000 + random() % 100000 : random() % 200;
      std::string line;
      while (line.size() < length) {
        const std::size_t pick = random() % 6;
        line += pick == 5 ? nul : std::string(characters[pick]);
      }
      text += line;
      text += ends[random() % 3];
    }
    if (round % 2 == 1) text.pop_back();
    const auto want = reference(text);
    const auto got = lines_of(text);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], want[i]) << i;
  }
  EXPECT_EQ(lines_of("x"), (std::vector<Seen>{{"x", 1, false}}));
  EXPECT_EQ(lines_of(""), (std::vector<Seen>{}));
  // CRLF pairs at the end of the first block, whose LF comes with the next.
  for (std::size_t shift = 0; shift < 66; ++shift) {
    std::string text = std::string(shift, 'z') + "\n";
    while (text.size() < 65536 + 200) text += std::string(63, 'x') + "\r\n";
    EXPECT_EQ(lines_of(text), reference(text)) << shift;
  }
}

TEST(LineSource, LongLinesAreCutAtACharacterAndCountOnce) {
  const std::string kana = "\xe6\xad\x8c";  // three bytes
  for (std::size_t lead : {0u, 1u, 2u}) {
    // 4095 is cut after whole characters only: 4095 - lead is no multiple of three
    // for every lead, so the cut falls inside a character once the lead is taken.
    std::string line = std::string(lead, 'a');
    while (line.size() < 20000) line += kana;
    const std::string text = "TITLE \"" + line + "\"\nTRACK 02 AUDIO\nINDEX 01 00:00:00\n";
    const auto got = lines_of(text);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_TRUE(got[0].cut);
    EXPECT_LE(got[0].text.size(), 4095u);
    EXPECT_GE(got[0].text.size(), 4093u);
    EXPECT_EQ(got[0].text, text.substr(0, got[0].text.size()));
    EXPECT_EQ((got[0].text.size() - 7 - lead) % 3, 0u) << "a character was split";
    EXPECT_EQ(got[1], (Seen{"TRACK 02 AUDIO", 2, false}));
    EXPECT_EQ(got[2], (Seen{"INDEX 01 00:00:00", 3, false}));
  }
  // A line that fits, exactly, is whole.
  const std::string full(4095, 'x');
  EXPECT_EQ(lines_of(full + "\nb"), (std::vector<Seen>{{full, 1, false}, {"b", 2, false}}));
  EXPECT_EQ(lines_of(full + "y\r\nb"), (std::vector<Seen>{{full, 1, true}, {"b", 2, false}}));
}

}  // namespace
}  // namespace sheet
