/*
 * Turns chapter files of three formats into the tracks of a disc. The two line formats are read by
 * objects that take one line at a time and gather chapters until finish is called, while the XML
 * format is read whole in one call. All three turn times into CD frames with frames_from and hand
 * their chapters to chapters_to_disc, which sorts them and adds one file and the tracks. A chapter
 * without a usable start is reported to the sink and left out, and reading goes on with the next.
 * The sniff functions look only at the text they are given and keep no state.
 */
#include "chapter_readers.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "reading.hpp"
#include "sheet/cdtext.hpp"

namespace sheet {

namespace {

std::string_view without_bom(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  return text;
}

/// A chapter as read: its start in CD frames, its title, its line, and
/// its end where the file gives one.
struct ReadChapter {
  frames start = 0;
  // An absent title leaves the track without CD-TEXT, while an empty one is stored as an empty
  // TITLE.
  std::optional<std::string> title;
  int line = 0;
  std::optional<frames> end;
};

/// Seconds times `num` / `den` as CD frames to the nearest; none past what
/// `frames` holds.
std::optional<frames> frames_from(long double units, long double num, long double den) {
  // There are 75 CD frames to a second: START=60000 with the time base 1/1000 gives 60000 * 1 * 75
  // / 1000 = 4500.
  const long double f = std::nearbyint(units * num * 75 / den);
  // The negated test refuses NaN as well as values out of range. It has to come before the cast,
  // which is undefined for a value the type can't hold.
  if (!(f >= 0 && f <= 2147483647.0L)) return std::nullopt;
  return static_cast<frames>(f);
}

/// Makes the chapters the disc's tracks, in order of their starts, in one
/// file named "audio" until the caller names it. The last chapter's end,
/// where it comes after its start, is the last track's length: the end of
/// the recording.
void chapters_to_disc(std::vector<ReadChapter>& chapters, Disc& disc, DiagnosticSink& sink) {
  // The sort is stable, so chapters with the same start keep the order of the file.
  std::stable_sort(chapters.begin(), chapters.end(),
                   [](const ReadChapter& a, const ReadChapter& b) { return a.start < b.start; });
  // front() and back() below need at least one chapter, and a disc without chapters gets no file
  // either.
  if (chapters.empty()) return;
  disc.files.push_back(FileEntry{"audio", CHAPTER_AUDIO_TYPE, chapters.front().line, false});
  for (const auto& c : chapters) {
    if (disc.track_count() >= READ_TRACKS) {
      sink.report(Diagnostic{c.line, Severity::ERROR, DiagnosticKind::TRACK_COUNT, "too many tracks", "CHAPTER"});
      break;
    }
    Track& t = disc.tracks.emplace_back();
    t.line = c.line;
    // The count is read after the track was added, so it takes in this track.
    t.number = disc.track_count();
    t.indexes.push_back(IndexPoint{1, 0, c.start, c.line});
    if (c.title) {
      t.cdtext = cdtext_create();
      cdtext_set("TITLE", *c.title, &*t.cdtext);
    }
  }
  const ReadChapter& last = chapters.back();
  // Where the track limit cut the list short, the last chapter has no track, and its end must not
  // become the length of another one.
  if (disc.track_count() == static_cast<int>(chapters.size()) && last.end) {
    if (*last.end < last.start) {
      sink.report(Diagnostic{last.line, Severity::WARNING, DiagnosticKind::TIME_RANGE,
                             "the chapter ends before it begins: its end is not read", "END"});
    } else {
      disc.tracks.back().length = *last.end - last.start;
    }
  }
}

void say(DiagnosticSink& sink, int line, Severity severity, const char* text, std::string_view keyword,
         DiagnosticKind kind = DiagnosticKind::SYNTAX) {
  sink.report(Diagnostic{line, severity, kind, text, keyword});
}

/// FFmpeg's metadata: "key=value" lines, ';' and '#' comments, [CHAPTER]
/// and [STREAM] sections; a backslash keeps the next character (a line
/// end among them) as it is.
class FfmetadataReader : public SheetReader {
 public:
  FfmetadataReader(Disc& disc, DiagnosticSink& sink) : disc_(disc), sink_(sink) {}

