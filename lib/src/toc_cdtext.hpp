// The CD_TEXT blocks of a TOC file: a LANGUAGE_MAP and one LANGUAGE block of
// items per language, read token by token over any number of lines, and the
// one way a TOC string becomes a CD-TEXT value.
#pragma once

#include <string>
#include <string_view>

#include "sheet/diagnostics.hpp"
#include "sheet/disc.hpp"

namespace sheet {

/// The character code of a language's strings, as its block declares it
/// ("ISO_8859_1", "MS_JIS", ...), or empty.
std::string_view toc_language_encoding(const Disc& disc, int language);

/// Stores a TOC string (with its escapes still in) as the text of field
/// `index`, read in `encoding`, given on `line`; an empty text is no value.
void toc_cdtext_set(int index, std::string_view raw, std::string_view encoding, CdTextTable& table, int line);

/// One token of a CD_TEXT block: a brace, a comma or colon, a quoted string
/// (without its quotes, escapes still in) or a word.
struct BlockToken {
  std::string_view text;
  bool quoted = false;
};

/// The next token of `text` from `pos`, which it moves past the token;
/// false when only blanks are left. Time linear in the bytes it passes.
bool block_token_next(std::string_view text, std::size_t& pos, BlockToken& token);

class CdTextBlock {
 public:
  CdTextBlock(Disc& disc, DiagnosticSink& sink) : disc_(disc), sink_(sink) {}

  /// Whether a block is open: the lines go to read() until it closes.
  bool open() const { return state_ != State::NONE; }

  /// A CD_TEXT keyword was read: its '{' comes next.
  void start() { begin(State::OPEN_CDTEXT, false); }
  /// LANGUAGE_MAP or LANGUAGE (`keyword`) outside CD_TEXT: read as if
  /// inside one around it alone, from that keyword to its closing brace.
  void start_inside(std::string_view keyword, int line);

  /// Reads the tokens of `text`, a part of line `line`, until the block
  /// closes; gives what follows the block's closing brace (a line of its
  /// own for the caller), empty while the block goes on.
  std::string_view read(std::string_view text, int line);

  /// After the last line: a block still open is an error at `line`.
  void finish(int line);

 private:
  enum class State {
    NONE,
    OPEN_CDTEXT,  ///< after CD_TEXT, before its '{'
    CDTEXT,       ///< inside CD_TEXT { }
    OPEN_MAP,
    MAP,
    LANGUAGE_NUMBER,
    OPEN_LANGUAGE,
    LANGUAGE,
    VALUE,   ///< after an item keyword
    BINARY,  ///< inside an item's { }
  };

  void begin(State state, bool stray);
  /// Where a LANGUAGE_MAP or LANGUAGE block ends: in the CD_TEXT block, or
  /// at the end of a stray one.
  void block_end() { state_ = stray_ ? State::NONE : State::CDTEXT; }
  void token(const BlockToken& token);
  void store_value(std::string_view raw, bool binary);
  /// The language map's entry of a language, added when it has none.
  LanguageMapEntry& map_entry(int language);
  void error(std::string_view keyword) const { say("format error", keyword); }
  /// An error about the token `keyword` at the line being read.
  void say(const char* text, std::string_view keyword) const;
  void unknown(std::string_view keyword) const;

  Disc& disc_;
  DiagnosticSink& sink_;
  State state_ = State::NONE;
  int line_ = 0;
  int language_ = 0;
  int map_number_ = -1;
  /// Of a map's entry NUMBER: CODE, the part that comes next: 0 for the
  /// number, 1 for the colon, 2 for the code.
  int map_part_ = 0;
  /// Whether the block is a stray one, and has had its LANGUAGE_MAP and a
  /// LANGUAGE block, which cdrdao takes in that order, the map once.
  bool stray_ = false;
  bool had_map_ = false;
  bool had_language_ = false;
  int item_ = -1;
  std::string item_word_;
  int item_line_ = 0;
  std::string binary_;
  int binary_value_ = -1;
};

}  // namespace sheet
