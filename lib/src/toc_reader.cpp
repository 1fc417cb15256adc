// The TOC file reader, as a disc-writing program reads the format: a
// comment runs from // to the line end (not inside a quoted string); a
// keyword table in order, each row with the section it acts in; a track is
// made of pieces (FILE, DATAFILE, SILENCE, ZERO) that START, PREGAP and
// INDEX place points in, resolved into index points when the track ends;
// CD_TEXT blocks are read token by token over any number of lines.
#include <cstdint>
#include <limits>

#include "reading.hpp"
#include "sheet/toc.hpp"
#include "toc_string.hpp"

namespace sheet {

namespace {

/// Bytes per frame of audio data, and samples per frame.
constexpr int AUDIO_BLOCK = 2352;
constexpr int SAMPLES_PER_FRAME = 588;

/// Where the offsets of pieces after one that runs to the end of its file
/// begin: past every time a line can give.
constexpr std::int64_t UNKNOWN_OFFSETS = std::int64_t{1} << 40;

/// A part of a track: data from a file, or silence in no file.
struct Piece {
  int file = -1;  ///< -1: SILENCE or ZERO
  frames start = 0;
  frames length = 0;
  bool open = false;  ///< runs to the end of its file
  std::int64_t at = 0;  ///< offset from the track's beginning
  int line = 0;
  std::string keyword;
};

Piece make_piece(int file, frames start, frames length, bool open) {
  Piece p;
  p.file = file;
  p.start = start;
  p.length = length;
  p.open = open;
  return p;
}

struct IndexLine {
  frames offset;
  int line;
};

bool is_digits(std::string_view w) {
  if (w.empty()) return false;
  for (char c : w) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

/// Where a CD_TEXT block reader stands between tokens.
enum class Block {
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

class TocReader final : public SheetReader, ReaderBase {
 public:
  using ReaderBase::ReaderBase;

  void line(std::string_view text, int number) override;
  void finish() override;

  void on_catalog(LineCutter& cut);
  void on_disc_mode(LineCutter& cut);
  void on_track(LineCutter& cut);
  void on_no(LineCutter& cut);
  void on_copy(LineCutter&) { track().flags |= FLAG_COPY; }
  void on_pre_emphasis(LineCutter&) { track().flags |= FLAG_PRE_EMPHASIS; }
  void on_two_channel(LineCutter&) { track().flags &= ~FLAG_FOUR_CHANNEL_AUDIO; }
  void on_four_channel(LineCutter&) { track().flags |= FLAG_FOUR_CHANNEL_AUDIO; }
  void on_isrc(LineCutter& cut);
  void on_silence(LineCutter& cut);
  void on_unimplemented(LineCutter&) { warning("unimplemented keyword"); }
  void on_file(LineCutter& cut);
  void on_datafile(LineCutter& cut);
  void on_start(LineCutter& cut);
  void on_pregap(LineCutter& cut);
  void on_index(LineCutter& cut);
  void on_cd_text(LineCutter& cut);
  void on_stray_block(LineCutter& cut);
  void on_close(LineCutter&) {}
  /// A CD-TEXT line outside a block: language 0 of its owner.
  template <int Field>
  void on_cdtext(LineCutter& cut) {
    CdTextTable& table = cdtext_table();
    if (const auto value = cut.value(true)) set_text(Field, *value, encoding_of(0), table);
  }
  void report_line(const char* text) const { error(text); }

 private:
  void trailing_check(LineCutter& cut) {
    if (cut.word()) error("format error");
  }
  /// A time word: minutes:seconds:frames, or a count of `unit`-byte
  /// units (samples of audio, bytes of data) when `per_frame` is not 0.
  std::optional<frames> read_count(std::string_view word, int per_frame);
  std::optional<frames> read_file_start(LineCutter& cut, int block, int per_frame);
  /// FILE or DATAFILE: a name, an optional #byte offset (in `block`-byte
  /// frames), a start (counted in `start_unit`s, none when 0) and a length.
  void file_piece(LineCutter& cut, int block, int start_unit, int length_unit);
  void add_piece(Piece piece);
  void close_track();
  int block_size() { return track_mode_words(track().mode).block; }

  // The CD_TEXT block reader.
  void block_tokens(std::string_view text);
  void block_token(std::string_view token, bool quoted);
  void store_value(std::string_view raw, bool binary);
  std::string_view encoding_of(int language) const;
  /// The language map's entry of a language, added when it has none.
  LanguageMapEntry& map_entry(int language);
  /// Stores a TOC string's text: the raw value itself when it has no
  /// escape.
  void set_text(int index, std::string_view raw, std::string_view encoding, CdTextTable& table);

  std::vector<Piece> pieces_;
  std::vector<IndexLine> index_lines_;
  std::optional<std::int64_t> start_;
  int start_line_ = 0;
  std::string start_keyword_ = "START";
  bool start_at_next_piece_ = false;
  std::int64_t elapsed_ = 0;
  bool elapsed_known_ = true;

  Block block_ = Block::NONE;
  int language_ = 0;
  int map_number_ = -1;
  int item_ = -1;
  std::string item_word_;
  std::string binary_;
  int binary_value_ = -1;
};

constexpr Keyword<TocReader> TOC_COMMANDS[] = {
    {"CATALOG", Section::GLOBAL, &TocReader::on_catalog},
    {"CD_DA", Section::GLOBAL, &TocReader::on_disc_mode},
    {"CD_ROM", Section::GLOBAL, &TocReader::on_disc_mode},
    {"CD_ROM_XA", Section::GLOBAL, &TocReader::on_disc_mode},
    {"TRACK", Section::ANY, &TocReader::on_track},
    {"NO", Section::TRACK, &TocReader::on_no},
    {"COPY", Section::TRACK, &TocReader::on_copy},
    {"PRE_EMPHASIS", Section::TRACK, &TocReader::on_pre_emphasis},
    {"TWO_CHANNEL_AUDIO", Section::TRACK, &TocReader::on_two_channel},
    {"FOUR_CHANNEL_AUDIO", Section::TRACK, &TocReader::on_four_channel},
    {"ISRC", Section::TRACK, &TocReader::on_isrc},
    {"SILENCE", Section::TRACK, &TocReader::on_silence},
    {"ZERO", Section::TRACK, &TocReader::on_silence},
    {"DATAFILE", Section::TRACK, &TocReader::on_datafile},
    {"FIFO", Section::ANY, &TocReader::on_unimplemented},
    {"FILE", Section::TRACK, &TocReader::on_file},
    {"AUDIOFILE", Section::TRACK, &TocReader::on_file},
    {"START", Section::TRACK, &TocReader::on_start},
    {"PREGAP", Section::TRACK, &TocReader::on_pregap},
    {"INDEX", Section::TRACK, &TocReader::on_index},
    {"CD_TEXT", Section::ANY, &TocReader::on_cd_text},
    {"LANGUAGE_MAP", Section::ANY, &TocReader::on_stray_block},
    {"LANGUAGE", Section::ANY, &TocReader::on_stray_block},
    {"}", Section::ANY, &TocReader::on_close},
};
constexpr auto TOC_KEYWORDS = with_cdtext_rows(TOC_COMMANDS);

/// The line without its comment: // outside a quoted string to the end.
std::string_view without_comment(std::string_view line) {
  // Most lines have no slash at all, and then the quotes do not matter.
  if (line.find('/') == std::string_view::npos) return line;
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted && c == '\\') {
      ++i;  // the escaped byte
    } else if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && c == '/' && i + 1 < line.size() && line[i + 1] == '/') {
      return line.substr(0, i);
    }
  }
  return line;
}

void TocReader::line(std::string_view text, int number) {
  number_ = number;
  text = without_comment(text);
  if (block_ != Block::NONE) return block_tokens(text);
  LineCutter cut(text);
  const auto keyword = cut.word();
  if (!keyword) return;
  keyword_ = *keyword;
  if (!apply_keyword(*this, TOC_KEYWORDS, *keyword, cut, in_track())) {
    warning("unrecognized keyword", DiagnosticKind::UNKNOWN_KEYWORD);
  }
}

void TocReader::finish() {
  close_track();
  if (block_ != Block::NONE) say(Severity::ERROR, DiagnosticKind::SYNTAX, "format error", "CD_TEXT", number_);
}

std::optional<frames> TocReader::read_count(std::string_view word, int per_frame) {
  if (per_frame == 0 || !is_digits(word)) return read_time(word);
  if (word.size() > 18) {
    error("time out of range", DiagnosticKind::TIME_RANGE);
    return std::nullopt;
  }
  std::int64_t count = 0;
  for (char c : word) count = count * 10 + (c - '0');
  const std::int64_t whole = count / per_frame;
  if (whole > std::numeric_limits<frames>::max()) {
    error("time out of range", DiagnosticKind::TIME_RANGE);
    return std::nullopt;
  }
  if (count % per_frame != 0) warning("not a whole frame");
  return static_cast<frames>(whole);
}

void TocReader::on_catalog(LineCutter& cut) {
  if (const auto value = cut.value(true)) {
    disc_.catalog = toc_string_decode(*value, "");
    disc_.catalog_line = number_;
  }
  trailing_check(cut);
}

void TocReader::on_disc_mode(LineCutter&) {
  for (std::size_t code = 0; code < DISC_MODE_WORDS.size(); ++code) {
    if (DISC_MODE_WORDS[code] == keyword_) disc_.mode = static_cast<DiscMode>(code);
  }
}

void TocReader::on_track(LineCutter& cut) {
  // With the disc full, the lines that follow go on in its last track.
  if (disc_.track_count() < MAX_TRACKS) close_track();
  if (!open_track()) return;
  if (const auto word = cut.word()) {
    bool known = false;
    for (const auto& m : TRACK_MODE_WORDS) {
      if (m.toc == *word) {
        track().mode = m.mode;
        known = true;
        break;
      }
    }
    if (!known) error("format error");
  }
  if (const auto subchannel = cut.word()) track().subchannel.assign(*subchannel);
  trailing_check(cut);
}

void TocReader::on_no(LineCutter& cut) {
  const auto word = cut.word();
  if (!word) return error("format error");
  if (*word == "COPY") track().flags &= ~FLAG_COPY;
  if (*word == "PRE_EMPHASIS") track().flags &= ~FLAG_PRE_EMPHASIS;
  trailing_check(cut);
}

void TocReader::on_isrc(LineCutter& cut) {
  const auto code = cut.value(true);
  if (!code) return error("format error");
  // Assigned, not made anew: an entry keeps its room from line to line.
  auto& isrc = track().isrc;
  if (!isrc) isrc.emplace();
  if (code->find('\\') == std::string_view::npos) {
    isrc->assign(*code);
  } else {
    *isrc = toc_string_decode(*code, "");
  }
}

void TocReader::add_piece(Piece piece) {
  if (pieces_.size() >= static_cast<std::size_t>(MAX_INDEXES)) return error("too many index points");
  piece.at = elapsed_;
  piece.line = number_;
  piece.keyword.assign(keyword_);
  if (start_at_next_piece_) {
    start_ = elapsed_;
    start_at_next_piece_ = false;
  }
  // After a piece that runs to the end of its file, offsets are not known:
  // later pieces lie beyond any offset a START or INDEX line can give, and
  // only a START without a time reaches them.
  elapsed_known_ = elapsed_known_ && !piece.open;
  elapsed_ = piece.open ? std::max(elapsed_, UNKNOWN_OFFSETS) : elapsed_ + piece.length;
  if (piece.open) elapsed_ += 1;
  pieces_.push_back(std::move(piece));
}

void TocReader::on_silence(LineCutter& cut) {
  // ZERO may name a data mode and a sub-channel mode before its length.
  auto word = cut.word();
  while (word && !word->empty() && (*word)[0] >= 'A' && (*word)[0] <= 'Z') word = cut.word();
  if (!word) return error("format error");
  const auto length = read_count(*word, keyword_ == "SILENCE" ? SAMPLES_PER_FRAME : block_size());
  if (length) add_piece(make_piece(-1, 0, *length, false));
  trailing_check(cut);
}

std::optional<frames> TocReader::read_file_start(LineCutter& cut, int block, int per_frame) {
  std::int64_t offset = 0;
  if (cut.peek() == '#') {
    const auto word = cut.word();
    const std::string_view bytes = word->substr(1);
    if (!is_digits(bytes) || bytes.size() > 18) {
      error("format error");
      return std::nullopt;
    }
    for (char c : bytes) offset = offset * 10 + (c - '0');
    if (offset % block != 0) warning("not a whole frame");
    offset /= block;
  }
  frames start = 0;
  if (per_frame != 0) {  // FILE: a start time
    const auto word = cut.word();
    if (word) {
      const auto time = read_count(*word, per_frame);
      if (!time) return std::nullopt;
      start = *time;
    }
  }
  const std::int64_t sum = offset + start;
  if (sum > std::numeric_limits<frames>::max()) {
    error("time out of range", DiagnosticKind::TIME_RANGE);
    return std::nullopt;
  }
  return static_cast<frames>(sum);
}

void TocReader::file_piece(LineCutter& cut, int block, int start_unit, int length_unit) {
  const auto name = cut.value(true);
  if (!name) return error("format error");
  const int file = file_id(toc_string_decode(*name, ""), keyword_);
  const auto start = read_file_start(cut, block, start_unit);
  if (!start) return;
  Piece piece = make_piece(file, *start, 0, true);
  if (const auto word = cut.word()) {
    const auto length = read_count(*word, length_unit);
    if (!length) return;
    piece.length = *length;
    piece.open = *length == 0;
  }
  add_piece(piece);
  trailing_check(cut);
}

// Audio counts its samples; data its bytes, and has no start time.
void TocReader::on_file(LineCutter& cut) { file_piece(cut, AUDIO_BLOCK, SAMPLES_PER_FRAME, SAMPLES_PER_FRAME); }
void TocReader::on_datafile(LineCutter& cut) { file_piece(cut, block_size(), 0, block_size()); }

void TocReader::on_start(LineCutter& cut) {
  start_line_ = number_;
  start_keyword_ = "START";
  if (const auto word = cut.word()) {
    if (const auto time = read_time(*word)) start_ = *time;
  } else if (elapsed_known_) {
    start_ = elapsed_;  // the track's length so far
  } else {
    start_at_next_piece_ = true;
  }
  trailing_check(cut);
}

void TocReader::on_pregap(LineCutter& cut) {
  const auto word = cut.word();
  if (!word) return error("format error");
  start_line_ = number_;
  start_keyword_ = "PREGAP";
  if (const auto time = read_time(*word)) {
    // Silence of that length, then START.
    add_piece(make_piece(-1, 0, *time, false));
    start_ = elapsed_;
  }
  trailing_check(cut);
}

void TocReader::on_index(LineCutter& cut) {
  const auto word = cut.word();
  if (!word) return error("format error");
  // START takes one point of the track's room, the INDEX lines the rest.
  if (index_lines_.size() + 1 >= static_cast<std::size_t>(MAX_INDEXES)) return error("too many index points");
  if (const auto time = read_time(*word)) index_lines_.push_back(IndexLine{*time, number_});
  trailing_check(cut);
}

void TocReader::close_track() {
  if (!in_track()) return;
  Track& t = track();
  const std::int64_t start = start_.value_or(0);
  // The piece an offset lies in: the last one that begins at or before it
  // and has not ended before it.
  auto locate = [&](std::int64_t offset) -> int {
    for (int k = static_cast<int>(pieces_.size()) - 1; k >= 0; --k) {
      const Piece& p = pieces_[k];
      if (p.at <= offset && (p.open || offset < p.at + p.length)) return k;
    }
    return -1;
  };
  auto point = [&](int number, int k, std::int64_t offset, int line) {
    const Piece& p = pieces_[k];
    if (p.file < 0) return IndexPoint{number, -1, 0, line};
    const std::int64_t position = p.start + (offset - p.at);
    return IndexPoint{number, p.file,
                      static_cast<frames>(std::min<std::int64_t>(position, std::numeric_limits<frames>::max())), line};
  };
  const int first = locate(start);
  int first_file = -1;
  for (std::size_t k = 0; k < pieces_.size(); ++k) {
    if (pieces_[k].file >= 0) {
      first_file = static_cast<int>(k);
      break;
    }
  }
  int last_file = -1;
  for (std::size_t k = 0; k < pieces_.size(); ++k) {
    if (pieces_[k].file >= 0) last_file = static_cast<int>(k);
  }
  // Silence before the first file and before START is the pregap; silence
  // after the last file is the postgap; silence between files is inside
  // the track, where no CUE sheet can hold it.
  std::int64_t pregap = 0, silence = 0, postgap = 0;
  for (std::size_t k = 0; k < pieces_.size(); ++k) {
    const Piece& p = pieces_[k];
    if (p.file >= 0) continue;
    const std::int64_t before_start = std::max<std::int64_t>(0, std::min<std::int64_t>(p.length, start - p.at));
    const bool leading = first_file < 0 || static_cast<int>(k) < first_file;
    if (leading) {
      pregap += before_start;
      silence += p.length - before_start;
    } else if (static_cast<int>(k) > last_file) {
      postgap += p.length;
    } else {
      silence += p.length;
      say(Severity::WARNING, DiagnosticKind::SYNTAX, "silence inside a track", p.keyword, p.line);
    }
  }
  auto clamp = [](std::int64_t v) { return static_cast<frames>(std::min<std::int64_t>(v, std::numeric_limits<frames>::max())); };
  t.pregap = clamp(t.pregap + pregap);
  t.silence = clamp(silence);
  t.postgap = clamp(postgap);
  if (first >= 0) {
    // A pregap in a file: from the first file piece that begins before START.
    if (first_file >= 0 && (first_file < first || (first_file == first && start > pieces_[first].at))) {
      add_index(t, IndexPoint{0, pieces_[first_file].file, pieces_[first_file].start, pieces_[first_file].line});
    }
    add_index(t, point(1, first, start, start_.has_value() && start_line_ > 0 ? start_line_ : pieces_[first].line));
  } else if (!pieces_.empty()) {
    say(Severity::ERROR, DiagnosticKind::SYNTAX, "index point past the end of the track", start_keyword_, start_line_);
  }
  int number = 2;
  for (const IndexLine& l : index_lines_) {
    const int k = locate(start + l.offset);
    if (k < 0 || first < 0) {
      say(Severity::ERROR, DiagnosticKind::SYNTAX, "index point past the end of the track", "INDEX", l.line);
      continue;
    }
    add_index(t, point(number++, k, start + l.offset, l.line));
  }
  // The length of the data in files, from the first file piece on.
  std::int64_t length = 0;
  bool known = true;
  for (const Piece& p : pieces_) {
    if (p.file < 0) continue;
    known = known && !p.open;
    length += p.length;
  }
  t.length = known ? static_cast<frames>(std::min<std::int64_t>(length, std::numeric_limits<frames>::max())) : 0;

  pieces_.clear();
  index_lines_.clear();
  start_.reset();
  start_line_ = 0;
  start_at_next_piece_ = false;
  elapsed_ = 0;
  elapsed_known_ = true;
}

// --- CD_TEXT blocks -------------------------------------------------------

void TocReader::on_cd_text(LineCutter& cut) {
  block_ = Block::OPEN_CDTEXT;
  block_tokens(cut.rest());
}

void TocReader::on_stray_block(LineCutter& cut) {
  // LANGUAGE_MAP or LANGUAGE without CD_TEXT around it: read it as if it
  // had one.
  block_ = Block::CDTEXT;
  block_token(keyword_, false);
  block_tokens(cut.rest());
}

std::string_view TocReader::encoding_of(int language) const {
  for (const auto& m : disc_.language_map) {
    if (m.language == language) return m.encoding;
  }
  return {};
}

LanguageMapEntry& TocReader::map_entry(int language) {
  for (auto& m : disc_.language_map) {
    if (m.language == language) return m;
  }
  disc_.language_map.push_back(LanguageMapEntry{language, {}, {}});
  return disc_.language_map.back();
}

void TocReader::set_text(int index, std::string_view raw, std::string_view encoding, CdTextTable& table) {
  // A value without escapes is its text as it stands, stored with no copy
  // between.
  if (raw.find('\\') == std::string_view::npos) return cdtext_set_at(index, raw, table);
  const std::string text = toc_string_decode(raw, encoding);
  // An empty string is no value, as on a line of its own.
  if (!text.empty()) cdtext_set_at(index, text, table);
}

void TocReader::block_tokens(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      ++i;
      continue;
    }
    if (block_ == Block::NONE) {
      // The block has closed: the rest is a line of its own.
      return line(text.substr(i), number_);
    }
    if (c == '{' || c == '}' || c == ',' || c == ':') {
      block_token(text.substr(i, 1), false);
      ++i;
      continue;
    }
    if (c == '"') {
      std::size_t j = i + 1;
      while (j < text.size() && text[j] != '"' && text[j] != '\n' && text[j] != '\r') {
        if (text[j] == '\\' && j + 1 < text.size()) ++j;
        ++j;
      }
      block_token(text.substr(i + 1, std::min(j, text.size()) - i - 1), true);
      i = j + 1;
      continue;
    }
    const std::size_t j = std::min(text.find_first_of(" \t\n\r{},:\"", i), text.size());
    block_token(text.substr(i, j - i), false);
    i = j;
  }
}