  void line(std::string_view text, int number) override {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    // This comes before the tests for blank lines, comments and sections: after an escaped line
    // end even "[CHAPTER]" or an empty line is part of the value.
    if (pending_) {  // the value goes on after an escaped line end
      pending_->append("\n");
      take(text, number, true);
      return;
    }
    // A byte-order mark and empty lines may come before the header. A first line that is no header
    // gets a warning and is then read like any other, so its content is not lost.
    if (!header_done_) {  // the first line that says anything
      text = without_bom(text);
      if (text.empty()) return;
      header_done_ = true;
      if (text.rfind(";FFMETADATA", 0) == 0) return;
      say(sink_, number, Severity::WARNING, "no ;FFMETADATA1 header", text.substr(0, 12));
    }
    if (text.empty() || text[0] == ';' || text[0] == '#') return;
    if (text == "[CHAPTER]") {
      section_ = CHAPTER;
      // The section and its new entry are set together, so store() can rely on chapters_.back()
      // while the section is CHAPTER.
      chapters_.push_back(Pending{});
      chapters_.back().line = number;
      return;
    }
    if (text.front() == '[') {
      section_ = OTHER;  // [STREAM] and any other: not ours
      return;
    }
    take(text, number, false);
  }

  void finish(int) override {
    // The text ended on an escaped line end, so no further line came to complete the value; what
    // was gathered is stored under the line it began on.
    if (pending_) store(pending_line_);
    std::vector<ReadChapter> chapters;
    for (const auto& c : chapters_) {
      if (!c.start) {
        say(sink_, c.line, Severity::ERROR, "chapter without START", "[CHAPTER]");
        continue;
      }
      // Times are converted only here, because a TIMEBASE line may follow the START or END it
      // applies to.
      const auto start = frames_from(static_cast<long double>(*c.start), c.num, c.den);
      if (!start) {
        say(sink_, c.line, Severity::ERROR, "time out of range", "START", DiagnosticKind::TIME_RANGE);
        continue;
      }
      ReadChapter read{*start, c.title, c.line, std::nullopt};
      if (c.end) {
        read.end = frames_from(static_cast<long double>(*c.end), c.num, c.den);
        // An END out of range costs the chapter only its end; the start is good and the track is
        // kept.
        if (!read.end) say(sink_, c.end_line, Severity::ERROR, "time out of range", "END", DiagnosticKind::TIME_RANGE);
      }
      chapters.push_back(std::move(read));
    }
    chapters_to_disc(chapters, disc_, sink_);
  }

 private:
  enum Section { GLOBAL, CHAPTER, OTHER };
  // One [CHAPTER] section as written, with its times still in units of num / den seconds.
  struct Pending {
    std::optional<long long> start, end;
    long long num = 1, den = 1000000000;  // FFmpeg's time base where none is given
    std::optional<std::string> title;
    int line = 0;
    int end_line = 0;
  };

  /// Adds the line's text to the key or value being read; a line end after
  /// an odd backslash leaves the value open for the next line.
  void take(std::string_view text, int number, bool continued) {
    // A continued line keeps the key, the value and the side of the '=' reached so far; only a new
    // line starts afresh.
    if (!continued) {
      key_.clear();
      value_.clear();
      in_value_ = false;
      pending_line_ = number;
    }
    std::string& value = value_;
    for (std::size_t i = 0; i < text.size(); ++i) {
      char c = text[i];
      if (c == '\\') {
        if (i + 1 == text.size()) {  // an escaped line end
          // Nothing is stored yet. For "title=Two\" the value stays at "Two", and the next call of
          // line() adds the line end and its own text to it.
          pending_ = &(in_value_ ? value : key_);
          return;
        }
        // The escaped character skips the test for '=', so "\=" in a key doesn't end the key.
        // After the first plain '=' further ones are ordinary text of the value.
        c = text[++i];
      } else if (c == '=' && !in_value_) {
        in_value_ = true;
        continue;
      }
      (in_value_ ? value : key_) += c;
    }
    pending_ = nullptr;
    store(number);
  }

