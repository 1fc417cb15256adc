/*
 * Decodes and encodes UTF-8 one character at a time and maps code points to their other case or to
 * an ASCII spelling. Text is taken apart by utf8_character_at, the code it yields goes to
 * letter_lower, letter_upper or letter_ascii, and utf8_append writes a changed code back. Case is
 * worked out from ranges and fixed distances, spellings are looked up in tables that cover runs of
 * code points. Nothing here depends on the locale or keeps state.
 */
#include "letters.hpp"

#include <array>

namespace trackmove {

namespace {

/// A run of code points with one spelling each, from `first` on.
struct Spellings {
  // The code point of table[0]; the spelling of c is table[c - first].
  char32_t first;
  const char* const* table;
  std::size_t size;
};

// U+00C0 to U+00FF; U+00D7 and U+00F7 are signs.
constexpr std::array<const char*, 64> LATIN_1 = {
    "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I",     "I",   //
    "D", "N", "O", "O", "O", "O", "O",  nullptr, "O", "U", "U", "U", "U", "Y", "TH", "ss",  //
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i",     "i",   //
    "d", "n", "o", "o", "o", "o", "o",  nullptr, "o", "u", "u", "u", "u", "y", "th", "y",   //
};

// U+0100 to U+017F.
constexpr std::array<const char*, 128> LATIN_EXTENDED_A = {
    "A", "a", "A",  "a",  "A", "a", "C", "c", "C", "c", "C",  "c",  "C", "c", "D", "d",  //
    "D", "d", "E",  "e",  "E", "e", "E", "e", "E", "e", "E",  "e",  "G", "g", "G", "g",  //
    "G", "g", "G",  "g",  "H", "h", "H", "h", "I", "i", "I",  "i",  "I", "i", "I", "i",  //
    "I", "i", "IJ", "ij", "J", "j", "K", "k", "k", "L", "l",  "L",  "l", "L", "l", "L",  //
    "l", "L", "l",  "N",  "n", "N", "n", "N", "n", "n", "NG", "ng", "O", "o", "O", "o",  //
    "O", "o", "OE", "oe", "R", "r", "R", "r", "R", "r", "S",  "s",  "S", "s", "S", "s",  //
    "S", "s", "T",  "t",  "T", "t", "T", "t", "U", "u", "U",  "u",  "U", "u", "U", "u",  //
    "U", "u", "U",  "u",  "W", "w", "Y", "y", "Y", "Z", "z",  "Z",  "z", "Z", "z", "s",  //
};

// U+0380 to U+03CF, after ELOT 743 letter by letter.
constexpr std::array<const char*, 80> GREEK = {
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "A", nullptr, "E", "I",  "I", nullptr, "O", nullptr, "Y", "O",  //
    "i",     "A",     "V",     "G",     "D",     "E",     "Z", "I",     "TH", "I",  "K", "L",     "M", "N",     "X", "O",  //
    "P",     "R",     nullptr, "S",     "T",     "Y",     "F", "CH",    "PS", "O",  "I", "Y",     "a", "e",     "i", "i",  //
    "y",     "a",     "v",     "g",     "d",     "e",     "z", "i",     "th", "i",  "k", "l",     "m", "n",     "x", "o",  //
    "p",     "r",     "s",     "s",     "t",     "y",     "f", "ch",    "ps", "o",  "i", "y",     "o", "y",     "o", nullptr,
};

// U+0400 to U+045F, after the common (BGN/PCGN) romanisation of Russian
// without its marks; the hard and soft signs are spelled by nothing.
constexpr std::array<const char*, 96> CYRILLIC = {
    "E",  "YO", "DJ", "GJ", "YE", "DZ", "I",  "YI", "J",  "LJ",   "NJ", "C",  "KJ", "I",  "U",  "DZ",  //
    "A",  "B",  "V",  "G",  "D",  "E",  "ZH", "Z",  "I",  "Y",    "K",  "L",  "M",  "N",  "O",  "P",   //
    "R",  "S",  "T",  "U",  "F",  "KH", "TS", "CH", "SH", "SHCH", "",   "Y",  "",   "E",  "YU", "YA",  //
    "a",  "b",  "v",  "g",  "d",  "e",  "zh", "z",  "i",  "y",    "k",  "l",  "m",  "n",  "o",  "p",   //
    "r",  "s",  "t",  "u",  "f",  "kh", "ts", "ch", "sh", "shch", "",   "y",  "",   "e",  "yu", "ya",  //
    "e",  "yo", "dj", "gj", "ye", "dz", "i",  "yi", "j",  "lj",   "nj", "c",  "kj", "i",  "u",  "dz",  //
};

// U+0490 and U+0491, the Ukrainian G.
constexpr std::array<const char*, 2> CYRILLIC_GHE_WITH_UPTURN = {"G", "g"};

// The runs do not overlap, so their order is free. A spelling is found by its place alone: an
// entry inserted or left out would shift the letters after it.
constexpr std::array<Spellings, 5> SPELLINGS = {{
    {0x00C0, LATIN_1.data(), LATIN_1.size()},
    {0x0100, LATIN_EXTENDED_A.data(), LATIN_EXTENDED_A.size()},
    {0x0380, GREEK.data(), GREEK.size()},
    {0x0400, CYRILLIC.data(), CYRILLIC.size()},
    {0x0490, CYRILLIC_GHE_WITH_UPTURN.data(), CYRILLIC_GHE_WITH_UPTURN.size()},
}};

bool in(char32_t c, char32_t first, char32_t last) { return c >= first && c <= last; }
bool even(char32_t c) { return c % 2 == 0; }

}  // namespace

Utf8Character utf8_character_at(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  std::size_t n = 1;
  // Gathers the continuation bytes that are there, not those the lead byte calls for, so a broken
  // sequence comes back as one piece: E2 82, cut short, is two bytes without a code.
  if (lead >= 0xC0) {
    while (at + n < text.size() && n < 4 && (byte(at + n) & 0xC0) == 0x80) ++n;
  }
  Utf8Character c{text.substr(at, n)};
  if (lead < 0x80) {
    c.code = lead;
    return c;
  }
  // The length the lead byte calls for; 0, which equals no n, for a continuation byte standing
  // alone.
  const std::size_t wanted = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (wanted != n || lead >= 0xF5) return c;
  // The mask strips the length marks: 0x1F for two bytes, 0x0F for three, 0x07 for four. C3 A9
  // starts with 3, and 3 << 6 | 0x29 is 0xE9.
  char32_t code = lead & (0x7F >> n);
  for (std::size_t i = 1; i < n; ++i) code = (code << 6) | (byte(at + i) & 0x3F);
  // Overlong forms, surrogates and what lies past U+10FFFF are no
  // characters.
  constexpr char32_t LEAST[] = {0, 0, 0x80, 0x800, 0x10000};
  // LEAST is indexed by the number of bytes: C0 AF decodes to 0x2F, below the 0x80 where two bytes
  // begin, and gets no code.
  if (code < LEAST[n] || in(code, 0xD800, 0xDFFF) || code > 0x10FFFF) return c;
  c.code = code;
  return c;
}

// The code has to be a code point; map_letters sorts out NOT_A_CHARACTER beforehand. U+20AC
// becomes E2 from its top four bits, 82 from the next six and AC from the last six.
void utf8_append(std::string& text, char32_t code) {
  const auto put = [&](char32_t bits) { text.push_back(static_cast<char>(bits)); };
  if (code < 0x80) {
    put(code);
  } else if (code < 0x800) {
    put(0xC0 | (code >> 6));
    put(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    put(0xE0 | (code >> 12));
    put(0x80 | ((code >> 6) & 0x3F));
    put(0x80 | (code & 0x3F));
  } else {
    put(0xF0 | (code >> 18));
    put(0x80 | ((code >> 12) & 0x3F));
    put(0x80 | ((code >> 6) & 0x3F));
    put(0x80 | (code & 0x3F));
  }
}

char32_t letter_lower(char32_t c) {
  if (in(c, 'A', 'Z') || (in(c, 0x00C0, 0x00DE) && c != 0x00D7)) return c + 0x20;
  // Has to come before the pairs below, where this even code would become U+0131.
  if (c == 0x0130) return 'i';
  // Capital and small letter alternate here, with the capital even. U+0138, U+0149 and U+0178
  // stand outside the pairs, and after each of them the parity flips, hence the odd capitals of
  // the next line.
  if ((in(c, 0x0100, 0x0137) || in(c, 0x014A, 0x0177)) && even(c)) return c + 1;
  if ((in(c, 0x0139, 0x0148) || in(c, 0x0179, 0x017E)) && !even(c)) return c + 1;
  if (c == 0x0178) return 0x00FF;
  if (c == 0x0386) return 0x03AC;
  // The accented Greek capitals lie at uneven distances: 0x25 takes U+0388 to U+03AD, 0x3F takes
  // U+038E to U+03CD.
  if (in(c, 0x0388, 0x038A)) return c + 0x25;
  if (c == 0x038C) return 0x03CC;
  if (in(c, 0x038E, 0x038F)) return c + 0x3F;
  if (in(c, 0x0391, 0x03AB) && c != 0x03A2) return c + 0x20;
  if (in(c, 0x03D8, 0x03EF) && even(c)) return c + 1;
  if (in(c, 0x0400, 0x040F)) return c + 0x50;
  if (in(c, 0x0410, 0x042F)) return c + 0x20;
  if ((in(c, 0x0460, 0x0481) || in(c, 0x048A, 0x04BF) || in(c, 0x04D0, 0x052F)) && even(c)) return c + 1;
  // Its small letter stands behind the pairs that begin at U+04C1, which is why those have odd
  // capitals.
  if (c == 0x04C0) return 0x04CF;
  if (in(c, 0x04C1, 0x04CE) && !even(c)) return c + 1;
  return c;
}

// Undoes letter_lower but for letters that go one way: U+0130 lowers to i, whose capital is I,
// while U+0131, U+017F and U+03C2 rise to capitals that have another small letter.
char32_t letter_upper(char32_t c) {
  if (in(c, 'a', 'z') || (in(c, 0x00E0, 0x00FE) && c != 0x00F7)) return c - 0x20;
  if (c == 0x00FF) return 0x0178;
  // Before the pairs below, which would turn the odd U+0131 into U+0130.
  if (c == 0x0131) return 'I';
  if (c == 0x017F) return 'S';
  if ((in(c, 0x0101, 0x0137) || in(c, 0x014B, 0x0177)) && !even(c)) return c - 1;
  if ((in(c, 0x013A, 0x0148) || in(c, 0x017A, 0x017E)) && even(c)) return c - 1;
  if (c == 0x03AC) return 0x0386;
  if (in(c, 0x03AD, 0x03AF)) return c - 0x25;
  if (c == 0x03CC) return 0x038C;
  if (in(c, 0x03CD, 0x03CE)) return c - 0x3F;
  // Before the next line, whose distance of 0x20 would lead to U+03A2, which is no letter.
  if (c == 0x03C2) return 0x03A3;
  if (in(c, 0x03B1, 0x03CB)) return c - 0x20;
  if (in(c, 0x03D9, 0x03EF) && !even(c)) return c - 1;
  if (in(c, 0x0430, 0x044F)) return c - 0x20;
  if (in(c, 0x0450, 0x045F)) return c - 0x50;
  if ((in(c, 0x0461, 0x0481) || in(c, 0x048B, 0x04BF) || in(c, 0x04D1, 0x052F)) && !even(c)) return c - 1;
  if (c == 0x04CF) return 0x04C0;
  if (in(c, 0x04C2, 0x04CE) && even(c)) return c - 1;
  return c;
}

const char* letter_ascii(char32_t code) {
  if (code == 0x00AA) return "a";  // the ordinal indicators
  if (code == 0x00BA) return "o";
  for (const Spellings& s : SPELLINGS) {
    // U+0416 is 0x16 past U+0400, and entry 22 of that table is "ZH". A sign within a run has a
    // null entry and so gives the same answer as a code outside the runs; an empty string is a
    // spelling.
    if (code >= s.first && code - s.first < s.size) return s.table[code - s.first];
  }
  return nullptr;
}

}  // namespace trackmove
