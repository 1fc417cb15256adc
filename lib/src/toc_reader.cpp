// The TOC file reader, as a disc-writing program reads the format: a
// comment runs from // to the line end (not inside a quoted string); a
// keyword table, each row with the section it acts in and its handler. A
// track's FILE, DATAFILE, SILENCE and ZERO lines are pieces that START,
// PREGAP and INDEX place points in (track_pieces.hpp resolves them when the
// track ends); CD_TEXT blocks go to their own reader (toc_cdtext.hpp). A
// comment line "// REM KEY VALUE", as the TOC writer keeps a CUE sheet's
// REM line, is read back as that REM entry. What cdrdao refuses to burn
// (a statement the track's mode does not take, one out of the format's
// order, a word the format does not have) is an error at its line, and
// read all the same where what it says is plain.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "reading.hpp"
#include "sheet/toc.hpp"
#include "toc_cdtext.hpp"
#include "toc_string.hpp"
#include "track_pieces.hpp"

namespace sheet {

namespace {

/// Bytes per frame of audio data, and samples per frame.
constexpr int AUDIO_BLOCK = 2352;
constexpr int SAMPLES_PER_FRAME = 588;

/// Whether the word is a sub-channel mode, of a track or of ZERO.
bool subchannel_word(std::string_view word) { return word == "RW" || word == "RW_RAW"; }

/// Whether the word is a data mode ZERO takes: a track's, or MODE0.
bool zero_mode_word(std::string_view word) {
  if (word == "MODE0") return true;
  return std::any_of(TRACK_MODE_WORDS.begin(), TRACK_MODE_WORDS.end(),
                     [&](const TrackModeWords& m) { return m.toc == word; });
}

class TocReader final : public SheetReader, ReaderBase {
 public:
  TocReader(Disc& disc, DiagnosticSink& sink) : ReaderBase(disc, sink), block_(disc, sink) {}

  void line(std::string_view text, int number) override;
  void finish(int lines) override;

  void on_catalog(LineCutter& cut);
  void on_disc_mode(LineCutter& cut);
  void on_track(LineCutter& cut);
  void on_no(LineCutter& cut);
  void on_copy(LineCutter& cut) {
    flag(cut);
    track().flags |= FLAG_COPY;
  }
  void on_pre_emphasis(LineCutter& cut) {
    flag(cut);
    track().flags |= FLAG_PRE_EMPHASIS;
  }
  void on_two_channel(LineCutter& cut) {
    flag(cut);
    track().flags &= ~FLAG_FOUR_CHANNEL_AUDIO;
  }
  void on_four_channel(LineCutter& cut) {
    flag(cut);
    track().flags |= FLAG_FOUR_CHANNEL_AUDIO;
  }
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
  /// A CD-TEXT line outside a block, which cdrdao refuses: said, and
  /// taken as language 0 of its owner.
  template <int Field>
  void on_cdtext(LineCutter& cut) {
    error("only allowed in CD_TEXT");
    CdTextTable& table = cdtext_table();
    if (const auto value = cut.value(true)) {
      toc_cdtext_set(Field, *value, toc_language_encoding(disc_, 0), table, number_);
    }
  }
  void report_line(const char* text) const { error(text); }
  /// Takes a line "// REM KEY VALUE" (VALUE in double quotes where the
  /// REM line had them) outside a block as the REM entry of the disc or
  /// of the track it stands in; false for any other line.
  bool rem_comment(std::string_view text);