  void store(int number) {
    // finish() calls this directly, with the value still open.
    pending_ = nullptr;
    if (!in_value_) {
      say(sink_, number, Severity::WARNING, "line without '='", key_.substr(0, 40));
      return;
    }
    const std::string& v = value_;
    // The section never goes back to GLOBAL, so these keys count only before the first section
    // header.
    if (section_ == GLOBAL) {
      if (key_ == "title" || key_ == "album") global("TITLE", v);
      if (key_ == "artist" || key_ == "album_artist") global("PERFORMER", v);
      return;
    }
    if (section_ != CHAPTER) return;
    Pending& c = chapters_.back();
    if (key_ == "TIMEBASE") {
      long long num = 0, den = 0;
      char slash = 0, extra = 0;
      // The fourth conversion is there to fail: "1/1000x" would give 4 and is refused. Both
      // numbers must be above zero, which also keeps den from being a zero divisor. A refused line
      // leaves the time base as it was.
      if (std::sscanf(v.c_str(), "%lld%c%lld%c", &num, &slash, &den, &extra) != 3 || slash != '/' || num <= 0 ||
          den <= 0) {
        say(sink_, number, Severity::ERROR, "format error", "TIMEBASE");
      } else {
        c.num = num;
        c.den = den;
      }
    } else if (key_ == "START" || key_ == "END") {
      const auto n = digits_value(v);
      if (!n) {
        say(sink_, number, Severity::ERROR, "format error", key_);
      } else if (key_ == "START") {
        c.start = *n;
      } else {
        c.end = *n;
        // The range of END is checked only in finish(), which needs this line for its message.
        c.end_line = number;
      }
    } else if (key_ == "title") {
      c.title = v;
    }
  }

  void global(const char* keyword, const std::string& value) {
    // The album's own words win over the artist's and title's.
    if (!disc_.cdtext) disc_.cdtext = cdtext_create();
    // "album" and "album_artist" replace what is there, while "title" and "artist" only fill a
    // gap. The result is therefore the same whichever of the two comes first.
    if (key_ == "album_artist" || key_ == "album" || !cdtext_get(keyword, &*disc_.cdtext)) {
      cdtext_set(keyword, value, &*disc_.cdtext);
    }
  }

  Disc& disc_;
  DiagnosticSink& sink_;
  Section section_ = GLOBAL;
  bool header_done_ = false;
  std::vector<Pending> chapters_;
  std::string key_;
  std::string value_;
  bool in_value_ = false;
  // Points to key_ or value_ of this object while an escaped line end keeps it open, and is null
  // otherwise.
  std::string* pending_ = nullptr;
  int pending_line_ = 0;
};

/// "[H]H:MM:SS[.fraction]" as nanoseconds; none for anything else.
std::optional<long double> clock_seconds(std::string_view text) {
  int h = 0, m = 0, s = 0, used = 0;
  const std::string t(text);
  // %n stores how many characters were used and isn't counted in the 3. Hours have no upper limit
  // here, but "00:61:00" is refused for its minutes.
  if (std::sscanf(t.c_str(), "%d:%2d:%2d%n", &h, &m, &s, &used) != 3 || h < 0 || m > 59 || s > 59 || m < 0 || s < 0) {
    return std::nullopt;
  }
  // The result is in seconds, which is why the callers pass 1 and 1 to frames_from.
  long double seconds = (h * 60.0L + m) * 60 + s;
  std::string_view rest = text.substr(used);
  if (!rest.empty()) {
    // The rest must be a point and one to nine digits, so "10." with nothing after the point is
    // refused.
    if (rest[0] != '.' || rest.size() < 2 || rest.size() > 10) return std::nullopt;
    long double scale = 0.1L;
    for (char c : rest.substr(1)) {
      if (c < '0' || c > '9') return std::nullopt;
      // Each digit counts a tenth of the one before: ".013" adds 0 * 0.1, 1 * 0.01 and 3 * 0.001.
      seconds += (c - '0') * scale;
      scale /= 10;
    }
  }
  return seconds;
}

/// OGM chapters: CHAPTERnn=HH:MM:SS.mmm and CHAPTERnnNAME=title.
class OgmReader : public SheetReader {
 public:
  OgmReader(Disc& disc, DiagnosticSink& sink) : disc_(disc), sink_(sink) {}

