// CD-TEXT: the 13 keyword fields a disc or a track may carry, and the one
// entry line form both sheet formats share: KEYWORD "value".
#pragma once

#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace sheet {

/// Number of CD-TEXT keywords; a table has one more, closing entry.
inline constexpr int CDTEXT_KEYWORDS = 13;


/// One keyword with its value. The keyword points at the shared fixed text
/// and is null only in the closing entry.
struct CdTextEntry {
  const char* keyword = nullptr;
  std::optional<std::string> value;
  /// The value is binary data (a TOC `{ 1, 2, ... }` block), one byte per
  /// number, not text.
  bool binary = false;
  /// The line of the sheet that gave the value, 0 when none did.
  int line = 0;
};

/// The CD-TEXT of one disc or one track: the 13 keywords in fixed order, then
/// the closing entry. Only the values ever change.
struct CdTextTable {
  std::array<CdTextEntry, CDTEXT_KEYWORDS + 1> entries;
};

/// The keywords in table order: the one list every table, the keyword
/// test and the readers' keyword tables are made from.
inline constexpr std::string_view CDTEXT_WORDS[CDTEXT_KEYWORDS] = {
    "TITLE",   "PERFORMER", "SONGWRITER", "COMPOSER", "ARRANGER", "MESSAGE",   "DISC_ID",
    "GENRE",   "TOC_INFO",  "TOC_INFO2",  "UPC_EAN",  "ISRC",     "SIZE_INFO",
};

/// Whether the field at `index` is the disc's alone (GENRE, TOC_INFO,
/// TOC_INFO2, SIZE_INFO): a disc writer takes none of them for a track.
inline constexpr bool cdtext_disc_only(int index) {
  if (index < 0 || index >= CDTEXT_KEYWORDS) return false;
  const std::string_view k = CDTEXT_WORDS[index];
  return k == "GENRE" || k == "TOC_INFO" || k == "TOC_INFO2" || k == "SIZE_INFO";
}

/// Positions of the fields the readers name.
inline constexpr int TITLE_FIELD = 0, PERFORMER_FIELD = 1, SONGWRITER_FIELD = 2, TOC_INFO_FIELD = 8;

/// Position of the keyword in every table (0 for TITLE ...), or -1; case
/// counts.
int cdtext_keyword_index(std::string_view keyword);

/// Stores a copy of `value` as the text of the field at `index`, given on
/// `line` of the sheet; an index outside the table changes nothing. The
/// entry keeps its room, so storing value after value allocates once.
void cdtext_set_at(int index, std::string_view value, CdTextTable& table, int line = 0);

/// A new table with every keyword and no values.
CdTextTable cdtext_create();

/// 0 when `text` is exactly one of the 13 keywords (case counts), -1 otherwise.
int cdtext_is_keyword(std::string_view text);

/// Stores a copy of `value` under `keyword`; the last value stored wins.
/// No value, an unknown keyword or no table changes nothing.
void cdtext_set(std::string_view keyword, std::optional<std::string_view> value,
                CdTextTable* table);

/// Stores binary data under `keyword`; the entry is then no text.
void cdtext_set_binary(std::string_view keyword, std::string_view bytes, CdTextTable* table);

/// The text stored under `keyword`, or null (no table, no such keyword, no
/// value, or a binary value).
const std::string* cdtext_get(std::string_view keyword, const CdTextTable* table);

/// One line KEYWORD "value" per entry with a text value, in table order.
std::string cdtext_text(const CdTextTable* table);

}  // namespace sheet
