// Letters beyond ASCII for the name filters: the case of every letter of
// the Latin (Basic Latin, Latin-1 Supplement, Latin Extended-A), Greek and
// Cyrillic blocks that has one, and an ASCII spelling of those letters,
// from tables of our own, so that no locale decides a name.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace trackmove {

/// One character of UTF-8 text: its bytes and, when they are a valid
/// encoding, its code point (NOT_A_CHARACTER otherwise).
struct Utf8Character {
  static constexpr char32_t NOT_A_CHARACTER = 0xFFFFFFFF;
  std::string_view bytes;
  char32_t code = NOT_A_CHARACTER;
};

/// The character that begins at `at` (at < text.size()): a lead byte and
/// the continuation bytes after it (at most three), or one byte alone.
Utf8Character utf8_character_at(std::string_view text, std::size_t at);

/// Appends the UTF-8 encoding of `code`.
void utf8_append(std::string& text, char32_t code);

/// The small letter of a capital, the character itself for the rest.
char32_t letter_lower(char32_t code);
/// The capital of a small letter, the character itself for the rest (and
/// for a small letter with no single capital, such as U+00DF).
char32_t letter_upper(char32_t code);

/// The ASCII spelling of a letter beyond ASCII ("o" for U+00F6, "ss" for
/// U+00DF, "ZH" for U+0416, "" for U+042A, which has no sound of its own);
/// nullptr when the tables have none. A capital's spelling is in capitals.
const char* letter_ascii(char32_t code);

}  // namespace trackmove
