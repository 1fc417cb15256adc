// The chapter files' writers: one plain function each over a const list.
#include <cinttypes>
#include <cstdio>
#include <sstream>

#include <pugixml.hpp>

#include "chapter_writers.hpp"
#include "sheet/chapters.hpp"
#include "sheet/printable.hpp"

namespace sheet {

namespace {

/// Frames in a unit of which `per_second` make a second, to the nearest
/// (a half up): frames * per_second / 75.
std::int64_t frames_in(std::int64_t frames, std::int64_t per_second) {
  // Adding half a second's worth before dividing rounds to the nearest, and doubling both sides
  // keeps that half whole: 2 frames in milliseconds give (2 * 1000 * 2 + 75) / 150 = 27, for
  // 26.67. Division cuts towards zero, so this holds for frames of zero or more. The product must
  // fit 64 bits, which at 1000000000 per second allows about 4.6 billion frames.
  return (frames * per_second * 2 + 75) / 150;
}

/// "HH:MM:SS." and then `fraction` in `digits` digits.
std::string clock_text(std::int64_t seconds, std::int64_t fraction, int digits) {
  char text[64];
  // Hours are not wrapped at a day and simply grow wider than two digits. The `*` takes its width
  // from `digits`, so the caller must pass a fraction below ten to that power: 3723, 13 and 3 give
  // "01:02:03.013".
  std::snprintf(text, sizeof text, "%02" PRId64 ":%02" PRId64 ":%02" PRId64 ".%0*" PRId64, seconds / 3600,
                seconds / 60 % 60, seconds % 60, digits, fraction);
  return text;
}

/// A title for a line format: its tabs (where `tab` is not allowed) and
/// line ends as blanks, which is said.
std::string line_title(const Chapter& c, bool tab_allowed, Losses* losses) {
  const std::string title = plain_text(c.title, tab_allowed ? "\t" : "");
  // Compared with the text that still holds its tabs and line ends, so that a loss is noted for
  // those alone and not for whatever else plain_text changes in both.
  if (title != plain_text(c.title, "\t\r\n")) {
    loss_add(losses, c.track, tab_allowed ? "a line end in the title is written as a blank"
                                          : "a line end or tab in the title is written as a blank");
  }
  return title;
}

/// FFmpeg's metadata escapes: '=', ';', '#', '\' and a line feed after a
/// backslash (a carriage return, which readers take for a line end, as a
/// blank).
std::string ffmetadata_value(std::string_view text) {
  std::string out;
  for (char c : plain_text(text, "\t\n")) {
    // The backslash goes in front and the character itself still follows: `a=b;` becomes `a\=b\;`,
    // and a line feed stays a real line feed after its backslash.
    if (c == '=' || c == ';' || c == '#' || c == '\\' || c == '\n') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

std::string ffmetadata_text(const ChapterList& list, Losses*) {
  std::string out = ";FFMETADATA1\n";
  if (list.title) out += "title=" + ffmetadata_value(*list.title) + "\n";
  if (list.artist) out += "artist=" + ffmetadata_value(*list.artist) + "\n";
  for (const auto& c : list.chapters) {
    // With a time base of 1/75 the frames are written as they are, with no rounding. A chapter
    // without an end gets its start as END, since the line is written either way.
    out += "\n[CHAPTER]\nTIMEBASE=1/75\nSTART=" + std::to_string(c.start) + "\nEND=" +
           std::to_string(c.end.value_or(c.start)) + "\ntitle=" + ffmetadata_value(c.title) + "\n";
  }
  return out;
}

namespace {

std::string mkv_time(std::int64_t frames) {
  // One frame is 13333333 ns, written "00:00:00.013333333".
  const std::int64_t ns = frames_in(frames, 1000000000);
  return clock_text(ns / 1000000000, ns % 1000000000, 9);
}

}  // namespace

struct StringWriter : pugi::xml_writer {
  std::string text;
  // Appends, because pugixml may hand over one document in several pieces.
  void write(const void* data, std::size_t size) override { text.append(static_cast<const char*>(data), size); }
};

std::string mkvxml_text(const ChapterList& list, Losses*) {
  pugi::xml_document doc;
  auto declaration = doc.append_child(pugi::node_declaration);
  // The document has its own declaration node, so pugixml adds no second one when saving; its
  // encoding must agree with the one passed to save below.
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "UTF-8";
  auto edition = doc.append_child("Chapters").append_child("EditionEntry");
  for (const auto& c : list.chapters) {
    auto atom = edition.append_child("ChapterAtom");
    atom.append_child("ChapterTimeStart").text() = mkv_time(c.start).c_str();
    // An unknown end is left out here, not replaced by the start as in ffmetadata_text.
    if (c.end) atom.append_child("ChapterTimeEnd").text() = mkv_time(*c.end).c_str();
    auto display = atom.append_child("ChapterDisplay");
    // Tabs and line feeds may stay in XML text, so no loss is noted; pugixml escapes the markup
    // characters on saving.
    display.append_child("ChapterString").text() = plain_text(c.title, "\t\n").c_str();
    display.append_child("ChapterLanguage").text() = "und";
  }
  StringWriter out;
  doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
  return out.text;
}

std::string ogm_text(const ChapterList& list, Losses* losses) {
  std::string out;
  int n = 0;
  for (const auto& c : list.chapters) {
    const std::int64_t ms = frames_in(c.start, 1000);
    char number[16];
    // Numbers start at 1 and have at least two digits, so the hundredth chapter is CHAPTER100.
    // Both lines of a chapter must carry the same number, which is why it is made once.
    std::snprintf(number, sizeof number, "%02d", ++n);
    // 100 frames are 1333 ms, which gives "CHAPTER01=00:00:01.333". Ends are not written in this
    // format.
    out += std::string("CHAPTER") + number + "=" + clock_text(ms / 1000, ms % 1000, 3) + "\n";
    out += std::string("CHAPTER") + number + "NAME=" + line_title(c, true, losses) + "\n";
  }
  return out;
}

/// Seconds with up to three decimals, as few as the value needs.
namespace {

std::string json_seconds(std::int64_t frames) {
  const std::int64_t ms = frames_in(frames, 1000);
  std::string text = std::to_string(ms / 1000);
  // The zeros are trimmed only behind a fraction that is not zero, so the loop stops at a digit
  // before it reaches the point: 90 frames are 1200 ms and give "1.2", while 150 frames give plain
  // "2".
  if (ms % 1000 != 0) {
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, ".%03" PRId64, ms % 1000);
    text += fraction;
    while (text.back() == '0') text.pop_back();
  }
  return text;
}

}  // namespace

std::string podcast_text(const ChapterList& list, Losses*) {
  std::string out = "{\n  \"version\": \"1.2.0\",\n";
  if (list.title) out += "  \"title\": " + json_string(plain_text(*list.title)) + ",\n";
  if (list.artist) out += "  \"author\": " + json_string(plain_text(*list.artist)) + ",\n";
  out += "  \"chapters\": [";
  // The separator goes before each chapter, first a bare line feed and then a comma with one, so
  // no comma follows the last chapter and an empty list still closes properly.
  const char* comma = "\n";
  for (const auto& c : list.chapters) {
    out += comma;
    out += "    {\"startTime\": " + json_seconds(c.start) + ", \"title\": " + json_string(plain_text(c.title, "\t\r\n")) + "}";
    comma = ",\n";
  }
  return out + "\n  ]\n}\n";
}

namespace {

std::string audacity_seconds(std::int64_t frames) {
  const std::int64_t us = frames_in(frames, 1000000);
  char text[32];
  // Put together from whole numbers, so the decimal point does not depend on the locale. One frame
  // gives "0.013333".
  std::snprintf(text, sizeof text, "%" PRId64 ".%06" PRId64, us / 1000000, us % 1000000);
  return text;
}

}  // namespace

std::string audacity_text(const ChapterList& list, Losses* losses) {
  std::string out;
  for (const auto& c : list.chapters) {
    // A tab separates the three columns, so line_title must not leave one in the title. A chapter
    // without an end has equal times, which Audacity shows as a point label.
    out += audacity_seconds(c.start) + "\t" + audacity_seconds(c.end.value_or(c.start)) + "\t" +
           line_title(c, false, losses) + "\n";
  }
  return out;
}

std::string timestamps_text(const ChapterList& list, Losses* losses) {
  std::string out;
  for (const auto& c : list.chapters) {
    // Cut to the second, not rounded as by frames_in, so the mark does not fall after the start:
    // 224 frames, or 2.99 s, give "0:02".
    const std::int64_t s = c.start / 75;
    char time[32];
    // Hours appear only when there are some: 3725 s give "1:02:05" and 225 s give "3:45".
    if (s >= 3600) {
      std::snprintf(time, sizeof time, "%" PRId64 ":%02" PRId64 ":%02" PRId64, s / 3600, s / 60 % 60, s % 60);
    } else {
      std::snprintf(time, sizeof time, "%" PRId64 ":%02" PRId64, s / 60, s % 60);
    }
    const std::string title = line_title(c, true, losses);
    out += std::string(time) + (title.empty() ? "" : " " + title) + "\n";
  }
  return out;
}

std::string chapters_text(const ChapterList& list, SheetFormat format, Losses* losses) {
  const Format* row = format_row(format);
  // A format without a row or without a chapter writer gives an empty text. The line formats give
  // the same for a list without chapters, so an empty result does not tell the two apart.
  return row != nullptr && row->chapter_writer != nullptr ? row->chapter_writer(list, losses) : std::string();
}

}  // namespace sheet
