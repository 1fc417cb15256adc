// FFmpeg's metadata file read as a sheet.
#include <optional>
#include <string>
#include <vector>

#include "chapter_readers.hpp"
#include "chapter_reading.hpp"
#include "reading.hpp"

namespace sheet {

namespace {

/// FFmpeg's metadata: "key=value" lines, ';' and '#' comments, [CHAPTER]
/// and [STREAM] sections; a backslash keeps the next character (a line
/// end among them) as it is.
class FfmetadataReader : public SheetReader {
 public:
  FfmetadataReader(Disc& disc, DiagnosticSink& sink) : disc_(disc), sink_(sink) {}

  void line(std::string_view text, int number) override {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    if (pending_) {  // the value goes on after an escaped line end
      pending_->append("\n");
      take(text, number, true);
      return;
    }
    if (!header_done_) {  // the first line that says anything
      text = without_bom(text);
      if (text.empty()) return;
      header_done_ = true;
      if (text.rfind(";FFMETADATA", 0) == 0) return;
      chapter_say(sink_, number, Severity::WARNING, "no ;FFMETADATA1 header", text.substr(0, 12));
    }
    if (text.empty() || text[0] == ';' || text[0] == '#') return;
    if (text == "[CHAPTER]") {
      section_ = CHAPTER;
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

  void empty_line(int number) override {
    if (pending_) line("", number);
  }

  void finish(int) override {
    if (pending_) store(pending_line_);
    std::vector<ReadChapter> chapters;
    for (const auto& c : chapters_) {
      if (!c.start) {
        chapter_say(sink_, c.line, Severity::ERROR, "chapter without START", "[CHAPTER]");
        continue;
      }
      const auto start = frames_from(static_cast<long double>(*c.start), c.num, c.den);
      if (!start) {
        chapter_say(sink_, c.line, Severity::ERROR, "time out of range", "START", DiagnosticKind::TIME_RANGE);
        continue;
      }
      ReadChapter read{*start, c.title, c.line, std::nullopt};
      if (c.end) {
        read.end = frames_from(static_cast<long double>(*c.end), c.num, c.den);
        if (!read.end) chapter_say(sink_, c.end_line, Severity::ERROR, "time out of range", "END", DiagnosticKind::TIME_RANGE);
      }
      chapters.push_back(std::move(read));
    }
    chapters_to_disc(chapters, disc_, sink_);
  }

 private:
  enum Section { GLOBAL, CHAPTER, OTHER };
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
          pending_ = &(in_value_ ? value : key_);
          return;
        }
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
    pending_ = nullptr;
    if (!in_value_) {
      chapter_say(sink_, number, Severity::WARNING, "line without '='", key_.substr(0, 40));
      return;
    }
    const std::string& v = value_;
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
      if (std::sscanf(v.c_str(), "%lld%c%lld%c", &num, &slash, &den, &extra) != 3 || slash != '/' || num <= 0 ||
          den <= 0) {
        chapter_say(sink_, number, Severity::ERROR, "format error", "TIMEBASE");
      } else {
        c.num = num;
        c.den = den;
      }
    } else if (key_ == "START" || key_ == "END") {
      const auto n = digits_value(v);
      if (!n) {
        chapter_say(sink_, number, Severity::ERROR, "format error", key_);
      } else if (key_ == "START") {
        c.start = *n;
      } else {
        c.end = *n;
        c.end_line = number;
      }
    } else if (key_ == "title") {
      c.title = v;
    }
  }

  void global(const char* keyword, const std::string& value) {
    // The album's own words win over the artist's and title's.
    if (!disc_.cdtext) disc_.cdtext = cdtext_create();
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
  std::string* pending_ = nullptr;
  int pending_line_ = 0;
};

}  // namespace

bool ffmetadata_sniff(std::string_view head) { return chapter_head(head).rfind(";FFMETADATA", 0) == 0; }

std::unique_ptr<SheetReader> ffmetadata_reader(Disc& disc, DiagnosticSink& sink) {
  return std::make_unique<FfmetadataReader>(disc, sink);
}

}  // namespace sheet