  void line(std::string_view text, int number) override {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    if (number == 1) text = without_bom(text);
    const std::size_t eq = text.find('=');
    // Without a '=' the key is the whole line, which the warning below then shows up to 40
    // characters of.
    std::string_view key = text.substr(0, eq);
    if (eq == std::string_view::npos || key.substr(0, 7) != "CHAPTER") {
      if (!text.empty()) say(sink_, number, Severity::WARNING, "not a chapter line", key.substr(0, 40));
      return;
    }
    const std::string_view value = text.substr(eq + 1);
    const bool name = key.size() > 4 && key.substr(key.size() - 4) == "NAME";
    // "CHAPTER01NAME" has 13 characters, and 13 - 7 - 4 leaves the two of "01". The subtraction
    // can't wrap: "CHAPTER" shares no letters with a "NAME" at its end, so such a key has at least
    // 11.
    const std::string_view id = key.substr(7, key.size() - 7 - (name ? 4 : 0));
    if (!is_digits(id)) {
      say(sink_, number, Severity::WARNING, "not a chapter line", key.substr(0, 40));
      return;
    }
    if (name) {
      // A name belongs only to the chapter time read last. The ids are compared as text, so "1"
      // and "01" are different chapters.
      if (!chapters_.empty() && id == last_id_) {
        chapters_.back().title = std::string(value);
      } else {
        say(sink_, number, Severity::WARNING, "a name without its chapter's time", key.substr(0, 40));
      }
      return;
    }
    const auto seconds = clock_seconds(value);
    // No seconds means the text is malformed, and seconds without a start means the time is too
    // large; the message below tells the two apart.
    const auto start = seconds ? frames_from(*seconds, 1, 1) : std::nullopt;
    if (!start) {
      say(sink_, number, Severity::ERROR, seconds ? "time out of range" : "format error", key.substr(0, 40),
          seconds ? DiagnosticKind::TIME_RANGE : DiagnosticKind::SYNTAX);
      // Without this, the name after a refused time could go to an earlier chapter with the same
      // id.
      last_id_.clear();
      return;
    }
    chapters_.push_back(ReadChapter{*start, std::nullopt, number, std::nullopt});
    last_id_ = std::string(id);
  }

  void finish(int) override { chapters_to_disc(chapters_, disc_, sink_); }

