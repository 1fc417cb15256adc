#include "toc_cdtext.hpp"

#include <algorithm>

#include "reading.hpp"
#include "toc_string.hpp"

namespace sheet {

// The first entry for the language decides; a language with no entry gives an empty view.
std::string_view toc_language_encoding(const Disc& disc, int language) {
  for (const auto& m : disc.language_map) {
    if (m.language == language) return m.encoding;
  }
  return {};
}

void toc_cdtext_set(int index, std::string_view raw, std::string_view encoding, CdTextTable& table, int line) {
  // A value without escapes is its text as it stands, stored with no copy
  // between.
  if (raw.find('\\') == std::string_view::npos) return cdtext_set_at(index, raw, table, line);
  const std::string text = toc_string_decode(raw, encoding);
  // An empty string is no value, as on a line of its own.
  if (!text.empty()) cdtext_set_at(index, text, table, line);
}

namespace {

/// The highest number of a CD-TEXT block: a disc has eight.
constexpr int MAX_LANGUAGE = 7;

/// Whether `c` ends a word of a block: a blank, a line end, a brace, a
/// comma, a colon or a quote.
bool ends_word(char c) {
  switch (c) {
    case ' ': case '\t': case '\n': case '\r': case '{': case '}': case ',': case ':': case '"': return true;
    default: return false;
  }
}

}  // namespace

// The token is a view into the text, so it must not outlive the line; CdTextBlock copies what it
// keeps for later tokens.
bool block_token_next(std::string_view text, std::size_t& pos, BlockToken& token) {
  std::size_t i = pos;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
  if (i >= text.size()) {
    pos = i;
    return false;
  }
  const char c = text[i];
  if (c == '{' || c == '}' || c == ',' || c == ':') {
    token = BlockToken{text.substr(i, 1), false};
    pos = i + 1;
  } else if (c == '"') {
    // To the closing quote or the line end; a backslash keeps the next byte.
    std::size_t j = i + 1;
    while (j < text.size() && text[j] != '"' && text[j] != '\n' && text[j] != '\r') j += text[j] == '\\' ? 2 : 1;
    j = std::min(j, text.size());
    token = BlockToken{text.substr(i + 1, j - i - 1), true};
    // Steps over the closing quote. In a string that runs to the end of the text, pos lands one
    // past the size, which the size tests here and in read() allow for.
    pos = j + 1;
  } else {
    std::size_t j = i;
    while (j < text.size() && !ends_word(text[j])) ++j;
    token = BlockToken{text.substr(i, j - i), false};
    pos = j;
  }
  return true;
}

void CdTextBlock::begin(State state, bool stray) {
  state_ = state;
  stray_ = stray;
  had_map_ = had_language_ = false;
  map_part_ = 0;
  map_number_ = -1;
}

void CdTextBlock::start_inside(std::string_view keyword, int line) {
  line_ = line;
  begin(State::CDTEXT, true);
  token(BlockToken{keyword, false});
}

std::string_view CdTextBlock::read(std::string_view text, int line) {
  line_ = line;
  std::size_t pos = 0;
  BlockToken t;
  while (open() && block_token_next(text, pos, t)) token(t);
  if (open() || pos >= text.size()) return {};
  return text.substr(pos);
}

void CdTextBlock::finish(int line) {
  if (open()) sink_.report(Diagnostic{line, Severity::ERROR, DiagnosticKind::SYNTAX, "format error", "CD_TEXT"});
  state_ = State::NONE;
}

void CdTextBlock::say(const char* text, std::string_view keyword) const {
  sink_.report(Diagnostic{line_, Severity::ERROR, DiagnosticKind::SYNTAX, text, keyword});
}

void CdTextBlock::unknown(std::string_view keyword) const {
  sink_.report(Diagnostic{line_, Severity::WARNING, DiagnosticKind::UNKNOWN_KEYWORD, "unrecognized keyword", keyword});
}

LanguageMapEntry& CdTextBlock::map_entry(int language) {
  for (auto& m : disc_.language_map) {
    if (m.language == language) return m;
  }
  disc_.language_map.push_back(LanguageMapEntry{language, {}, {}});
  return disc_.language_map.back();
}

void CdTextBlock::token(const BlockToken& t) {
  const std::string_view text = t.text;
  const bool quoted = t.quoted;
  const bool opening = !quoted && text == "{";
  const bool closing = !quoted && text == "}";
  switch (state_) {
    case State::NONE: return;
    case State::OPEN_CDTEXT:
      if (opening) {
        state_ = State::CDTEXT;
      } else {
        error(text);
        state_ = State::NONE;
      }
      return;
    case State::CDTEXT:
      if (closing) {
        state_ = State::NONE;
      } else if (text == "LANGUAGE_MAP" && !quoted) {
        // The disc's alone, before its LANGUAGE blocks, once; read
        // wherever it stands.
        if (!disc_.tracks.empty()) {
          say("only allowed in global section", text);
        } else if (had_language_ || had_map_) {
          say(had_language_ ? "not allowed after LANGUAGE" : "not allowed after LANGUAGE_MAP", text);
        }
        had_map_ = true;
        map_part_ = 0;
        state_ = State::OPEN_MAP;
      } else if (text == "LANGUAGE" && !quoted) {
        had_language_ = true;
        state_ = State::LANGUAGE_NUMBER;
      } else {
        unknown(text);
      }
      return;
    case State::OPEN_MAP:
      if (opening) {
        state_ = State::MAP;
      } else {
        error(text);
        block_end();
      }
      return;
    case State::MAP:
      // Entries NUMBER: CODE, a block's number (0 to 7) and a language
      // code (0 to 255, or EN); what is out of that form is said, and
      // taken as far as it goes.
      if (closing) {
        if (map_part_ != 0) error(text);
        block_end();
      } else if (map_part_ == 0 && is_digits(text) && text.size() < 4) {
        map_number_ = std::stoi(std::string(text));
        if (map_number_ > MAX_LANGUAGE) error(text);
        map_part_ = 1;
      } else if (map_part_ == 1 && text == ":") {
        map_part_ = 2;
      } else if (map_part_ != 0) {
        const bool code = text == "EN" || (is_digits(text) && text.size() <= 3 && std::stoi(std::string(text)) <= 255);
        if (map_part_ == 1 || !code) error(text);
        map_entry(map_number_).code.assign(text);
        map_part_ = 0;
      } else {
        error(text);
      }
      return;
    case State::LANGUAGE_NUMBER:
      if (is_digits(text) && text.size() < 4) {
        language_ = std::stoi(std::string(text));
        if (language_ > MAX_LANGUAGE) error(text);
        state_ = State::OPEN_LANGUAGE;
      } else {
        error(text);
        block_end();
      }
      return;
    case State::OPEN_LANGUAGE:
      if (opening) {
        state_ = State::LANGUAGE;
      } else {
        error(text);
        block_end();
      }
      return;
    case State::LANGUAGE: {
      if (closing) {
        block_end();
        return;
      }
      if (text.substr(0, 9) == "ENCODING_" && !quoted) {
        // The character code of this language's strings, said in the
        // disc's block.
        map_entry(language_).encoding.assign(text.substr(9));
        return;
      }
      item_ = quoted ? -1 : text == "TOC_INFO1" ? TOC_INFO_FIELD : cdtext_keyword_index(text);
      // The format's word for the first TOC_INFO field is TOC_INFO1; a
      // track has none of the disc's own fields. Either is said, and read.
      if (item_ < 0) {
        unknown(text);
      } else if (item_ == TOC_INFO_FIELD && text != "TOC_INFO1") {
        error(text);
      } else if (!disc_.tracks.empty() && cdtext_disc_only(item_)) {
        say("only allowed in global section", text);
      }
      item_word_.assign(text);
      item_line_ = line_;
      state_ = State::VALUE;
      return;
    }
    case State::VALUE:
      if (opening) {
        binary_.clear();
        binary_value_ = -1;
        state_ = State::BINARY;
        return;
      }
      state_ = State::LANGUAGE;
      if (quoted) return store_value(text, false);
      // An item without its value: said at the item's line.
      sink_.report(Diagnostic{item_line_, Severity::ERROR, DiagnosticKind::SYNTAX, "format error", item_word_});
      return token(t);
    case State::BINARY:
      if (closing) {
        if (binary_value_ >= 0) binary_ += static_cast<char>(binary_value_);
        state_ = State::LANGUAGE;
        return store_value(binary_, true);
      }
      if (text == ",") {
        if (binary_value_ >= 0) binary_ += static_cast<char>(binary_value_);
        binary_value_ = -1;
      } else if (is_digits(text) && text.size() <= 3 && std::stoi(std::string(text)) <= 255) {
        binary_value_ = std::stoi(std::string(text));
      } else {
        error(item_word_);
      }
      return;
  }
}

void CdTextBlock::store_value(std::string_view raw, bool binary) {
  if (item_ < 0) return;
  CdTextTable& table = cdtext_table_of(disc_, language_);
  if (binary) return cdtext_set_binary(CDTEXT_WORDS[item_], raw, &table);
  // An empty string stores nothing, so an earlier value of the field stays.
  if (!raw.empty()) toc_cdtext_set(item_, raw, toc_language_encoding(disc_, language_), table, item_line_);
}

}  // namespace sheet
