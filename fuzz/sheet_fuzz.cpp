// Whole sheets, read as CUE and as TOC through the sheet input's own line
// loop, written in both formats and read back.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "sheet/cue.hpp"
#include "sheet/sheet.hpp"
#include "sheet/toc.hpp"

namespace {

using namespace sheet;

void read_into(Disc& disc, const char* data, std::size_t size, SheetFormat format) {
  disc = Disc{};
  // fmemopen wants at least one byte of room.
  std::FILE* in = fmemopen(const_cast<char*>(size > 0 ? data : " "), size > 0 ? size : 1, "rb");
  if (size == 0) std::fgetc(in);
  SheetFile sheet{in, "fuzz", format};
  sheet_read_lines(sheet, disc);
  std::fclose(in);
}

std::string write_as(const Disc& disc, SheetFormat format) {
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&text, &size);
  SheetFile sheet{out, "fuzz", format};
  sheet_write_stream(disc, sheet);
  std::fclose(out);
  std::string result(text, size);
  std::free(text);
  return result;
}

void check(bool ok) {
  if (!ok) __builtin_trap();
}

void check_bounds(const Disc& disc) {
  check(disc.track_count >= 0 && disc.track_count <= MAX_TRACKS);
  for (int i = 0; i < disc.track_count; ++i) {
    check(disc.tracks[i].index_count >= 0 && disc.tracks[i].index_count <= MAX_INDEXES);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static auto disc = std::make_unique<Disc>();
  static auto again = std::make_unique<Disc>();
  for (SheetFormat in : {FORMAT_CUE, FORMAT_TOC}) {
    read_into(*disc, reinterpret_cast<const char*>(data), size, in);
    check_bounds(*disc);
    for (SheetFormat out : {FORMAT_CUE, FORMAT_TOC}) {
      const std::string text = write_as(*disc, out);
      read_into(*again, text.data(), text.size(), out);
      check_bounds(*again);
      // Every track is written on a TRACK line of its own.
      check(again->track_count == disc->track_count);
      write_as(*again, out == FORMAT_CUE ? FORMAT_TOC : FORMAT_CUE);
    }
  }
  return 0;
}
