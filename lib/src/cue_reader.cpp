// The CUE sheet line reader: a table of keywords, tried in order, each with
// the section it may appear in and the handler that applies the rest of the
// line. Where a line stands is told by the disc's track count alone.
#include <cstdio>

#include "keyword_index.hpp"
#include "line_cutter.hpp"
#include "reading.hpp"
#include "sheet/cue.hpp"

namespace sheet {

namespace {

/// One line being applied: the disc, the cutter past the keyword, and what
/// the messages need.
struct CueLine {
  Disc& disc;
  LineCutter& cut;
  int number;
  std::string_view keyword;

  void report(const char* text) const { line_report(number, text, keyword); }
};

enum class Section { ANY, GLOBAL, TRACK };

void on_rem(CueLine&) {}

void on_catalog(CueLine& l) {
  if (auto value = l.cut.word()) {
    // The writer puts the catalog in double quotes; they are not part of it.
    if (value->size() >= 2 && value->front() == '"' && value->back() == '"') {
      *value = value->substr(1, value->size() - 2);
    }
    l.disc.catalog.emplace(*value);
  }
  if (l.cut.word()) {
    std::fprintf(stderr, "%.*s: format error\n", static_cast<int>(l.keyword.size()),
                 l.keyword.data());
  }
}

void on_file(CueLine& l) {
  const auto name = l.cut.value();
  if (!name) return l.report("format error");
  // The name belongs to the track the next TRACK line opens.
  if (l.disc.track_count >= MAX_TRACKS) return l.report("too many tracks");
  l.disc.tracks[l.disc.track_count].file.emplace(*name);
}

void on_track(CueLine& l) {
  if (!disc_open_track(l.disc, l.number, l.keyword)) return;
  l.cut.word();  // the track number: tracks are numbered by position
  const auto word = l.cut.word();
  if (word) {
    for (const auto& m : TRACK_MODE_WORDS) {
      if (m.cue == *word) {
        current_track(l.disc).mode = m.mode;
        return;
      }
    }
  }
  l.report("format error");
}

void on_flags(CueLine& l) {
  while (const auto word = l.cut.word()) {
    bool known = false;
    for (const auto& f : TRACK_FLAG_WORDS) {
      if (f.cue == *word) {
        current_track(l.disc).flags |= f.flag;
        known = true;
        break;
      }
    }
    if (!known) l.report("format error");
  }
}

void on_isrc(CueLine& l) {
  const auto code = l.cut.word();
  if (!code) return l.report("format error");
  current_track(l.disc).isrc.emplace(*code);
}

void on_pregap(CueLine& l) {
  const auto time = l.cut.word();
  if (!time) return l.report("format error");
  current_track(l.disc).pregap = time_parse(*time);
  if (l.cut.word()) l.report("format error");
}

void on_index(CueLine& l) {
  l.cut.word();  // the index number: index points are kept in line order
  const auto time = l.cut.word();
  if (!time) return l.report("format error");
  track_append_index(current_track(l.disc), time_parse(*time), l.number, l.keyword);
}

struct Keyword {
  std::string_view word;
  Section section;
  void (*apply)(CueLine&);
};

constexpr Keyword CUE_KEYWORDS[] = {
    {"REM", Section::ANY, on_rem},          {"CATALOG", Section::GLOBAL, on_catalog},
    {"FILE", Section::ANY, on_file},        {"TRACK", Section::ANY, on_track},
    {"FLAGS", Section::TRACK, on_flags},    {"ISRC", Section::TRACK, on_isrc},
    {"PREGAP", Section::TRACK, on_pregap},  {"INDEX", Section::TRACK, on_index},
};

const KeywordIndex cue_keywords_index(CUE_KEYWORDS);

}  // namespace

void cue_read_line(Disc& disc, std::string_view line, int line_number) {
  LineCutter cut(line);
  const auto keyword = cut.word();
  if (!keyword) return;
  CueLine l{disc, cut, line_number, *keyword};
  if (const Keyword* k = cue_keywords_index.find(*keyword)) {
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