 private:
  void trailing_check(LineCutter& cut) {
    if (cut.word()) error("format error");
  }
  /// A flag's line: a word alone, in the track's head.
  void flag(LineCutter& cut) {
    place(Place::HEAD);
    trailing_check(cut);
  }
  /// A value the format has in double quotes (CATALOG, ISRC): one left
  /// without is said, and taken as it stands.
  Token quoted_value(LineCutter& cut) {
    bool quoted = false;
    const Token value = cut.value(true, &quoted);
    if (value && !quoted) error("format error");
    return value;
  }
  /// Whether the time word of a length is 0, which SILENCE, ZERO and
  /// PREGAP do not take: said, and the line is left out, a piece of
  /// nothing.
  bool zero_length(std::string_view word) {
    if (word.find_first_not_of("0:") != std::string_view::npos) return false;
    error("zero length", DiagnosticKind::TIME_RANGE);
    return true;
  }
  /// A time word: minutes:seconds:frames, or a count of `unit`-byte
  /// units (samples of audio, bytes of data) when `per_frame` is not 0.
  std::optional<frames> read_count(std::string_view word, int per_frame);
  std::optional<frames> read_file_start(LineCutter& cut, int block, int per_frame);
  /// FILE or DATAFILE: a name, an optional #byte offset (in `block`-byte
  /// frames), a start (counted in `start_unit`s, none when 0) and a length.
  void file_piece(LineCutter& cut, int block, int start_unit, int length_unit);
  /// A piece of the current track from this line, unless it has 99; with
  /// `pregap`, START follows it.
  void add_piece(int file, frames start, frames length, bool open, bool pregap = false);
  /// Resolves the current track's pieces into its points and gaps.
  void close_track();
  /// Where a line stands among the statements of its section, in the
  /// order cdrdao takes them: before the first track, CATALOG and the disc
  /// mode, then CD_TEXT; in a track, its flags and ISRC, CD_TEXT, PREGAP,
  /// its data and START, then INDEX.
  enum class Place { HEAD, CDTEXT, PREGAP, DATA, INDEX };
  /// Says a line that stands after what comes after it in its section
  /// ("not allowed after the track's data"), or a second CD_TEXT or
  /// PREGAP, and moves the section on to the line's place. The line is
  /// read all the same: what it says of the disc or track does not hang
  /// on where it stands.
  void place(Place at);
  /// Says a data statement of this line that the track's mode does not
  /// take, as a disc writer refuses it; `audio` for FILE, AUDIOFILE,
  /// SILENCE and PREGAP, else DATAFILE and ZERO. The line is read all the
  /// same: where its data lies is plain, and the tools that take points
  /// from it need no more.
  void mode_check(bool audio);
  int block_size() { return track_mode_words(track().mode).block; }

