#include "piece_reader.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace sheet {
namespace {

// The pieces fgets with a 4096-byte buffer gives, byte by byte, up to a
// line feed or 4095 bytes; each seen up to its first NUL.
std::vector<std::string> reference(const std::string& text) {
  std::vector<std::string> pieces;
  std::string piece;
  for (char c : text) {
    piece += c;
    if (c == '\n' || piece.size() == 4095) {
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
  PieceReader reader(in);
  std::vector<std::string> pieces;
  std::string_view piece;
  while (reader.next(piece)) pieces.emplace_back(piece);
  EXPECT_FALSE(reader.failed());
  std::fclose(in);
  return pieces;
}

TEST(PieceReader, CutsAsFgetsAcrossBlocks) {
  std::mt19937 random(7);
  for (int round = 0; round < 4; ++round) {
    std::string text;
    // Lines of every length around the piece limit, NUL bytes included,
    // over several blocks, and a last line with or without a line feed.
    while (text.size() < 3 * 262144 + 1000) {
      const std::size_t length = random() % 3 == 0 ? 4090 + random() % 12 : random() % 200;
      for (std::size_t i = 0; i < length; ++i) text += static_cast<char>(random() % 4 == 0 ? '\0' : 'a' + random() % 26);
      text += '\n';
    }
    if (round % 2 == 1) text.pop_back();
    EXPECT_EQ(pieces_of(text), reference(text));
  }
  EXPECT_TRUE(pieces_of(std::string("x", 1)) == std::vector<std::string>{"x"});
}

}  // namespace
}  // namespace sheet
