// OGM chapters read as a sheet.
#include <optional>
#include <string>
#include <vector>

#include "chapter_readers.hpp"
#include "chapter_reading.hpp"
#include "reading.hpp"

namespace sheet {

namespace {

/// OGM chapters: CHAPTERnn=HH:MM:SS.mmm and CHAPTERnnNAME=title.
class OgmReader : public SheetReader {
 public:
  OgmReader(Disc& disc, DiagnosticSink& sink) : disc_(disc), sink_(sink) {}

  // A time line adds a chapter, and a NAME line may only title the chapter added last. Nothing
  // goes to the disc before finish().
  void line(std::string_view text, int number) override {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    if (number == 1) text = without_bom(text);
    const std::size_t eq = text.find('=');
    // Without a '=' the key is the whole line, which the warning below then quotes, up to 40
    // bytes. Empty lines are passed over silently.
    std::string_view key = text.substr(0, eq);
    if (eq == std::string_view::npos || key.substr(0, 7) != "CHAPTER") {
      if (!text.empty()) chapter_say(sink_, number, Severity::WARNING, "not a chapter line", key.substr(0, 40));
      return;
    }
    const std::string_view value = text.substr(eq + 1);
    const bool name = key.size() > 4 && key.substr(key.size() - 4) == "NAME";
    // "CHAPTER01NAME" has 13 bytes, so the id is the 13 - 7 - 4 = 2 bytes after "CHAPTER", "01".
    // The subtraction cannot wrap: a key that starts with CHAPTER and ends in NAME has at least 11
    // bytes.
    const std::string_view id = key.substr(7, key.size() - 7 - (name ? 4 : 0));
    if (!is_digits(id)) {
      chapter_say(sink_, number, Severity::WARNING, "not a chapter line", key.substr(0, 40));
      return;
    }
    if (name) {
      // Ids are compared as text, so "1" does not match "01". A second name for the same chapter
      // replaces the first.
      if (!chapters_.empty() && id == last_id_) {
        chapters_.back().title = std::string(value);
      } else {
        chapter_say(sink_, number, Severity::WARNING, "a name without its chapter's time", key.substr(0, 40));
      }
      return;
    }
    const auto seconds = clock_seconds(value);
    const auto start = seconds ? frames_from(*seconds, 1, 1) : std::nullopt;
    if (!start) {
      chapter_say(sink_, number, Severity::ERROR, seconds ? "time out of range" : "format error", key.substr(0, 40),
          seconds ? DiagnosticKind::TIME_RANGE : DiagnosticKind::SYNTAX);
      // Forgets the earlier id, so that the name after a bad time is warned about and cannot
      // retitle the chapter before it.
      last_id_.clear();
      return;
    }
    chapters_.push_back(ReadChapter{*start, std::nullopt, number, std::nullopt});
    // Copied, because the id is a view into this line's text and is needed when a later line
    // comes.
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

bool ogm_sniff(std::string_view head) {
  head = chapter_head(head);
  if (head.rfind("CHAPTER", 0) != 0) return false;
  // For "CHAPTER01=" this is 9, the place of the '='. A value of 7 would mean no digit at all, and
  // npos, which is also greater than 7, is ruled out before the byte is read.
  const std::size_t digits = head.find_first_not_of("0123456789", 7);
  return digits > 7 && digits != std::string_view::npos && head[digits] == '=';
}

// The reader holds references to both arguments, so they must outlive it.
std::unique_ptr<SheetReader> ogm_reader(Disc& disc, DiagnosticSink& sink) {
  return std::make_unique<OgmReader>(disc, sink);
}

}  // namespace sheet
