#include "letters.hpp"

#include <gtest/gtest.h>

namespace trackmove {
namespace {

std::string utf8(char32_t code) {
  std::string text;
  utf8_append(text, code);
  return text;
}

TEST(Utf8, OneCharacterAtATime) {
  constexpr char32_t NONE = Utf8Character::NOT_A_CHARACTER;
  const struct {
    const char* text;
    std::size_t size;
    char32_t code;
  } cases[] = {
      {"a", 1, 'a'},
      {"\xc3\xa9x", 2, 0xE9},
      {"\xe2\x82\xac", 3, 0x20AC},
      {"\xf0\x9f\x8e\xb5", 4, 0x1F3B5},
      {"\xc3", 1, NONE},                  // a lead byte alone
      {"\xc3" "a", 1, NONE},
      {"\x80", 1, NONE},                  // a continuation byte alone
      {"\xc0\xaf", 2, NONE},              // overlong
      {"\xe0\x80\xaf", 3, NONE},          // overlong
      {"\xed\xa0\x80", 3, NONE},          // a surrogate
      {"\xf4\x90\x80\x80", 4, NONE},      // past U+10FFFF
      {"\xe2\x82", 2, NONE},              // cut short
      {"\xc3\xa9\xa9", 3, NONE},          // a continuation byte too many
  };
  for (const auto& c : cases) {
    const Utf8Character got = utf8_character_at(c.text, 0);
    EXPECT_EQ(got.bytes.size(), c.size) << c.text;
    EXPECT_EQ(got.code, c.code) << c.text;
  }
  for (char32_t code : {char32_t{0x41}, char32_t{0x7F}, char32_t{0x80}, char32_t{0x7FF}, char32_t{0x800},
                        char32_t{0xFFFF}, char32_t{0x10000}, char32_t{0x10FFFF}}) {
    const std::string text = utf8(code);
    EXPECT_EQ(utf8_character_at(text, 0).code, code);
    EXPECT_EQ(utf8_character_at(text, 0).bytes.size(), text.size());
  }
}

TEST(Letters, CapitalsAndSmallLetters) {
  const struct {
    char32_t capital, small;
  } pairs[] = {
      {'A', 'a'},       {0x00C0, 0x00E0}, {0x00D6, 0x00F6}, {0x00DE, 0x00FE}, {0x0178, 0x00FF},  // À Ö Þ Ÿ
      {0x0100, 0x0101}, {0x0132, 0x0133}, {0x0141, 0x0142}, {0x014A, 0x014B}, {0x017D, 0x017E},  // Ā Ĳ Ł Ŋ Ž
      {0x0386, 0x03AC}, {0x0389, 0x03AE}, {0x038C, 0x03CC}, {0x038F, 0x03CE}, {0x0391, 0x03B1},  // Ά Ή Ό Ώ Α
      {0x03A3, 0x03C3}, {0x03AB, 0x03CB}, {0x03E2, 0x03E3},                                      // Σ Ϋ Ϣ
      {0x0401, 0x0451}, {0x040F, 0x045F}, {0x0416, 0x0436}, {0x042F, 0x044F}, {0x0462, 0x0463},  // Ё Џ Ж Я Ѣ
      {0x0490, 0x0491}, {0x04C0, 0x04CF}, {0x04C1, 0x04C2}, {0x04D8, 0x04D9}, {0x052E, 0x052F},  // Ґ Ӏ Ӂ Ә
  };
  for (const auto& p : pairs) {
    EXPECT_EQ(letter_lower(p.capital), p.small) << utf8(p.capital);
    EXPECT_EQ(letter_upper(p.small), p.capital) << utf8(p.small);
    EXPECT_EQ(letter_lower(p.small), p.small) << utf8(p.small);
    EXPECT_EQ(letter_upper(p.capital), p.capital) << utf8(p.capital);
  }
  const struct {
    char32_t code, lower, upper;
  } singles[] = {
      {0x0130, 'i', 0x0130},     // İ
      {0x0131, 0x0131, 'I'},     // ı
      {0x017F, 0x017F, 'S'},     // ſ
      {0x03C2, 0x03C2, 0x03A3},  // ς
      {0x00DF, 0x00DF, 0x00DF},  // ß has no single capital
      {0x0138, 0x0138, 0x0138},  // ĸ
      {0x0390, 0x0390, 0x0390},  // ΐ
      {0x00D7, 0x00D7, 0x00D7},  // ×
      {0x00F7, 0x00F7, 0x00F7},  // ÷
      {'1', '1', '1'},
      {0x65E5, 0x65E5, 0x65E5},  // 日
  };
  for (const auto& s : singles) {
    EXPECT_EQ(letter_lower(s.code), s.lower) << utf8(s.code);
    EXPECT_EQ(letter_upper(s.code), s.upper) << utf8(s.code);
  }
  // Each way and back again, over the blocks, but for the singles above.
  for (char32_t c = 0; c < 0x0530; ++c) {
    if (c == 0x0130 || c == 0x0131 || c == 0x017F || c == 0x03C2) continue;
    if (letter_lower(c) != c) {
      EXPECT_EQ(letter_upper(letter_lower(c)), c) << utf8(c);
    }
    if (letter_upper(c) != c) {
      EXPECT_EQ(letter_lower(letter_upper(c)), c) << utf8(c);
    }
  }
}

TEST(Letters, AsciiSpellings) {
  const struct {
    char32_t code;
    const char* ascii;
  } cases[] = {
      {0x00F6, "o"},  {0x00C1, "A"},  {0x00E6, "ae"},  {0x00C6, "AE"}, {0x00DF, "ss"},  {0x00DE, "TH"},  // ö Á æ Æ ß Þ
      {0x00F0, "d"},  {0x00F8, "o"},  {0x00FF, "y"},   {0x00AA, "a"},                                    // ð ø ÿ ª
      {0x0141, "L"},  {0x0142, "l"},  {0x0152, "OE"},  {0x0133, "ij"}, {0x0131, "i"},   {0x017F, "s"},   // Ł ł Œ ĳ ı ſ
      {0x0398, "TH"}, {0x03B8, "th"}, {0x03A9, "O"},   {0x03C2, "s"},  {0x03AE, "i"},   {0x03B2, "v"},   // Θ θ Ω ς ή β
      {0x0416, "ZH"}, {0x0449, "shch"}, {0x042A, ""},  {0x044C, ""},   {0x0419, "Y"},   {0x044F, "ya"},  // Ж щ Ъ ь Й я
      {0x0401, "YO"}, {0x0457, "yi"}, {0x0491, "g"},                                                     // Ё ї ґ
  };
  for (const auto& c : cases) {
    ASSERT_NE(letter_ascii(c.code), nullptr) << utf8(c.code);
    EXPECT_STREQ(letter_ascii(c.code), c.ascii) << utf8(c.code);
  }
  for (char32_t none : {char32_t{0x00D7}, char32_t{0x00F7}, char32_t{0x00B5}, char32_t{0x0387}, char32_t{0x20AC},
                        char32_t{0x65E5}, char32_t{0x3042}}) {
    EXPECT_EQ(letter_ascii(none), nullptr) << utf8(none);
  }
  // Every letter with a case in these blocks has a spelling, of ASCII
  // letters in the case of the letter.
  const struct {
    char32_t first, last;
  } blocks[] = {{0x00C0, 0x017F}, {0x0386, 0x03CE}, {0x0400, 0x045F}};
  for (const auto& b : blocks) {
    for (char32_t c = b.first; c <= b.last; ++c) {
      const bool capital = letter_lower(c) != c, small = letter_upper(c) != c;
      const char* ascii = letter_ascii(c);
      if (capital || small) {
        ASSERT_NE(ascii, nullptr) << utf8(c);
      }
      if (ascii == nullptr) continue;
      for (const char* a = ascii; *a != '\0'; ++a) {
        EXPECT_TRUE(capital ? (*a >= 'A' && *a <= 'Z') : (*a >= 'a' && *a <= 'z')) << utf8(c) << " " << ascii;
      }
    }
  }
}

}  // namespace
}  // namespace trackmove
