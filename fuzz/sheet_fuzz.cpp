// Whole sheets, read as CUE and as TOC through the sheet input's own line
// loop, written in both formats and read back: once a disc has been written
// and read in a format, writing and reading it again gives the same disc
// (nothing a value holds can add a line or a point); what sheetflip -s
// promises: a conversion to the other format that says no loss reads back
// to the sheet the source's own format writes of it, byte for byte; and the
// line source, which must hand out every byte of the text, in order, in
// whole characters.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "fuzz_support.hpp"
#include "line_source.hpp"
#include "sheet/cue.hpp"
#include "sheet/sheet.hpp"
#include "sheet/toc.hpp"

namespace {

using namespace sheet;
using fuzz::check;
using fuzz::longest_line;
using fuzz::read_into;

std::string write_as(const Disc& disc, SheetFormat format, Losses* losses = nullptr) {
  return format == FORMAT_CUE ? cue_text(disc, losses) : toc_text(disc, losses);
}

/// A disc read as `in`, converted to the other format as sheetflip -s
/// converts it (a sheet of no tracks, or a CUE sheet of tracks in no file,
/// is refused), and, where that says no loss, read back and written as
/// `in` again: the sheet written of the disc directly.
void check_round_trip(const Disc& disc, SheetFormat in) {
  const SheetFormat out = in == FORMAT_CUE ? FORMAT_TOC : FORMAT_CUE;
  if (disc.tracks.empty() || (out == FORMAT_CUE && !disc_in_a_file(disc))) return;
  Losses losses;
  const std::string text = write_as(disc, out, &losses);
  if (!losses.empty()) return;
  static auto back = std::make_unique<Disc>();
  read_into(*back, text.data(), text.size(), out);
  check(write_as(*back, in) == write_as(disc, in));
}

void check_bounds(const Disc& disc) {
  check(disc.track_count() <= READ_TRACKS);
  for (const Track& t : disc.tracks) {
    check(t.indexes.size() <= static_cast<std::size_t>(READ_INDEXES));
    for (const IndexPoint& p : t.indexes) {
      // No point holds a time that was not read.
      check(p.position >= 0 && p.file < static_cast<int>(disc.files.size()));
    }
  }
}

/// What a sheet says of its layout and text, to compare two readings: each
/// track's mode, flags, gaps, lengths, index points (with their file
/// names) and CD-TEXT of language 0.
std::string layout(const Disc& disc) {
  std::string text = std::to_string(disc.track_count()) + " tracks\n";
  auto cdtext = [&](const std::optional<CdTextTable>& table) {
    if (!table) return;
    for (const auto& e : table->entries) {
      if (e.keyword != nullptr && e.value && !e.binary) text += std::string(e.keyword) + "=" + *e.value + "\n";
    }
  };
  cdtext(disc.cdtext);
  for (const Track& t : disc.tracks) {
    text += "track " + std::to_string(t.mode) + " " + std::to_string(t.flags) + "\n";
    text += " gaps " + std::to_string(t.pregap) + " " + std::to_string(t.postgap) + " " + std::to_string(t.toc.opening) +
            " " + std::to_string(t.toc.silence) + " " + std::to_string(t.length) + "\n";
    for (const IndexPoint& p : t.indexes) {
      text += " " + std::to_string(p.number) + "@" + (p.file >= 0 ? disc.files[p.file].name : "-") + ":" +
              std::to_string(p.position) + "\n";
    }
    cdtext(t.cdtext);
  }
  return text;
}

/// The whole UTF-8 text of the bytes, read through rooms of `room` bytes.
std::string whole_text(const char* data, std::size_t size, std::size_t room) {
  TextSource source(std::string_view(data, size), nullptr, "UTF-8");
  std::string text, buffer(room, '\0');
  while (const std::size_t got = source.read(buffer.data(), room)) text.append(buffer.data(), got);
  return text;
}

void check_lines(const char* data, std::size_t size) {
  if (size == 0) return;
  const std::string text = whole_text(data, size, 1 + static_cast<unsigned char>(data[0]) % 7);
  check(text == whole_text(data, size, 1 << 16));
  TextSource source(std::string_view(data, size), nullptr, "UTF-8");
  LineSource lines(source);
  Line line;
  std::uint64_t at = 0;
  while (lines.next(line)) {
    check(line.begin == at && line.end > at);
    check(line.text.size() <= LineSource::MAX_LINE);
    check(utf8_valid_prefix(line.text) == line.text.size());
    check(text.compare(line.begin, line.text.size(), line.text) == 0);
    at = line.end;
  }
  check(at == text.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  check_lines(reinterpret_cast<const char*>(data), size);
  static auto disc = std::make_unique<Disc>();
  static auto again = std::make_unique<Disc>();
  for (SheetFormat in : {FORMAT_CUE, FORMAT_TOC}) {
    read_into(*disc, reinterpret_cast<const char*>(data), size, in);
    check_bounds(*disc);
    check_round_trip(*disc, in);
    for (SheetFormat out : {FORMAT_CUE, FORMAT_TOC}) {
      const std::string text = write_as(*disc, out);
      read_into(*again, text.data(), text.size(), out);
      check_bounds(*again);
      // Every track is written on a TRACK line of its own; a TOC file
      // holds a disc's 99.
      check(again->track_count() == (out == FORMAT_TOC ? std::min(disc->track_count(), MAX_TRACKS) : disc->track_count()));
      write_as(*again, out == FORMAT_CUE ? FORMAT_TOC : FORMAT_CUE);
      // Written and read once more in the same format: the same disc,
      // unless a written line is past what the reader takes (TOC escapes
      // make a long text four times as long), which the reader says.
      if (longest_line(text) > LineSource::MAX_LINE) continue;
      const std::string first = layout(*again);
      const std::string text2 = write_as(*again, out);
      read_into(*again, text2.data(), text2.size(), out);
      check(layout(*again) == first);
    }
  }
  return 0;
}
