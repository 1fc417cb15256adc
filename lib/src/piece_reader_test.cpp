#include "piece_reader.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace sheet {
namespace {

// The pieces, byte by byte: up to a line end (LF, CR, or CRLF taken whole)
// or 4095 bytes, a CR at the limit keeping its LF; each seen up to its
// first NUL.
std::vector<std::string> reference(const std::string& text) {
  std::vector<std::string> pieces;
  std::string piece;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    piece += c;
    const bool crlf = c == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
    if (crlf) {
      piece += text[++i];
    }
    if (c == '\n' || c == '\r' || piece.size() >= 4095) {
      pieces.push_back(piece);
      piece.clear();
    }
  }
  if (!piece.empty()) pieces.push_back(piece);
  for (auto& p : pieces) p = p.substr(0, p.find('\0'));  // what a C text holds
  return pieces;
}

std::vector<std::string> pieces_of(const std::string& text) {
  std::FILE* in = fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
  TextSource source(in, "UTF-8");
  PieceReader reader(source);
  std::vector<std::string> pieces;
  std::string_view piece;
  while (reader.next(piece)) pieces.emplace_back(piece);
  EXPECT_FALSE(source.failed());
  std::fclose(in);
  return pieces;
}

TEST(PieceReader, CutsAtEveryLineEndAcrossBlocks) {
  std::mt19937 random(7);
  const char* const ends[] = {"\n", "\r\n", "\r"};
  for (int round = 0; round < 4; ++round) {
    std::string text;
    // Lines of every length around the piece limit, NUL bytes included,
    // over several blocks, with all three line ends, and a last line with
    // or without one.
    while (text.size() < 3 * 262144 + 1000) {
      const std::size_t length = random() % 3 == 0 ? 4090 + random() % 12 : random() % 200;
      for (std::size_t i = 0; i < length; ++i) text += static_cast<char>(random() % 4 == 0 ? '\0' : 'a' + random() % 26);
      text += ends[random() % 3];
    }
    if (round % 2 == 1) text.pop_back();
    EXPECT_EQ(pieces_of(text), reference(text));
  }
  EXPECT_TRUE(pieces_of(std::string("x", 1)) == std::vector<std::string>{"x"});
  // CRLF pairs at every place in a 64-byte step and at the end of the
  // first block, whose LF comes with the next one.
  for (std::size_t shift = 0; shift < 66; ++shift) {
    std::string text = std::string(shift, 'z') + "\n";
    while (text.size() < 65536 + 200) text += std::string(63, 'x') + "\r\n";
    EXPECT_EQ(pieces_of(text), reference(text)) << shift;
  }
  // A CRLF pair at the limit is never split.
  const std::string at_limit = std::string(4094, 'a') + "\r\nb";
  EXPECT_EQ(pieces_of(at_limit), (std::vector<std::string>{std::string(4094, 'a') + "\r\n", "b"}));
}

}  // namespace
}  // namespace sheet