void TocReader::block_token(std::string_view token, bool quoted) {
  keyword_ = token;
  const bool open = !quoted && token == "{";
  const bool close = !quoted && token == "}";
  switch (block_) {
    case Block::NONE: return;
    case Block::OPEN_CDTEXT:
      if (open) {
        block_ = Block::CDTEXT;
      } else {
        error("format error");
        block_ = Block::NONE;
      }
      return;
    case Block::CDTEXT:
      if (close) {
        block_ = Block::NONE;
      } else if (token == "LANGUAGE_MAP" && !quoted) {
        block_ = Block::OPEN_MAP;
      } else if (token == "LANGUAGE" && !quoted) {
        block_ = Block::LANGUAGE_NUMBER;
      } else {
        warning("unrecognized keyword", DiagnosticKind::UNKNOWN_KEYWORD);
      }
      return;
    case Block::OPEN_MAP:
      block_ = open ? Block::MAP : Block::CDTEXT;
      if (!open) error("format error");
      return;
    case Block::MAP:
      if (close) {
        block_ = Block::CDTEXT;
      } else if (token == ":" || token == ",") {
      } else if (map_number_ < 0 && is_digits(token) && token.size() < 4) {
        map_number_ = std::stoi(std::string(token));
      } else if (map_number_ >= 0) {
        map_entry(map_number_).code.assign(token);
        map_number_ = -1;
      } else {
        error("format error");
      }
      return;
    case Block::LANGUAGE_NUMBER:
      if (is_digits(token) && token.size() < 4) {
        language_ = std::stoi(std::string(token));
        block_ = Block::OPEN_LANGUAGE;
      } else {
        error("format error");
        block_ = Block::CDTEXT;
      }
      return;
    case Block::OPEN_LANGUAGE:
      block_ = open ? Block::LANGUAGE : Block::CDTEXT;
      if (!open) error("format error");
      return;
    case Block::LANGUAGE: {
      if (close) {
        block_ = Block::CDTEXT;
        return;
      }
      if (token.substr(0, 9) == "ENCODING_" && !quoted) {
        // The character code of this language's strings, said in the
        // disc's block.
        map_entry(language_).encoding.assign(token.substr(9));
        return;
      }
      item_ = quoted ? -1 : token == "TOC_INFO1" ? TOC_INFO_FIELD : cdtext_index(token);
      if (item_ < 0) warning("unrecognized keyword", DiagnosticKind::UNKNOWN_KEYWORD);
      item_word_.assign(token);
      block_ = Block::VALUE;
      return;
    }
    case Block::VALUE:
      if (open) {
        binary_.clear();
        binary_value_ = -1;
        block_ = Block::BINARY;
        return;
      }
      block_ = Block::LANGUAGE;
      if (quoted) return store_value(token, false);
      say(Severity::ERROR, DiagnosticKind::SYNTAX, "format error", item_word_, number_);
      return block_token(token, quoted);
    case Block::BINARY:
      if (close) {
        if (binary_value_ >= 0) binary_ += static_cast<char>(binary_value_);
        block_ = Block::LANGUAGE;
        return store_value(binary_, true);
      }
      if (token == ",") {
        if (binary_value_ >= 0) binary_ += static_cast<char>(binary_value_);
        binary_value_ = -1;
      } else if (is_digits(token) && token.size() <= 3 && std::stoi(std::string(token)) <= 255) {
        binary_value_ = std::stoi(std::string(token));
      } else {
        say(Severity::ERROR, DiagnosticKind::SYNTAX, "format error", item_word_, number_);
      }
      return;
  }
}

void TocReader::store_value(std::string_view raw, bool binary) {
  if (item_ < 0) return;
  CdTextTable& table = cdtext_table(language_);
  const char* keyword = table.entries[item_].keyword;
  if (binary) return cdtext_set_binary(keyword, raw, &table);
  if (!raw.empty()) set_text(item_, raw, encoding_of(language_), table);
}

}  // namespace

std::unique_ptr<SheetReader> toc_reader(Disc& disc, DiagnosticSink& sink) {
  return std::make_unique<TocReader>(disc, sink);
}

}  // namespace sheet
