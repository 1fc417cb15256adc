// What the chapter file readers share: the times, and chapters made tracks.
#include "chapter_reading.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "chapter_readers.hpp"
#include "sheet/cdtext.hpp"

namespace sheet {

std::string_view without_bom(std::string_view text) {
  // substr gives what there is of a text shorter than three bytes, so this needs no test of the
  // length.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  return text;
}

// Units times num / den are seconds, so 30000 units at 1/1000 become 30 * 75 = 2250 frames. The
// result is empty for a negative value, NaN, or more than 2147483647 frames.
std::optional<frames> frames_from(long double units, long double num, long double den) {
  const long double f = std::nearbyint(units * num * 75 / den);
  if (!(f >= 0 && f <= 2147483647.0L)) return std::nullopt;
  return static_cast<frames>(f);
}

// Reorders the caller's list in place. Chapters past READ_TRACKS are dropped with a single error,
// at the first one that doesn't fit.
void chapters_to_disc(std::vector<ReadChapter>& chapters, Disc& disc, DiagnosticSink& sink) {
  std::stable_sort(chapters.begin(), chapters.end(),
                   [](const ReadChapter& a, const ReadChapter& b) { return a.start < b.start; });
  if (chapters.empty()) return;
  disc.files.push_back(FileEntry{"audio", CHAPTER_AUDIO_TYPE, chapters.front().line, false});
  for (const auto& c : chapters) {
    if (disc.track_count() >= READ_TRACKS) {
      sink.report(Diagnostic{c.line, Severity::ERROR, DiagnosticKind::TRACK_COUNT, "too many tracks", "CHAPTER"});
      break;
    }
    Track& t = disc.tracks.emplace_back();
    t.line = c.line;
    t.number = disc.track_count();
    t.indexes.push_back(IndexPoint{1, 0, c.start, c.line});
    if (c.title) {
      t.cdtext = cdtext_create();
      cdtext_set("TITLE", *c.title, &*t.cdtext);
    }
  }
  const ReadChapter& last = chapters.back();
  // The counts differ when the limit stopped the loop, and then the end of the last chapter
  // belongs to no track.
  if (disc.track_count() == static_cast<int>(chapters.size()) && last.end) {
    if (*last.end < last.start) {
      sink.report(Diagnostic{last.line, Severity::WARNING, DiagnosticKind::TIME_RANGE,
                             "the chapter ends before it begins: its end is not read", "END"});
    } else {
      disc.tracks.back().length = *last.end - last.start;
    }
  }
}

void chapter_say(DiagnosticSink& sink, int line, Severity severity, const char* text, std::string_view keyword,
                 DiagnosticKind kind) {
  sink.report(Diagnostic{line, severity, kind, text, keyword});
}

// Returns seconds, not frames. The hours may have more than two digits, but the minutes and
// seconds end at 59, and a fraction may have up to nine digits.
std::optional<long double> clock_seconds(std::string_view text) {
  int h = 0, m = 0, s = 0, used = 0;
  const std::string t(text);
  if (std::sscanf(t.c_str(), "%d:%2d:%2d%n", &h, &m, &s, &used) != 3 || h < 0 || m > 59 || s > 59 || m < 0 || s < 0) {
    return std::nullopt;
  }
  long double seconds = (h * 60.0L + m) * 60 + s;
  // used is where the seconds ended: for "00:00:10.5" it is 8, which leaves ".5".
  std::string_view rest = text.substr(used);
  if (!rest.empty()) {
    if (rest[0] != '.' || rest.size() < 2 || rest.size() > 10) return std::nullopt;
    long double scale = 0.1L;
    for (char c : rest.substr(1)) {
      if (c < '0' || c > '9') return std::nullopt;
      seconds += (c - '0') * scale;
      scale /= 10;
    }
  }
  return seconds;
}

/// The text after a UTF-8 byte-order mark and blank lines.
std::string_view chapter_head(std::string_view head) {
  // The mark has to go first, as it would otherwise count as the first text. A head of nothing but
  // white space gives an empty view.
  head = without_bom(head);
  const std::size_t text = head.find_first_not_of(" \t\r\n");
  return text == std::string_view::npos ? std::string_view() : head.substr(text);
}

}  // namespace sheet
