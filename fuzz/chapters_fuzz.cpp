// Chapter files (FFmpeg's metadata, OGM, Matroska's XML): any input read
// as each keeps to the reader's bounds with its tracks in order of their
// starts, and chapters of those tracks written in each format and read
// back give the same starts and titles, as the format holds them.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz_support.hpp"
#include "line_source.hpp"
#include "sheet/chapters.hpp"
#include "sheet/printable.hpp"
#include "sheet/sheet.hpp"

namespace {

using namespace sheet;
using fuzz::check;
using fuzz::longest_line;
using fuzz::read_into;

void check_bounds(const Disc& disc) {
  check(disc.track_count() <= READ_TRACKS);
  for (const Track& t : disc.tracks) {
    check(t.indexes.size() == 1);
    check(t.indexes[0].position >= 0 && t.indexes[0].file == 0);
  }
}

void check_chapters(const char* data, std::size_t size) {
  static auto disc = std::make_unique<Disc>();
  static auto again = std::make_unique<Disc>();
  for (SheetFormat format : {FORMAT_FFMETADATA, FORMAT_OGM, FORMAT_MKVXML}) {
    read_into(*disc, data, size, format);
    check_bounds(*disc);
    ChapterList list;
    for (const Track& t : disc->tracks) {
      check(list.chapters.empty() || t.indexes.at(0).position >= list.chapters.back().start);
      const std::string* title = cdtext_get("TITLE", t.cdtext ? &*t.cdtext : nullptr);
      list.chapters.push_back(Chapter{t.indexes.at(0).position, std::nullopt, title ? *title : "", 0});
    }
    for (SheetFormat out : {FORMAT_FFMETADATA, FORMAT_OGM, FORMAT_MKVXML}) {
      const std::string text = chapters_text(list, out);
      if (longest_line(text) > LineSource::MAX_LINE) continue;
      read_into(*again, text.data(), text.size(), out);
      check(again->track_count() == static_cast<int>(list.chapters.size()));
      for (int i = 0; i < again->track_count(); ++i) {
        const Track& t = again->tracks[i];
        const std::string* title = cdtext_get("TITLE", t.cdtext ? &*t.cdtext : nullptr);
        check(t.indexes.at(0).position == list.chapters[i].start);
        check((title ? *title : "") == plain_text(list.chapters[i].title, out == FORMAT_OGM ? "\t" : "\t\n"));
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  check_chapters(reinterpret_cast<const char*>(data), size);
  return 0;
}
