#include "chapter_list.hpp"

#include <algorithm>

#include "name_template.hpp"
#include "sheet/cdtext.hpp"
#include "sheet/printable.hpp"

namespace sheetflip {

namespace {

/// "H:MM:SS.FF", as the messages give a time on the timeline.
std::string timeline_text(std::int64_t frames) {
  char text[48];
  std::snprintf(text, sizeof text, "%lld:%02lld:%02lld.%02lld", static_cast<long long>(frames / 270000),
                static_cast<long long>(frames / 4500 % 60), static_cast<long long>(frames / 75 % 60),
                static_cast<long long>(frames % 75));
  return text;
}

std::string quoted(const std::string& name) { return "\"" + sheet::printable(name) + "\""; }

std::string title_of(const sheet::Disc& disc, int track, const std::string& templ) {
  std::string title;
  for (const auto& p : tool::template_pieces(templ, disc, track)) {
    if (p.kind == tool::TemplatePiece::LITERAL || p.kind == tool::TemplatePiece::SHEET) title += p.text;
  }
  return title;
}

}  // namespace

std::vector<int> chapter_files(const sheet::Disc& disc) { return sheet::audio_files(disc); }

std::optional<std::string> chapters_build(const sheet::Disc& disc, const ChapterSettings& settings,
                                          const std::vector<tool::FileLength>& file_lengths,
                                          sheet::SheetFormat format, sheet::ChapterList& list,
                                          sheet::Losses* losses) {
  list = sheet::ChapterList{};
  const std::vector<int> files = chapter_files(disc);
  if (files.empty()) return "no audio track to make a chapter of";
  auto measure_of = [&](int f) {
    return static_cast<std::size_t>(f) < file_lengths.size() ? file_lengths[f] : tool::FileLength{};
  };
  auto length_of = [&](int f) { return measure_of(f).length(); };
  // Each file begins where the one before it ends.
  std::vector<std::int64_t> offset(disc.files.size(), 0);
  std::int64_t at = 0;
  for (std::size_t k = 0; k < files.size(); ++k) {
    offset[files[k]] = at;
    if (k + 1 == files.size()) break;
    const auto length = length_of(files[k]);
    if (!length) {
      return "the length of " + quoted(disc.files[files[k]].name) + " is not known (it " +
             measure_of(files[k]).unknown_words() + "), and the files after it begin where it ends";
    }
    at += *length;
  }
  std::vector<bool> own;  // whether each chapter is a track's own, not a gap's
  // Where the chapter before lies on the timeline: the first chapter
  // starts the recording at 0, but its points keep the order of the rest.
  std::int64_t previous = 0;
  for (const auto& p : sheet::split_points(disc, settings.gaps, settings.hidden_apart)) {
    if (disc.tracks[p.track].mode != sheet::AUDIO || p.file < 0) continue;
    sheet::Chapter c;
    const std::int64_t position = offset[p.file] + p.position;
    c.start = list.chapters.empty() ? 0 : position;
    c.track = p.track + 1;
    if (p.kind == sheet::SplitPoint::TRACK) c.title = title_of(disc, p.track, settings.title_template);
    own.push_back(p.kind == sheet::SplitPoint::TRACK);
    if (!list.chapters.empty() && position < previous) {
      return "track " + std::to_string(c.track) + " begins at " + timeline_text(position) + ", before track " +
             std::to_string(list.chapters.back().track) + " at " + timeline_text(previous);
    }
    previous = position;
    if (!list.chapters.empty()) list.chapters.back().end = c.start;
    list.chapters.push_back(std::move(c));
  }
  // Points that all lie in no file (a track before the sheet's FILE line)
  // make no chapter.
  if (list.chapters.empty()) return "no audio track has a point in a file to make a chapter of";
  // The end: the last file's, else --length.
  const int last = files.back();
  std::optional<std::int64_t> end;
  if (const auto length = length_of(last)) {
    end = offset[last] + *length;
  } else if (settings.length) {
    end = settings.length;
  }
  auto& final = list.chapters.back();
  if (end && *end < final.start) {
    return "the recording ends at " + timeline_text(*end) + ", before track " + std::to_string(final.track) +
           " begins at " + timeline_text(final.start);
  }
  if (!end && sheet::format_row(format)->needs_end) {
    return "the end of the last chapter is not known: " + quoted(disc.files[last].name) + " " +
           measure_of(last).unknown_words() + ", and no --length gives it";
  }
  final.end = end;
  // A chapter that ends where it begins holds nothing, and players and
  // muxers drop it or keep it as they please: it is left out, and said
  // where it is a track's (a gap or hidden track of no length goes
  // quietly). Where all are empty, the last stays.
  std::vector<sheet::Chapter> kept;
  for (std::size_t k = 0; k < list.chapters.size(); ++k) {
    auto& c = list.chapters[k];
    if (c.end && *c.end == c.start && !(kept.empty() && k + 1 == list.chapters.size())) {
      if (own[k]) sheet::loss_add(losses, c.track, "its chapter is empty (the next begins where it does) and is not written");
      continue;
    }
    kept.push_back(std::move(c));
  }
  list.chapters = std::move(kept);
  if (const std::string* t = sheet::cdtext_get("TITLE", disc.cdtext ? &*disc.cdtext : nullptr)) list.title = *t;
  if (const std::string* a = sheet::cdtext_get("PERFORMER", disc.cdtext ? &*disc.cdtext : nullptr)) list.artist = *a;
  return std::nullopt;
}

std::optional<std::int64_t> length_parse(const std::string& word) {
  // [[H:]MM:]SS, then a fraction of up to nine digits.
  const std::size_t dot = word.find('.');
  const std::string clock = word.substr(0, dot);
  const std::string fraction = dot == std::string::npos ? "" : word.substr(dot + 1);
  // One to `most` decimal digits: seven for a field of the clock (the
  // seconds' bound below), nine for the fraction (nanoseconds).
  auto digits = [](const std::string& s, std::size_t most) {
    return !s.empty() && s.size() <= most && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (dot != std::string::npos && !digits(fraction, 9)) return std::nullopt;
  std::vector<std::string> parts;
  for (std::size_t from = 0;;) {
    const std::size_t colon = clock.find(':', from);
    parts.push_back(clock.substr(from, colon == std::string::npos ? std::string::npos : colon - from));
    if (colon == std::string::npos) break;
    from = colon + 1;
  }
  if (parts.size() > 3) return std::nullopt;
  std::int64_t seconds = 0;
  for (std::size_t k = 0; k < parts.size(); ++k) {
    if (!digits(parts[k], 7)) return std::nullopt;
    const std::int64_t v = std::stoll(parts[k]);
    // Minutes and seconds after a field are below 60, and two digits.
    if (k > 0 && (v >= 60 || parts[k].size() != 2)) return std::nullopt;
    seconds = seconds * 60 + v;
  }
  // Nanoseconds (at most some 115 days of seconds), then frames to the nearest.
  if (seconds > 9999999) return std::nullopt;
  std::int64_t ns = seconds * 1000000000;
  if (!fraction.empty()) ns += std::stoll(fraction + std::string(9 - fraction.size(), '0'));
  return (ns * 75 * 2 + 1000000000) / 2000000000;
}

}  // namespace sheetflip
