// The CD-TEXT keywords by position, for the readers: a line's keyword is
// looked up once and its value stored by that position.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "keyword_index.hpp"
#include "sheet/cdtext.hpp"

namespace sheet {

/// The keywords in table order: the one list every table, the keyword test
/// and the readers' keyword tables are made from.
inline constexpr std::string_view CDTEXT_WORDS[CDTEXT_KEYWORDS] = {
    "TITLE",   "PERFORMER", "SONGWRITER", "COMPOSER", "ARRANGER", "MESSAGE",   "DISC_ID",
    "GENRE",   "TOC_INFO",  "TOC_INFO2",  "UPC_EAN",  "ISRC",     "SIZE_INFO",
};

/// Positions the readers name.
inline constexpr int TITLE_FIELD = 0, PERFORMER_FIELD = 1, SONGWRITER_FIELD = 2, TOC_INFO_FIELD = 8;

/// Position of the keyword in every table (0 for TITLE ...), or -1.
int cdtext_keyword_index(std::string_view keyword);

/// The keyword list as rows of a keyword index.
struct CdTextKeyword {
  std::string_view word;
};
inline constexpr auto CDTEXT_ROWS = [] {
  std::array<CdTextKeyword, CDTEXT_KEYWORDS> rows{};
  for (int i = 0; i < CDTEXT_KEYWORDS; ++i) rows[i].word = CDTEXT_WORDS[i];
  return rows;
}();
inline constexpr KeywordIndex CDTEXT_INDEX(CDTEXT_ROWS);

/// cdtext_keyword_index for a word that lies in padded text (a word of a
/// line the readers are given; see byte_scan.hpp). Inline: a REM line
/// looks its key up.
inline int cdtext_word_index(std::string_view word) {
  const CdTextKeyword* k = CDTEXT_INDEX.find_padded(word);
  return k == nullptr ? -1 : static_cast<int>(k - CDTEXT_ROWS.data());
}

/// cdtext_set by position, for a value that is there; a position outside
/// the table changes nothing. Inline and with a plain view: the readers
/// store a value on most lines, and an optional handed over in memory
/// costs more than the copy.
inline void cdtext_set_at(int index, std::string_view value, CdTextTable& table) {
  if (index < 0 || index >= CDTEXT_KEYWORDS) return;
  auto& entry = table.entries[index];
  entry.binary = false;
  if (!entry.value) {
    entry.value.emplace(value);
  } else {
    // Keeps its room: no allocation per line, and a plain copy (append
    // has less to weigh than assign).
    entry.value->clear();
    entry.value->append(value.data(), value.size());
  }
}

}  // namespace sheet