  TrackPieces pieces_;
  /// The track's first statement of samples (FILE, AUDIOFILE, SILENCE,
  /// PREGAP) and of data (DATAFILE, ZERO), empty before there is one.
  std::string audio_word_, data_word_;
  /// The place the section has come to, the keyword that brought it
  /// there, and whether the track has a data statement.
  Place place_ = Place::HEAD;
  std::string place_word_;
  bool track_data_ = false;
  CdTextBlock block_;
  /// What follows CD_TEXT (or a stray block keyword) on its line, for the
  /// block reader.
  std::string_view block_rest_;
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

void TocReader::line(std::string_view text, int number) {
  number_ = number;
  if (!block_.open() && rem_comment(text)) return;
  text = toc_without_comment(text);
  // A line may open a block, and a block may close within a line: what
  // follows either is read as the other reads it.
  for (;;) {
    if (block_.open()) {
      text = block_.read(text, number);
      if (block_.open()) return;
    }
    LineCutter cut(text);
    const auto keyword = cut.word();
    if (!keyword) return;
    keyword_ = *keyword;
    if (past_the_last_track(keyword_)) return;
    block_rest_ = {};
    if (!apply_keyword(*this, TOC_KEYWORDS, *keyword, cut, in_track())) {
      warning("unrecognized keyword", DiagnosticKind::UNKNOWN_KEYWORD);
    }
    if (!block_.open()) return;
    text = block_rest_;
  }
}

bool TocReader::rem_comment(std::string_view text) {
  // Only the form the writer writes: at the line's start, one blank
  // after each word, the key a word.
  constexpr std::string_view lead = "// REM ";
  if (text.substr(0, lead.size()) != lead) return false;
  text.remove_prefix(lead.size());
  const std::size_t blank = text.find(' ');
  if (blank == 0 || blank == std::string_view::npos) return false;
  const std::string_view key = text.substr(0, blank);
  if (key.find('\t') != std::string_view::npos) return false;
  std::string_view value = text.substr(blank + 1);
  // A CUE sheet's value without quotes holds none.
  const bool quoted = value.size() >= 2 && value.front() == '"' && value.back() == '"';
  if (quoted) value = value.substr(1, value.size() - 2);
  if (past_the_last_track("REM")) return true;
  keyword_ = "REM";
  auto& rem = in_track() ? track().rem : disc_.rem;
  if (rem.size() >= MAX_REMS) {
    error("too many REM lines");
    return true;
  }
  rem.push_back(RemEntry{std::string(key), std::string(value), quoted, number_});
  return true;
}

void TocReader::finish(int lines) {
  number_ = lines;
  close_track();
  block_.finish(number_);
}

std::optional<frames> TocReader::read_count(std::string_view word, int per_frame) {
  if (per_frame == 0 || !is_digits(word)) return read_time(word);
  const auto count = digits_value(word);
  if (!count || *count / per_frame > std::numeric_limits<frames>::max()) {
    error("time out of range", DiagnosticKind::TIME_RANGE);
    return std::nullopt;
  }
  if (*count % per_frame != 0) warning("not a whole frame");
  return static_cast<frames>(*count / per_frame);
}

void TocReader::place(Place at) {
  const bool once = at == Place::CDTEXT || at == Place::PREGAP;
  if (place_ > at || (once && place_ == at)) {
    const std::string text = place_ == Place::DATA && track_data_ ? std::string("not allowed after the track's data")
                                                                   : "not allowed after " + place_word_;
    error(text.c_str());
  }
  if (at > place_) {
    place_ = at;
    place_word_.assign(keyword_);
  }
  if (at == Place::DATA && keyword_ != "START") track_data_ = true;
}

void TocReader::on_catalog(LineCutter& cut) {
  const auto value = quoted_value(cut);
  if (!value) return error("format error");
  place(Place::HEAD);
  disc_.catalog = toc_string_decode(*value, "");
  disc_.catalog_line = number_;
  trailing_check(cut);
}

void TocReader::on_disc_mode(LineCutter& cut) {
  place(Place::HEAD);
  for (std::size_t code = 0; code < DISC_MODE_WORDS.size(); ++code) {
    if (DISC_MODE_WORDS[code] == keyword_) disc_.mode = static_cast<DiscMode>(code);
  }
  trailing_check(cut);
}

void TocReader::on_track(LineCutter& cut) {
  // With the disc full, the lines that follow go on in its last track.
  if (disc_.track_count() < READ_TRACKS) close_track();
  if (!open_track()) return;
  audio_word_.clear();
  data_word_.clear();
  place_ = Place::HEAD;
  track_data_ = false;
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
  // A sub-channel mode of another word is said and not taken.
  if (const auto subchannel = cut.word()) {
    if (subchannel_word(*subchannel)) {
      track().toc.subchannel.assign(*subchannel);
    } else {
      error("format error");
    }
  }
  trailing_check(cut);
}

void TocReader::on_no(LineCutter& cut) {
  const auto word = cut.word();
  if (!word) return error("format error");
  place(Place::HEAD);
  if (*word == "COPY") {
    track().flags &= ~FLAG_COPY;
  } else if (*word == "PRE_EMPHASIS") {
    track().flags &= ~FLAG_PRE_EMPHASIS;
  } else {
    return error("format error");
  }
  trailing_check(cut);
}

void TocReader::on_isrc(LineCutter& cut) {
  const auto code = quoted_value(cut);
  if (!code) return error("format error");
  place(Place::HEAD);
  // Assigned, not made anew: an entry keeps its room from line to line.
  auto& isrc = track().isrc;
  track().isrc_line = number_;
  if (!isrc) isrc.emplace();
  if (code->find('\\') == std::string_view::npos) {
    isrc->assign(*code);
  } else {
    *isrc = toc_string_decode(*code, "");
  }
  trailing_check(cut);
}

void TocReader::add_piece(int file, frames start, frames length, bool open, bool pregap) {
  if (pieces_.pieces.size() >= static_cast<std::size_t>(READ_INDEXES)) return error("too many index points");
  const TrackPiece piece{.file = file, .start = start, .length = length, .open = open, .line = number_};
  if (pregap) return pieces_.add_pregap(piece);
  pieces_.add(piece);
}

void TocReader::mode_check(bool audio) {
  // cdrdao takes samples (FILE, AUDIOFILE, SILENCE) in an audio track
  // alone, and there only without a sub-channel mode; an audio track is
  // of samples or of DATAFILE and ZERO, not both. PREGAP is silence of
  // the track's own kind.
  const bool pregap = keyword_ == "PREGAP";
  if (track().mode != AUDIO) {
    if (audio && !pregap) error("not allowed in a data track", DiagnosticKind::TRACK_MODE);
    return;
  }
  const std::string& other = audio ? data_word_ : audio_word_;
  if (audio && !pregap && !track().toc.subchannel.empty()) {
    error("not allowed in an audio track with a sub-channel mode", DiagnosticKind::TRACK_MODE);
  } else if (!other.empty()) {
    const std::string text = "not allowed with " + other + " in an audio track";
    error(text.c_str(), DiagnosticKind::TRACK_MODE);
  }
  std::string& first = audio ? audio_word_ : data_word_;
  if (first.empty()) first.assign(keyword_);
}

void TocReader::on_silence(LineCutter& cut) {
  // ZERO may name a data mode, then a sub-channel mode, before its
  // length; SILENCE names neither. Another word is said and passed over.
  auto word = cut.word();
  const bool zero = keyword_ == "ZERO";
  if (zero && word && zero_mode_word(*word)) word = cut.word();
  if (zero && word && subchannel_word(*word)) word = cut.word();
  bool said = false;
  while (word && !word->empty() && (*word)[0] >= 'A' && (*word)[0] <= 'Z') {
    if (!said) error("format error");
    said = true;
    word = cut.word();
  }
  if (!word) return error("format error");
  if (zero_length(*word)) return;
  place(Place::DATA);
  mode_check(keyword_ == "SILENCE");
  const auto length = read_count(*word, keyword_ == "SILENCE" ? SAMPLES_PER_FRAME : block_size());
  if (length) add_piece(-1, 0, *length, false);
  trailing_check(cut);
}

std::optional<frames> TocReader::read_file_start(LineCutter& cut, int block, int per_frame) {
  std::int64_t offset = 0;
  if (cut.peek() == '#') {
    const auto bytes = digits_value(cut.word()->substr(1));
    if (!bytes) {
      error("format error");
      return std::nullopt;
    }
    if (*bytes % block != 0) warning("not a whole frame");
    offset = *bytes / block;
  }
  frames start = 0;
  if (const auto word = per_frame != 0 ? cut.word() : std::nullopt) {  // FILE: a start time
    const auto time = read_count(*word, per_frame);
    if (!time) return std::nullopt;
    start = *time;
  } else if (per_frame != 0) {
    // A FILE without its start is said, and read from the file's start.
    error("format error");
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
  // SWAP: raw audio whose bytes are little-endian; a DATAFILE holds
  // none, and its SWAP is said and not taken.
  if (cut.peek() == 'S') {
    if (cut.word() != "SWAP") return error("format error");
    if (start_unit == 0) {
      error("format error");
    } else {
      disc_.files[file].swap = true;
    }
  }
  const auto start = read_file_start(cut, block, start_unit);
  if (!start) return;
  place(Place::DATA);
  mode_check(keyword_ != "DATAFILE");
  // An unreadable length is said, and the piece runs to the end of its
  // file.
  frames length = 0;
  if (const auto word = cut.word()) length = read_count(*word, length_unit).value_or(0);
  add_piece(file, *start, length, length == 0);
  trailing_check(cut);
}

// Audio counts its samples; data its bytes, and has no start time.
void TocReader::on_file(LineCutter& cut) { file_piece(cut, AUDIO_BLOCK, SAMPLES_PER_FRAME, SAMPLES_PER_FRAME); }
void TocReader::on_datafile(LineCutter& cut) { file_piece(cut, block_size(), 0, block_size()); }

void TocReader::on_start(LineCutter& cut) {
  // The track's start is given once, by START or by PREGAP.
  if (pieces_.start_line != 0) {
    const std::string text = "not allowed after " + pieces_.start_keyword;
    error(text.c_str());
  } else {
    place(Place::DATA);
  }
  pieces_.start_line = number_;
  pieces_.start_keyword = "START";
  if (const auto word = cut.word()) {
    if (const auto time = read_time(*word)) pieces_.start = *time;
  } else {
    pieces_.start_here(number_);
  }
  trailing_check(cut);
}

void TocReader::on_pregap(LineCutter& cut) {
  const auto word = cut.word();
  if (!word) return error("format error");
  place(Place::PREGAP);
  // The format has PREGAP only before the track's data: after it, the
  // line is left out, and the rest of the track stands.
  if (!pieces_.pieces.empty() || zero_length(*word)) return;
  mode_check(true);
  pieces_.start_line = number_;
  pieces_.start_keyword = "PREGAP";
  if (const auto time = read_time(*word)) add_piece(-1, 0, *time, false, true);
  trailing_check(cut);
}

void TocReader::on_index(LineCutter& cut) {
  const auto word = cut.word();
  if (!word) return error("format error");
  // An INDEX line before the data is out of place itself: the data
  // after it is not.
  if (track_data_) {
    place(Place::INDEX);
  } else {
    error("not allowed before the track's data");
  }
  // START takes one point of the track's room, the INDEX lines the rest.
  if (pieces_.index_lines.size() + 1 >= static_cast<std::size_t>(READ_INDEXES)) return error("too many index points");
  if (const auto time = read_time(*word)) pieces_.index_lines.push_back(IndexLine{*time, number_});
  trailing_check(cut);
}

void TocReader::close_track() {
  if (!in_track()) return;
  ResolvedTrack r = track_resolve(pieces_);
  pieces_ = TrackPieces{};
  for (const StoredDiagnostic& d : r.diagnostics) say(d.severity, d.kind, d.text.c_str(), d.keyword, d.line);
  Track& t = track();
  t.pregap = frames_sum(t.pregap, r.track.pregap);
  t.toc.silence = r.track.toc.silence;
  t.toc.opening = r.track.toc.opening;
  t.postgap = r.track.postgap;
  t.length = r.track.length;
  t.toc.layout = std::move(r.track.toc.layout);
  for (const IndexPoint& p : r.track.indexes) add_index(t, p);
}

void TocReader::on_cd_text(LineCutter& cut) {
  place(Place::CDTEXT);
  block_.start();
  block_rest_ = cut.rest();
}

void TocReader::on_stray_block(LineCutter& cut) {
  // LANGUAGE_MAP or LANGUAGE without CD_TEXT around it, which cdrdao
  // refuses: said, and read as if it had one around it alone.
  error("only allowed in CD_TEXT");
  block_.start_inside(keyword_, number_);
  block_rest_ = cut.rest();
}

}  // namespace

std::unique_ptr<SheetReader> toc_reader(Disc& disc, DiagnosticSink& sink) {
  return std::make_unique<TocReader>(disc, sink);
}

}  // namespace sheet
