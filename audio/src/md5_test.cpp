#include "md5.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string hex(const std::array<unsigned char, 16>& sum) {
  std::string text;
  for (unsigned char b : sum) {
    text += "0123456789abcdef"[b >> 4];
    text += "0123456789abcdef"[b & 15];
  }
  return text;
}

// The test suite of RFC 1321 (appendix A.5), each fed in pieces of every
// size from 1 to 70 bytes too, so that the pieces cross the 64-byte blocks
// at every place.
TEST(Md5, GivesTheSumsOfTheRfcsSuite) {
  const std::pair<std::string, std::string> suite[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& [text, sum] : suite) {
    for (std::size_t piece = 1; piece <= 70; ++piece) {
      audio::Md5 md5;
      for (std::size_t at = 0; at < text.size(); at += piece) md5.add(text.data() + at, std::min(piece, text.size() - at));
      ASSERT_EQ(hex(md5.digest()), sum) << '"' << text << "\" in pieces of " << piece;
    }
  }
}

}  // namespace
