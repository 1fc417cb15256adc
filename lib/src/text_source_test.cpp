#include "text_source.hpp"

#include <gtest/gtest.h>

#include <string>

namespace sheet {
namespace {

struct Read {
  std::string text;
  std::string encoding;
  std::optional<std::uint64_t> replaced;
  bool usable = true;
};

/// The source's whole text through rooms of `room` bytes.
Read drain(TextSource& source, std::size_t room) {
  Read r;
  r.usable = source.usable();
  std::string buffer(room, '\0');
  while (const std::size_t got = source.read(buffer.data(), buffer.size())) r.text.append(buffer.data(), got);
  r.encoding = source.encoding();
  r.replaced = source.first_replacement();
  return r;
}

/// Reads the bytes from memory alone, and again as a first part in memory
/// and the rest from a stream (as a sheet whose head was looked at first):
/// both ways give the same.
Read read_all(const std::string& bytes, const char* encoding = "", std::size_t room = 1 << 16) {
  TextSource whole(bytes, nullptr, encoding);
  const Read r = drain(whole, room);
  const std::size_t split = bytes.size() / 3;
  const std::string rest = bytes.substr(split);
  std::FILE* in = fmemopen(const_cast<char*>(rest.empty() ? " " : rest.data()), rest.empty() ? 1 : rest.size(), "rb");
  if (rest.empty()) std::fgetc(in);
  TextSource parts(std::string_view(bytes).substr(0, split), in, encoding);
  const Read again = drain(parts, room);
  std::fclose(in);
  EXPECT_EQ(again.text, r.text);
  EXPECT_EQ(again.encoding, r.encoding);
  EXPECT_EQ(again.replaced, r.replaced);
  return r;
}

TEST(TextSource, MarksAndEncodings) {
  const struct {
    std::string bytes;
    const char* named;
    const char* text;
    const char* encoding;
  } cases[] = {
      {"TITLE \"x\"\n", "", "TITLE \"x\"\n", "UTF-8"},
      {"\xEF\xBB\xBFTITLE", "", "TITLE", "UTF-8"},
      {"\xEF\xBB\xBFTITLE", "utf-8", "TITLE", "UTF-8"},
      {std::string("\xFF\xFET\0I\0", 6), "", "TI", "UTF-16LE"},
      {std::string("\xFE\xFF\0T\0I", 6), "", "TI", "UTF-16BE"},
      {std::string("\xFF\xFE\0\0T\0\0\0", 8), "", "T", "UTF-32LE"},
      {std::string("\0\0\xFE\xFF\0\0\0T", 8), "", "T", "UTF-32BE"},
      // Without a mark, by where the zero bytes are.
      {std::string("T\0I\0T\0L\0E\0", 10), "", "TITLE", "UTF-16LE"},
      {std::string("\0\0\0T\0\0\0I\0\0\0T", 12), "", "TIT", "UTF-32BE"},
      // Named: the name wins over detection.
      {"Caf\xe9", "latin1", "Caf\xc3\xa9", "latin1"},
      {"\xcf\xe5\xf1\xed\xff", "cp1251", "\xd0\x9f\xd0\xb5\xd1\x81\xd0\xbd\xd1\x8f", "cp1251"},
      {"", "", "", "UTF-8"},
  };
  for (const auto& c : cases) {
    const Read r = read_all(c.bytes, c.named);
    EXPECT_EQ(r.text, c.text) << c.encoding;
    EXPECT_EQ(r.encoding, c.encoding);
    EXPECT_FALSE(r.replaced) << c.encoding;
  }
  EXPECT_FALSE(read_all("x", "no-such-code").usable);
}

TEST(TextSource, LegacyTextIsDetected) {
  const Read r = read_all("TITLE \"Leben ist t\xf6" "dlich\"\nTITLE \"Aufl\xf6sen\"\nPERFORMER \"M\xfcller\"\n");
  EXPECT_NE(r.encoding, "UTF-8");
  EXPECT_EQ(r.text, "TITLE \"Leben ist t\xc3\xb6" "dlich\"\nTITLE \"Aufl\xc3\xb6sen\"\nPERFORMER \"M\xc3\xbcller\"\n");
}

TEST(TextSource, BytesThatAreNoTextBecomeReplacementCharacters) {
  // Valid UTF-8 for more than a block, then a stray byte, then a character
  // cut by a block's end: only the stray byte is replaced, once.
  std::string bytes(70000, 'a');
  bytes += "\xff";
  bytes += std::string(32768 - (bytes.size() % 32768) - 1, 'b');
  bytes += "\xc3\xa9 end";
  const Read r = read_all(bytes);
  EXPECT_EQ(r.encoding, "UTF-8");
  ASSERT_TRUE(r.replaced);
  EXPECT_EQ(*r.replaced, 70000u);
  std::string want = bytes;
  want.replace(70000, 1, "\xEF\xBF\xBD");
  EXPECT_EQ(r.text, want);
  // A sequence cut by the end of the text is replaced too.
  const Read cut = read_all(std::string(40000, 'x') + "\xe2\x82");
  EXPECT_EQ(cut.text, std::string(40000, 'x') + "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(TextSource, EveryRoomSizeGetsTheWholeText) {
  // Multi-byte text past the first blocks and past a mebibyte, valid and
  // converted, read through rooms down to one byte: the end comes only at
  // the end, and nothing is lost or split wrongly.
  std::string utf8, latin1, want_latin1;
  for (int i = 0; utf8.size() < (1 << 20) + 100; ++i) {
    utf8 += "TITLE \"\xe6\xad\x8c\xe5\xa3\xb0 \xf0\x9f\x8e\xb5 caf\xc3\xa9 " + std::to_string(i) + "\"\n";
    latin1 += "TITLE \"caf\xe9 " + std::to_string(i) + "\"\n";
    want_latin1 += "TITLE \"caf\xc3\xa9 " + std::to_string(i) + "\"\n";
  }
  for (const std::size_t room : {1u, 2u, 3u, 4u, 5u, 7u, 64u, 4095u, 65536u, 1u << 20}) {
    for (const std::size_t size : {std::size_t{70000}, utf8.size()}) {
      std::string text = utf8.substr(0, size);
      const std::size_t whole = utf8_valid_prefix(text);
      text.resize(whole);
      const Read r = read_all(text, "", room);
      EXPECT_EQ(r.encoding, "UTF-8");
      EXPECT_EQ(r.text.size(), text.size()) << room;
      EXPECT_TRUE(r.text == text) << room;
      EXPECT_FALSE(r.replaced) << room;
    }
    const Read legacy = read_all(latin1, "latin1", room);
    EXPECT_TRUE(legacy.text == want_latin1) << room;
  }
}

TEST(TextSource, ValidPrefix) {
  bool cut = false;
  EXPECT_EQ(utf8_valid_prefix("ab\xc3\xa9", &cut), 4u);
  EXPECT_EQ(utf8_valid_prefix("ab\xc3", &cut), 2u);
  EXPECT_TRUE(cut);
  EXPECT_EQ(utf8_valid_prefix("ab\xc0\x80", &cut), 2u);  // an overlong form
  EXPECT_FALSE(cut);
  EXPECT_EQ(utf8_valid_prefix("\xed\xa0\x80", &cut), 0u);  // a surrogate
  EXPECT_EQ(utf8_valid_prefix("\xf4\x90\x80\x80", &cut), 0u);  // past U+10FFFF
}

}  // namespace
}  // namespace sheet
