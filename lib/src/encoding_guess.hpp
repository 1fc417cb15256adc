// Which encoding a sheet that is not UTF-8 is written in: the guess, and
// whether the text gave enough to be sure of it.
#pragma once

#include <string>
#include <string_view>

namespace sheet {

/// The code page Windows writes for text in the code page `name` (CP932
/// for Shift-JIS, WINDOWS-1252 for ISO-8859-1, ...): a superset that reads
/// the same bytes the same way and gives the rest a meaning too. Any other
/// name is returned as it is.
std::string windows_superset(std::string_view name);

/// What a text that is not UTF-8 seems to be written in.
struct EncodingGuess {
  std::string encoding;
  /// Whether the text gave enough to go on. uchardet says nothing of how
  /// sure it is, so this is judged here: a text with fewer than 16 bytes
  /// outside ASCII is never sure, and a longer one is when the reading
  /// taken is uchardet's answer, or is clearly better than every reading
  /// that gives another text.
  bool sure = false;
};

/// The encoding of a text that is not UTF-8, among those sheets are
/// written in: UTF-16, the Windows code pages, KOI8-R and the ISO-8859
/// Latin sets. Each is judged by how like a sheet's text its reading is
/// (no control or unassigned characters, words of one script, capitals
/// where words start, common characters of a double-byte page); of the
/// best, uchardet's answer is taken where it is a page it can tell by
/// this much text, else the likeliest page. A script that uchardet finds
/// in another encoding is taken as its Windows page, and so is a standard
/// page that Windows extends.
EncodingGuess text_guess_encoding(std::string_view sample);

}  // namespace sheet
