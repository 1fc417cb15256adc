// The skeleton both line readers share: a keyword table with the section
// each keyword acts in, the numbered messages, opening a track and adding
// an index point within the disc's capacity, time words read with their
// diagnostics, and CD-TEXT values stored for the disc or the current track.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "sheet/text.hpp"
#include "line_cutter.hpp"
#include "sheet/cdtext.hpp"
#include "sheet/diagnostics.hpp"
#include "sheet/disc.hpp"

namespace sheet {

enum class Section { ANY, GLOBAL, TRACK };

/// A number of at most nine digits, which an int holds.
inline bool small_number(std::string_view word) { return word.size() <= 9 && is_digits(word); }

/// REM lines kept for the disc and for each track; real sheets have a few.
inline constexpr std::size_t MAX_REMS = 99;

/// The value of a word of at most 18 digits (so that it fits 64 bits);
/// none for any other word.
inline std::optional<std::int64_t> digits_value(std::string_view word) {
  if (word.size() > 18 || !is_digits(word)) return std::nullopt;
  std::int64_t value = 0;
  for (char c : word) value = value * 10 + (c - '0');
  return value;
}

/// The CD-TEXT table of language `language` of the disc (before its first
/// track) or of its last track; made when it is not there yet.
CdTextTable& cdtext_table_of(Disc& disc, int language);

class ReaderBase {
 public:
  ReaderBase(Disc& disc, DiagnosticSink& sink) : disc_(disc), sink_(sink) {}

 protected:
  /// An error or a warning about the line being applied and its keyword.
  void error(const char* text, DiagnosticKind kind = DiagnosticKind::SYNTAX) const {
    say(Severity::ERROR, kind, text, keyword_, number_);
  }
  void warning(const char* text, DiagnosticKind kind = DiagnosticKind::SYNTAX) const {
    say(Severity::WARNING, kind, text, keyword_, number_);
  }
  /// A diagnostic about any line and keyword; `line_shown` as the
  /// diagnostic's.
  void say(Severity severity, DiagnosticKind kind, const char* text, std::string_view keyword, int line,
           bool line_shown = true) const;

  bool in_track() const { return !disc_.tracks.empty(); }
  Track& track() { return disc_.tracks.back(); }

  /// Opens the next track, or reports "too many tracks" and gives false
  /// when the disc is full.
  bool open_track();

  /// Whether a line with this keyword (upper case) is left out: every line
  /// of a track past the disc's last, so that none of it reaches the
  /// track before (TRACK lines still say that they are too many).
  bool past_the_last_track(std::string_view keyword) const { return full_ && keyword != "TRACK"; }

  /// Adds an index point to the track, or reports "too many index points"
  /// when it holds READ_INDEXES already.
  bool add_index(Track& track, const IndexPoint& point);

  /// A time word in minutes:seconds:frames (or "0"); a word of the wrong
  /// shape reports a format error, one out of range "time out of range".
  std::optional<frames> read_time(std::string_view word);

  /// The position of the file in Disc::files, added when it is new.
  int file_id(std::string_view name, std::string_view type);

  /// The CD-TEXT table of the disc (global section) or the current track,
  /// for language `language`; made when it is not there yet.
  CdTextTable& cdtext_table(int language = 0);
  /// The table index of a CD-TEXT keyword, -1 for any other word.
  static int cdtext_index(std::string_view word) { return cdtext_keyword_index(word); }

  Disc& disc_;
  DiagnosticSink& sink_;
  int number_ = 0;
  std::string_view keyword_;
  /// A TRACK line found the disc full.
  bool full_ = false;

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

/// A keyword table: rows sorted by the length of their words, with where
/// the rows of each length begin, so that a lookup compares a word only
/// with the few keywords of its length.
template <typename Row, std::size_t N>
struct KeywordTable {
  /// Words longer than this are no keyword.
  static constexpr std::size_t LONGEST = 31;

  std::array<Row, N> rows{};
  /// Rows of words of length L are rows[first[L]] to rows[first[L + 1]].
  std::array<std::size_t, LONGEST + 2> first{};

  /// The row of `word`, or null.
  const Row* find(std::string_view word) const {
    if (word.empty() || word.size() > LONGEST) return nullptr;
    for (std::size_t i = first[word.size()]; i < first[word.size() + 1]; ++i) {
      const std::string_view w = rows[i].word;
      std::size_t k = 0;  // keywords are short: a loop, not a library call
      while (k < w.size() && w[k] == word[k]) ++k;
      if (k == w.size()) return &rows[i];
    }
    return nullptr;
  }
};

/// A reader's own rows, then one row for each CD-TEXT keyword that is not
/// among them (Section::ANY, applied by the reader's on_cdtext<field>).
template <typename Reader, std::size_t N>
constexpr auto with_cdtext_rows(const Keyword<Reader> (&own)[N]) {
  KeywordTable<Keyword<Reader>, N + CDTEXT_KEYWORDS> table;
  auto& rows = table.rows;
  std::size_t count = 0;
  for (std::size_t i = 0; i < N; ++i) rows[count++] = own[i];
  [&]<std::size_t... Field>(std::index_sequence<Field...>) {
    auto add = [&](std::string_view word, void (Reader::*apply)(LineCutter&)) {
      for (std::size_t i = 0; i < N; ++i) {
        if (own[i].word == word) return;
      }
      rows[count++] = Keyword<Reader>{word, Section::ANY, apply};
    };
    (add(CDTEXT_WORDS[Field], &Reader::template on_cdtext<static_cast<int>(Field)>), ...);
  }(std::make_index_sequence<CDTEXT_KEYWORDS>{});
  // Rows left over (a CD-TEXT word the reader has a row of its own for)
  // keep an empty word: they sort first, and no word finds them.
  std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.word.size() < b.word.size(); });
  for (std::size_t length = 0, i = 0; length < table.first.size(); ++length) {
    while (i < rows.size() && rows[i].word.size() < length) ++i;
    table.first[length] = i;
  }
  return table;
}

/// Applies the row of `word` to the line, after its section rule (the
/// reader's report_line says a breach); false when the table has no such
/// keyword.
template <typename Reader, std::size_t N>
bool apply_keyword(Reader& reader, const KeywordTable<Keyword<Reader>, N>& table, std::string_view word,
                   LineCutter& cut, bool in_track) {
  const Keyword<Reader>* k = table.find(word);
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
/// is too long to be a keyword.
std::string_view upper_word(std::string_view word, char (&buffer)[32]);

}  // namespace sheet