 private:
  Disc& disc_;
  DiagnosticSink& sink_;
  std::vector<ReadChapter> chapters_;
  std::string last_id_;
};

}  // namespace

namespace {

/// The text after a UTF-8 byte-order mark and blank lines.
std::string_view chapter_head(std::string_view head) {
  head = without_bom(head);
  const std::size_t text = head.find_first_not_of(" \t\r\n");
  return text == std::string_view::npos ? std::string_view() : head.substr(text);
}

}  // namespace

bool ffmetadata_sniff(std::string_view head) { return chapter_head(head).rfind(";FFMETADATA", 0) == 0; }

bool ogm_sniff(std::string_view head) {
  head = chapter_head(head);
  if (head.rfind("CHAPTER", 0) != 0) return false;
  // At least one digit must follow the 7 letters: "CHAPTER=" stops at 7 and is refused. npos is
  // also greater than 7, so it is tested before head[digits] is read.
  const std::size_t digits = head.find_first_not_of("0123456789", 7);
  return digits > 7 && digits != std::string_view::npos && head[digits] == '=';
}

bool mkvxml_sniff(std::string_view head) {
  head = chapter_head(head);
  return !head.empty() && head[0] == '<' && head.find("<Chapters") != std::string_view::npos;
}

std::unique_ptr<SheetReader> ffmetadata_reader(Disc& disc, DiagnosticSink& sink) {
  return std::make_unique<FfmetadataReader>(disc, sink);
}

std::unique_ptr<SheetReader> ogm_reader(Disc& disc, DiagnosticSink& sink) {
  return std::make_unique<OgmReader>(disc, sink);
}

void mkvxml_read(std::string_view bytes, Disc& disc, DiagnosticSink& sink) {
  // Where each line begins, to give an element's line from its offset.
  std::vector<std::size_t> starts = {0};
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n') starts.push_back(i + 1);
  }
  auto line_of = [&](std::ptrdiff_t offset) {
    if (offset < 0) return 0;
    return static_cast<int>(std::upper_bound(starts.begin(), starts.end(), static_cast<std::size_t>(offset)) -
                            starts.begin());
  };
  pugi::xml_document doc;
  // The default flags drop text made only of white space. The added one keeps it where it is an
  // element's only content, so a title of blanks survives.
  const auto parsed = doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_ws_pcdata_single, pugi::encoding_auto);
  if (!parsed) {
    say(sink, line_of(parsed.offset), Severity::ERROR, parsed.description(), "XML");
    return;
  }
  const pugi::xml_node root = doc.child("Chapters");
  if (!root) {
    say(sink, 1, Severity::ERROR, "no Chapters element", doc.first_child().name());
    return;
  }
  // Without an EditionEntry this is a null node, which pugixml lets be asked for siblings and
  // children; the loop then has nothing to go through.
  const pugi::xml_node edition = root.child("EditionEntry");
  if (edition.next_sibling("EditionEntry")) {
    say(sink, line_of(edition.next_sibling("EditionEntry").offset_debug()), Severity::WARNING,
        "only the first edition is read", "EditionEntry");
  }
  std::vector<ReadChapter> chapters;
  bool nested_told = false;
  for (const pugi::xml_node atom : edition.children("ChapterAtom")) {
    const int line = line_of(atom.offset_debug());
    // Told once for the whole file, at the first nested chapter, however many follow.
    if (!nested_told && atom.child("ChapterAtom")) {
      say(sink, line_of(atom.child("ChapterAtom").offset_debug()), Severity::WARNING, "nested chapters are not read",
          "ChapterAtom");
      nested_told = true;
    }
    const pugi::xml_node start = atom.child("ChapterTimeStart");
    // A missing element gives an empty string here, which clock_seconds refuses, so both cases
    // reach the one error branch.
    const auto seconds = clock_seconds(start.child_value());
    const auto frames = seconds ? frames_from(*seconds, 1, 1) : std::nullopt;
    if (!frames) {
      say(sink, start ? line_of(start.offset_debug()) : line, Severity::ERROR,
          !start ? "chapter without ChapterTimeStart" : seconds ? "time out of range" : "format error",
          "ChapterTimeStart", seconds ? DiagnosticKind::TIME_RANGE : DiagnosticKind::SYNTAX);
      continue;
    }
    ReadChapter c{*frames, std::nullopt, line, std::nullopt};
    // Only the first ChapterDisplay is used, so titles in further languages are passed over. A
    // display without a ChapterString gives an empty title, not an absent one.
    if (const pugi::xml_node display = atom.child("ChapterDisplay")) c.title = display.child_value("ChapterString");
    chapters.push_back(std::move(c));
  }
  chapters_to_disc(chapters, disc, sink);
}

}  // namespace sheet
