// The skeleton both line readers share: a keyword table with the section
// each keyword acts in, the numbered messages, opening a track and adding
// an index point within the disc's capacity, time words read with their
// diagnostics, and CD-TEXT values stored for the disc or the current track.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "cdtext_index.hpp"
#include "keyword_index.hpp"
#include "line_cutter.hpp"
#include "sheet/diagnostics.hpp"
#include "sheet/disc.hpp"

namespace sheet {

enum class Section { ANY, GLOBAL, TRACK };

class ReaderBase {
 public:
  ReaderBase(Disc& disc, DiagnosticSink& sink) : disc_(disc), sink_(sink) {}

 protected:
  /// "LINE: TEXT: KEYWORD" for the line being applied.
  void report(const char* text) const { report(text, keyword_); }
  void report(const char* text, std::string_view keyword) const;

  bool in_track() const { return !disc_.tracks.empty(); }
  Track& track() { return disc_.tracks.back(); }

  /// Opens the next track, or reports "too many tracks" and gives false
  /// when the disc is full.
  bool open_track();

  /// Adds an index point to the track, or reports "too many index points"
  /// when it holds MAX_INDEXES already.
  bool add_index(Track& track, const IndexPoint& point);

  /// A time word in minutes:seconds:frames (or "0"); a word of the wrong
  /// shape reports a format error, one out of range "time out of range".
  std::optional<frames> read_time(std::string_view word);

  /// The position of the file in Disc::files, added when it is new.
  int file_id(std::string_view name, std::string_view type);

  /// The CD-TEXT table of the disc (global section) or the current track,
  /// for language `language`; made when it is not there yet.
  CdTextTable& cdtext_table(int language);
  /// cdtext_table(0), inline: most lines of a long sheet store a value.
  SHEET_SCAN CdTextTable& cdtext_table() {
    auto& table = in_track() ? track().cdtext : disc_.cdtext;
    if (!table) [[unlikely]] make_table(table);
    return *table;
  }
  /// A new table for an owner that has none; out of line, as it is once
  /// per owner.
  static void make_table(std::optional<CdTextTable>& table);

  /// The table index of a CD-TEXT keyword, -1 for any other word; the word
  /// lies in the line (or in upper_word's buffer).
  static int cdtext_index(std::string_view word) { return cdtext_word_index(word); }

  Disc& disc_;
  DiagnosticSink& sink_;
  int number_ = 0;
  std::string_view keyword_;

 private:
  std::unordered_map<std::string, int> file_ids_;
};

/// One row of a reader's keyword table.
template <typename Reader>
struct Keyword {
  std::string_view word;
  Section section;
  void (Reader::*apply)(LineCutter&);
};

/// A reader's own rows, then one row for each CD-TEXT keyword in table
/// order (Section::ANY), applied by the reader's on_cdtext<field>. A row of
/// its own with a CD-TEXT word (ISRC) comes first and wins.
template <typename Reader, std::size_t N>
constexpr auto with_cdtext_rows(const Keyword<Reader> (&own)[N]) {
  std::array<Keyword<Reader>, N + CDTEXT_KEYWORDS> rows{};
  for (std::size_t i = 0; i < N; ++i) rows[i] = own[i];
  [&]<std::size_t... Field>(std::index_sequence<Field...>) {
    ((rows[N + Field] = Keyword<Reader>{CDTEXT_WORDS[Field], Section::ANY,
                                        &Reader::template on_cdtext<static_cast<int>(Field)>}),
     ...);
  }(std::make_index_sequence<CDTEXT_KEYWORDS>{});
  return rows;
}

/// Applies the row of `word` to the line, after its section rule (the
/// reader's report_line says a breach); false when the table has no such
/// keyword. Inline: it runs once a line.
template <typename Reader, std::size_t N>
inline __attribute__((always_inline)) bool apply_keyword(Reader& reader, const KeywordIndex<Keyword<Reader>, N>& table,
                                                         std::string_view word, LineCutter& cut, bool in_track) {
  const Keyword<Reader>* k = table.find_padded(word);
  if (k == nullptr) return false;
  if (k->section == Section::GLOBAL && in_track) {
    reader.report_line("only allowed in global section");
  } else if (k->section == Section::TRACK && !in_track) {
    reader.report_line("not allowed in global section");
  } else {
    (reader.*(k->apply))(cut);
  }
  return true;
}

/// ASCII upper case of a short word into `buffer`; the word itself when it
/// is too long to be a keyword. The buffer has room for the sixteen-byte
/// compares of the keyword tables.
std::string_view upper_word(std::string_view word, char (&buffer)[32]);

}  // namespace sheet
