// Matroska's chapter XML read as a sheet, with pugixml.
#include <optional>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "chapter_readers.hpp"
#include "chapter_reading.hpp"
#include "reading.hpp"

namespace sheet {

// The element may stand anywhere in the head, since an XML declaration, a DOCTYPE or comments can
// come before it; only the first byte has to be '<'.
bool mkvxml_sniff(std::string_view head) {
  head = chapter_head(head);
  return !head.empty() && head[0] == '<' && head.find("<Chapters") != std::string_view::npos;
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
  // parse_ws_pcdata_single keeps a text of blanks alone when it is its element's only content,
  // which plain parse_default would drop.
  const auto parsed = doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_ws_pcdata_single, pugi::encoding_auto);
  if (!parsed) {
    chapter_say(sink, line_of(parsed.offset), Severity::ERROR, parsed.description(), "XML");
    return;
  }
  const pugi::xml_node root = doc.child("Chapters");
  if (!root) {
    chapter_say(sink, 1, Severity::ERROR, "no Chapters element", doc.first_child().name());
    return;
  }
  // Without an edition this is a null node: it has no siblings and no children, so the chapter
  // list simply stays empty.
  const pugi::xml_node edition = root.child("EditionEntry");
  if (edition.next_sibling("EditionEntry")) {
    chapter_say(sink, line_of(edition.next_sibling("EditionEntry").offset_debug()), Severity::WARNING,
        "only the first edition is read", "EditionEntry");
  }
  std::vector<ReadChapter> chapters;
  bool nested_told = false;
  for (const pugi::xml_node atom : edition.children("ChapterAtom")) {
    const int line = line_of(atom.offset_debug());
    if (!nested_told && atom.child("ChapterAtom")) {
      chapter_say(sink, line_of(atom.child("ChapterAtom").offset_debug()), Severity::WARNING, "nested chapters are not read",
          "ChapterAtom");
      nested_told = true;
    }
    const pugi::xml_node start = atom.child("ChapterTimeStart");
    const auto seconds = clock_seconds(start.child_value());
    const auto frames = seconds ? frames_from(*seconds, 1, 1) : std::nullopt;
    // A missing element is tested first in the message, so it is not called a format error, and it
    // is reported at its atom's line. The chapter is left out and the rest are still read.
    if (!frames) {
      chapter_say(sink, start ? line_of(start.offset_debug()) : line, Severity::ERROR,
          !start ? "chapter without ChapterTimeStart" : seconds ? "time out of range" : "format error",
          "ChapterTimeStart", seconds ? DiagnosticKind::TIME_RANGE : DiagnosticKind::SYNTAX);
      continue;
    }
    ReadChapter c{*frames, std::nullopt, line, std::nullopt};
    // Only the first ChapterDisplay counts, so titles in further languages are ignored.
    if (const pugi::xml_node display = atom.child("ChapterDisplay")) c.title = display.child_value("ChapterString");
    chapters.push_back(std::move(c));
  }
  chapters_to_disc(chapters, disc, sink);
}

}  // namespace sheet
