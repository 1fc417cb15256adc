// The CUE sheet reader: a table of keywords, tried in order, each with the
// section it may appear in and the handler that applies the rest of the
// line. Keywords, mode and flag words are matched without regard to case,
// as rippers write them both ways. A quoted value runs to the last double
// quote of its line (the format has no escapes, and DJ sheets write
// `TITLE "12" Mix"`); words after what a line holds are said and left out.
// The reader keeps the file of the last
// FILE line: every index point lies in it, so a FILE line between a
// track's INDEX 00 and INDEX 01 (gaps appended) puts each point right.
#include <cstdio>
#include <strings.h>

#include "reading.hpp"
#include "sheet/cue.hpp"
#include "sheet/files.hpp"

namespace sheet {

namespace {


bool is_type_word(std::string_view word) { return !cue_type_word(word, true).empty(); }

int number_of(std::string_view word) { return static_cast<int>(digits_value(word).value_or(0)); }

class CueReader final : public SheetReader, ReaderBase {
 public:
  using ReaderBase::ReaderBase;

  void line(std::string_view text, int number) override;
  void finish(int) override {}

  void on_rem(LineCutter& cut);
  void on_catalog(LineCutter& cut);
  void on_cdtextfile(LineCutter& cut);
  void on_file(LineCutter& cut);
  void on_track(LineCutter& cut);
  void on_flags(LineCutter& cut);
  void on_isrc(LineCutter& cut);
  void on_pregap(LineCutter& cut);
  void on_postgap(LineCutter& cut);
  void on_index(LineCutter& cut);
  /// A CD-TEXT keyword as a command: its value is that field.
  template <int Field>
  void on_cdtext(LineCutter& cut) {
    cdtext_line(Field, cut);
  }
  void report_line(const char* text) const { error(text); }

 private:
  /// A CD-TEXT value; `own_line` when it is the line's whole content (a
  /// command rather than a REM line, whose words are free).
  void cdtext_line(int index, LineCutter& cut, bool own_line = true);
  /// Says words left on the line after what it holds; the line is read.
  void extra_words(LineCutter& cut) const {
    if (cut.peek() != '\0') warning("extra words ignored");
  }

