// The format table. Its order is the order of the -t words in --help and
// of the content tests, which never overlap.
#include "sheet/formats.hpp"

#include <strings.h>

#include "chapter_readers.hpp"
#include "chapter_writers.hpp"
#include "sheet/cue.hpp"
#include "sheet/flac_input.hpp"
#include "sheet/tags.hpp"
#include "sheet/toc.hpp"

namespace sheet {

namespace {

// Suffix lists end in a null pointer, which is where the walk in format_from_name stops; a list
// without it would be read past its end. This one holds only that end mark, so a row without
// suffixes needs no special case.
constexpr const char* NONE[] = {nullptr};
constexpr const char* CUE_SUFFIXES[] = {".cue", nullptr};
constexpr const char* TOC_SUFFIXES[] = {".toc", nullptr};
constexpr const char* FLAC_SUFFIXES[] = {".flac", nullptr};
constexpr const char* TAG_SUFFIXES[] = {".wv", ".ape", ".ogg", ".oga", ".opus", nullptr};

// A row has at most one of the three readers. A row with none carries the reason why it is never
// read. The tag row has both: a file reader, and a reason that speaks of -t. Lookups below return
// the first row that matches, so words and ids must be unique.
constexpr Format FORMATS[] = {
    // id, word, kind, suffixes, told by name, told by content,
    // line reader, text reader, file reader, why never read, its noun,
    // sheet writer, chapter writer, needs an end
    {FORMAT_CUE, "cue", FormatKind::SHEET, CUE_SUFFIXES, true, cue_sniff,
     cue_reader, nullptr, nullptr, nullptr, "a CUE sheet",
     cue_text, nullptr, false},
    {FORMAT_TOC, "toc", FormatKind::SHEET, TOC_SUFFIXES, true, toc_sniff,
     toc_reader, nullptr, nullptr, nullptr, "a TOC file",
     toc_text, nullptr, false},
    {FORMAT_FFMETADATA, "ffmetadata", FormatKind::CHAPTERS, NONE, false, ffmetadata_sniff,
     ffmetadata_reader, nullptr, nullptr, nullptr, "an FFmpeg metadata file",
     nullptr, ffmetadata_text, true},
    {FORMAT_MKVXML, "mkvxml", FormatKind::CHAPTERS, NONE, false, mkvxml_sniff,
     nullptr, mkvxml_read, nullptr, nullptr, "a Matroska chapter file",
     nullptr, mkvxml_text, false},
    {FORMAT_OGM, "ogm", FormatKind::CHAPTERS, NONE, false, ogm_sniff,
     ogm_reader, nullptr, nullptr, nullptr, "an OGM chapter file",
     nullptr, ogm_text, false},
    {FORMAT_PODCAST, "podcast", FormatKind::CHAPTERS, NONE, false, nullptr,
     nullptr, nullptr, nullptr, "podcast chapters are written, not read", "a podcast chapter file",
     nullptr, podcast_text, false},
    {FORMAT_AUDACITY, "audacity", FormatKind::CHAPTERS, NONE, false, nullptr,
     nullptr, nullptr, nullptr, "audacity chapters are written, not read", "an Audacity label file",
     nullptr, audacity_text, true},
    {FORMAT_TIMESTAMPS, "timestamps", FormatKind::CHAPTERS, NONE, false, nullptr,
     nullptr, nullptr, nullptr, "timestamps chapters are written, not read", "a timestamp list",
     nullptr, timestamps_text, false},
    {FORMAT_DISCID, "discid", FormatKind::PRODUCT, NONE, false, nullptr,
     nullptr, nullptr, nullptr, "disc IDs are written, not read", "a disc ID list",
     nullptr, nullptr, false},
    {FORMAT_FLAC, "flac", FormatKind::CONTAINER, FLAC_SUFFIXES, false, flac_sniff,
     nullptr, nullptr, flac_read, nullptr, "a FLAC file",
     nullptr, nullptr, false},
    {FORMAT_TAG, "tag", FormatKind::CONTAINER, TAG_SUFFIXES, false, tag_sniff,
     nullptr, nullptr, tag_read, "tag is written, not read (-t flac reads the tag)", "an audio file",
     nullptr, nullptr, false},
};

}  // namespace

// The span views the static table itself, so its elements have the same addresses as the rows
// returned by the lookups below.
std::span<const Format> formats() { return FORMATS; }

// Null for an id without a row, such as FORMAT_UNKNOWN, so callers check before use.
const Format* format_row(SheetFormat id) {
  for (const Format& f : FORMATS) {
    if (f.id == id) return &f;
  }
  return nullptr;
}

const Format* format_by_word(std::string_view word) {
  for (const Format& f : FORMATS) {
    // The sizes are compared first because strncasecmp looks at no more than word.size()
    // characters: without that, "cu" would match "cue" and an empty word would match the first
    // row. The bound also means that the word needs no terminating zero.
    if (word.size() == std::char_traits<char>::length(f.word) && strncasecmp(word.data(), f.word, word.size()) == 0) {
      return &f;
    }
  }
  return nullptr;
}

SheetFormat format_from_name(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return FORMAT_UNKNOWN;
  // The suffix runs from the last dot, dot included: "a.cue.txt" gives ".txt", and "d.cue/a" gives
  // ".cue/a", which is longer than ".cue" and matches nothing.
  const std::string_view suffix = name.substr(dot);
  for (const Format& f : FORMATS) {
    // The FLAC and tag rows list suffixes but are not told by name, so "a.flac" ends as
    // FORMAT_UNKNOWN here.
    if (!f.told_by_name) continue;
    for (const char* const* s = f.suffixes; *s != nullptr; ++s) {
      if (suffix.size() == std::char_traits<char>::length(*s) && strncasecmp(suffix.data(), *s, suffix.size()) == 0) {
        return f.id;
      }
    }
  }
  return FORMAT_UNKNOWN;
}

SheetFormat format_from_content(std::string_view head) {
  for (const Format& f : FORMATS) {
    // Rows without a content test are passed over.
    if (f.told_by_content != nullptr && f.told_by_content(head)) return f.id;
  }
  return FORMAT_UNKNOWN;
}

// True for the tag row too, as it has a file reader, though it also has a reason for not being
// read.
bool format_is_read(SheetFormat id) {
  const Format* f = format_row(id);
  return f != nullptr && (f->line_reader != nullptr || f->text_reader != nullptr || f->file_reader != nullptr);
}

// An id without a row is of no kind.
bool format_is(SheetFormat id, FormatKind kind) {
  const Format* f = format_row(id);
  return f != nullptr && f->kind == kind;
}

}  // namespace sheet
