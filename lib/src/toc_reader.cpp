// The TOC file line reader: comments cut first, then a table of keywords in
// order, each with the section it acts in and its handler. CD-TEXT blocks are not parsed as blocks:
// their framing lines are skipped and the keyword lines inside are read
// like any others.
#include <cstdint>
#include <limits>

#include "keyword_index.hpp"
#include "line_cutter.hpp"
#include "reading.hpp"
#include "sheet/toc.hpp"

namespace sheet {

namespace {

struct TocLine {
  Disc& disc;
  LineCutter& cut;
  int number;
  std::string_view keyword;

  void report(const char* text) const { line_report(number, text, keyword); }
  Track& track() const { return current_track(disc); }
  /// One more word after the line's values is a format error; later ones
  /// are not looked at.
  void trailing_check() const {
    if (cut.word()) report("format error");
  }
};

enum class Section { ANY, GLOBAL, TRACK };

void on_catalog(TocLine& l) {
  if (auto value = l.cut.value()) l.disc.catalog.emplace(*value);
  l.trailing_check();
}

void on_disc_mode(TocLine& l) {
  for (std::size_t code = 0; code < DISC_MODE_WORDS.size(); ++code) {
    if (DISC_MODE_WORDS[code] == l.keyword) l.disc.mode = static_cast<DiscMode>(code);
  }
}

void on_track(TocLine& l) {
  if (!disc_open_track(l.disc, l.number, l.keyword)) return;
  if (const auto word = l.cut.word()) {
    bool known = false;
    for (const auto& m : TRACK_MODE_WORDS) {
      if (m.toc == *word) {
        l.track().mode = m.mode;
        known = true;
        break;
      }
    }
    if (!known) l.report("format error");
  }
  l.cut.word();  // a sub-channel mode, skipped unread
  l.trailing_check();
}

void on_no(TocLine& l) {
  const auto word = l.cut.word();
  if (!word) return l.report("format error");
  if (*word == "COPY") l.track().flags &= ~FLAG_COPY;
  if (*word == "PRE_EMPHASIS") l.track().flags &= ~FLAG_PRE_EMPHASIS;
  l.trailing_check();
}

void on_copy(TocLine& l) { l.track().flags |= FLAG_COPY; }
void on_pre_emphasis(TocLine& l) { l.track().flags |= FLAG_PRE_EMPHASIS; }
void on_two_channel(TocLine& l) { l.track().flags &= ~FLAG_FOUR_CHANNEL_AUDIO; }
void on_four_channel(TocLine& l) { l.track().flags |= FLAG_FOUR_CHANNEL_AUDIO; }

void on_isrc(TocLine& l) {
  const auto code = l.cut.value();
  if (!code) return l.report("format error");
  l.track().isrc.emplace(*code);
}

void on_unimplemented(TocLine& l) { l.report("warning: unimplemented keyword"); }

void on_file(TocLine& l) {
  Track& track = l.track();
  if (const auto name = l.cut.value()) track.file.emplace(*name);
  if (const auto start = l.cut.word()) {
    track_append_index(track, time_parse(*start), l.number, l.keyword);
  }
  if (const auto length = l.cut.word()) track.length = time_parse(*length);
  l.trailing_check();
}

void on_start(TocLine& l) {
  if (const auto word = l.cut.word()) {
    Track& track = l.track();
    // START is an offset from the index time before it; a track without one
    // counts from the start of its file.
    const frames before = track.index_count > 0 ? track.index[track.index_count - 1] : 0;
    const std::int64_t sum = std::int64_t{before} + time_parse(*word);
    const frames time = sum > std::numeric_limits<frames>::max() ? -1 : static_cast<frames>(sum);
    track_append_index(track, time, l.number, l.keyword);
  }
  l.trailing_check();
}

void on_pregap(TocLine& l) {
  const auto word = l.cut.word();
  if (!word) return l.report("format error");
  l.track().pregap = time_parse(*word);
  l.trailing_check();
}

void on_index(TocLine& l) {
  const auto word = l.cut.word();
  if (!word) return l.report("format error");
  track_append_index(l.track(), time_parse(*word), l.number, l.keyword);
  l.trailing_check();
}

void on_block(TocLine&) {}

struct Keyword {
  std::string_view word;
  Section section;
  void (*apply)(TocLine&);
};

constexpr Keyword TOC_KEYWORDS[] = {
    {"CATALOG", Section::GLOBAL, on_catalog},
    {"CD_DA", Section::GLOBAL, on_disc_mode},
    {"CD_ROM", Section::GLOBAL, on_disc_mode},
    {"CD_ROM_XA", Section::GLOBAL, on_disc_mode},
    {"TRACK", Section::ANY, on_track},
    {"NO", Section::TRACK, on_no},
    {"COPY", Section::TRACK, on_copy},
    {"PRE_EMPHASIS", Section::TRACK, on_pre_emphasis},
    {"TWO_CHANNEL_AUDIO", Section::TRACK, on_two_channel},
    {"FOUR_CHANNEL_AUDIO", Section::TRACK, on_four_channel},
    {"ISRC", Section::TRACK, on_isrc},
    {"SILENCE", Section::ANY, on_unimplemented},
    {"ZERO", Section::ANY, on_unimplemented},
    {"DATAFILE", Section::ANY, on_unimplemented},
    {"FIFO", Section::ANY, on_unimplemented},
    {"FILE", Section::TRACK, on_file},
    {"AUDIOFILE", Section::TRACK, on_file},
    {"START", Section::TRACK, on_start},
    {"PREGAP", Section::TRACK, on_pregap},
    {"INDEX", Section::TRACK, on_index},
    {"CD_TEXT", Section::ANY, on_block},
    {"LANGUAGE_MAP", Section::ANY, on_block},
    {"LANGUAGE", Section::ANY, on_block},
    {"}", Section::ANY, on_block},
};

const KeywordIndex toc_keywords_index(TOC_KEYWORDS);

}  // namespace

void toc_read_line(Disc& disc, std::string_view line, int line_number) {
  // A comment runs from // to the line end, even inside a quoted value.
  if (const auto comment = line.find("//"); comment != std::string_view::npos) {
    line = line.substr(0, comment);
  }
  LineCutter cut(line);
  const auto keyword = cut.word();
  if (!keyword) return;
  TocLine l{disc, cut, line_number, *keyword};
  if (const Keyword* k = toc_keywords_index.find(*keyword)) {
    if (k->section == Section::GLOBAL && disc.track_count > 0) {
      return l.report("only allowed in global section");
    }
    if (k->section == Section::TRACK && disc.track_count == 0) {
      return l.report("not allowed in global section");
    }
    return k->apply(l);
  }
  disc_cdtext_line(disc, cut, line_number, *keyword);
}

}  // namespace sheet