  /// The file of the last FILE line, -1 before the first.
  int file_ = -1;
  std::string pending_name_, pending_type_;
  int pending_line_ = 0;
  bool pending_ = false;
};

constexpr Keyword<CueReader> CUE_COMMANDS[] = {
    {"REM", Section::ANY, &CueReader::on_rem},
    {"CATALOG", Section::GLOBAL, &CueReader::on_catalog},
    {"CDTEXTFILE", Section::ANY, &CueReader::on_cdtextfile},
    {"FILE", Section::ANY, &CueReader::on_file},
    {"TRACK", Section::ANY, &CueReader::on_track},
    {"FLAGS", Section::TRACK, &CueReader::on_flags},
    {"ISRC", Section::TRACK, &CueReader::on_isrc},
    {"PREGAP", Section::TRACK, &CueReader::on_pregap},
    {"POSTGAP", Section::TRACK, &CueReader::on_postgap},
    {"INDEX", Section::TRACK, &CueReader::on_index},
};
constexpr auto CUE_KEYWORDS = with_cdtext_rows(CUE_COMMANDS);

void CueReader::line(std::string_view text, int number) {
  LineCutter cut(text);
  const auto keyword = cut.word();
  if (!keyword) return;
  number_ = number;
  keyword_ = *keyword;
  char upper[32];
  if (full_ && past_the_last_track(upper_word(*keyword, upper))) return;
  // The keyword as written first; its upper case only when that is no
  // keyword.
  if (apply_keyword(*this, CUE_KEYWORDS, *keyword, cut, in_track())) return;
  const std::string_view word = upper_word(*keyword, upper);
  if (word == *keyword || !apply_keyword(*this, CUE_KEYWORDS, word, cut, in_track())) {
    warning("unrecognized keyword", DiagnosticKind::UNKNOWN_KEYWORD);
  }
}

void CueReader::cdtext_line(int index, LineCutter& cut, bool own_line) {
  // The table is made even for an empty value: the owner has CD-TEXT.
  CdTextTable& table = cdtext_table();
  if (const auto value = cut.value_to_last_quote()) cdtext_set_at(index, *value, table, number_);
  if (own_line) extra_words(cut);
}

void CueReader::on_rem(LineCutter& cut) {
  const auto key = cut.word();
  if (!key) return;
  // A key as written first, its upper case only when that is no field.
  int field = cdtext_index(*key);
  if (field < 0) {
    char upper[32];
    field = cdtext_index(upper_word(*key, upper));
  }
  if (field >= 0 && field != TITLE_FIELD && field != PERFORMER_FIELD && field != SONGWRITER_FIELD) {
    return cdtext_line(field, cut, false);
  }
  bool quoted = false;
  const auto value = cut.value_to_last_quote(&quoted);
  auto& rem = in_track() ? track().rem : disc_.rem;
  if (rem.size() >= MAX_REMS) return error("too many REM lines");
  rem.push_back(RemEntry{std::string(*key), std::string(value.value_or("")), quoted, number_});
}

void CueReader::on_catalog(LineCutter& cut) {
  // A catalog may be written in double quotes; they are not part of it.
  const bool quoted = cut.peek() == '"';
  if (auto value = quoted ? cut.value_to_last_quote() : cut.word()) {
    disc_.catalog.emplace(*value);
    disc_.catalog_line = number_;
  } else if (quoted) {
    disc_.catalog.emplace();  // CATALOG ""
    disc_.catalog_line = number_;
  }
  // Said by its keyword alone; the check gives the line.
  if (cut.word()) say(Severity::ERROR, DiagnosticKind::SYNTAX, "format error", keyword_, number_, false);
}

void CueReader::on_cdtextfile(LineCutter& cut) {
  if (const auto name = cut.value_to_last_quote()) disc_.cdtextfile.emplace(*name);
  extra_words(cut);
}

void CueReader::on_file(LineCutter& cut) {
  bool quoted = false;
  const auto value = cut.value_to_last_quote(&quoted);
  if (!value) return error("format error");
  std::string_view name = *value;
  std::string_view type;
  if (quoted) {
    type = cut.word().value_or("");
  } else {
    // An unquoted name runs to the end of the line, or to its last word
    // where that is a type word ("FILE disc image.wav" names one file).
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    if (const auto blank = name.rfind(' '); blank != std::string_view::npos && is_type_word(name.substr(blank + 1))) {
      type = name.substr(blank + 1);
      name = name.substr(0, blank);
      while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    }
  }
  // The file becomes an entry of the disc when a point lies in it.
  pending_name_.assign(name);
  pending_type_.assign(type);
  pending_line_ = number_;
  pending_ = true;
  extra_words(cut);
}

void CueReader::on_track(LineCutter& cut) {
  if (!open_track()) return;
  Track& t = track();
  if (const auto number = cut.word(); number && small_number(*number)) t.number = number_of(*number);
  const auto word = cut.word();
  if (word) {
    char upper[32];
    const std::string_view mode = upper_word(*word, upper);
    // EAC's word for a data track it could not read.
    if (mode == "MODEX/2XXX") {
      t.mode = MODE_UNKNOWN;
      warning("data track of unknown mode");
      return extra_words(cut);
    }
    for (const auto& m : TRACK_MODE_WORDS) {
      if (m.cue == mode) {
        t.mode = m.mode;
        return extra_words(cut);
      }
    }
  }
  error("format error");
}

void CueReader::on_flags(LineCutter& cut) {
  while (const auto word = cut.word()) {
    char upper[32];
    const std::string_view flag = upper_word(*word, upper);
    bool known = false;
    for (const auto& f : TRACK_FLAG_WORDS) {
      if (f.cue == flag) {
        track().flags |= f.flag;
        known = true;
        break;
      }
    }
    if (!known) error("format error");
  }
}

void CueReader::on_isrc(LineCutter& cut) {
  // An ISRC may be written in double quotes, as a catalog may; they are
  // no part of it.
  const auto code = cut.peek() == '"' ? cut.value_to_last_quote() : cut.word();
  if (!code) return error("format error");
  track().isrc.emplace(*code);
  track().isrc_line = number_;
  extra_words(cut);
}

void CueReader::on_pregap(LineCutter& cut) {
  const auto word = cut.word();
  if (!word) return error("format error");
  if (const auto time = read_time(*word)) track().pregap = *time;
  if (cut.word()) error("format error");
}

void CueReader::on_postgap(LineCutter& cut) {
  const auto word = cut.word();
  if (!word) return error("format error");
  if (const auto time = read_time(*word)) track().postgap = *time;
  if (cut.word()) error("format error");
}

void CueReader::on_index(LineCutter& cut) {
  const auto number = cut.word();
  const auto word = cut.word();
  if (!word) return error("format error");
  if (!small_number(*number)) return error("format error");
  const auto time = read_time(*word);
  if (!time) return;  // left out: no output shows a time that was not read
  if (pending_) {
    // The file is said about at its FILE line.
    const int here = number_;
    number_ = pending_line_;
    file_ = file_id(pending_name_, pending_type_);
    number_ = here;
    pending_ = false;
  }
  if (add_index(track(), IndexPoint{number_of(*number), file_, *time, number_})) extra_words(cut);
}

}  // namespace

std::unique_ptr<SheetReader> cue_reader(Disc& disc, DiagnosticSink& sink) {
  return std::make_unique<CueReader>(disc, sink);
}

}  // namespace sheet
