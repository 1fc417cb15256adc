// The cutter's plan over any sheet and made-up files: the first bytes give
// the files' shapes and lengths, the rest is a sheet, read as CUE and as
// TOC. Whatever the plan makes of them, its pieces lie in their files, in
// the timeline's order, none over another; with no data track left out
// they cover the timeline whole; AccurateRip's tracks lie in order inside
// it too.
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>

#include "fuzz_support.hpp"
#include "plan.hpp"

namespace {

using fuzz::check;

constexpr std::size_t FILES = 8;
/// Per file: a byte of rate (and whether it opened), four of length.
constexpr std::size_t HEADER = FILES * 5;
constexpr unsigned RATES[] = {44100, 48000, 96000, 22050, 8000, 88200, 32000, 11025};

/// Checks the plan's pieces against the timeline of `files`; `whole` asks
/// that they cover it from its start to its end.
void check_plan(const trackcut::Plan& plan, const std::vector<trackcut::ImageFile>& files, bool whole) {
  if (!plan.error.empty()) return;
  check(!plan.pieces.empty());
  std::map<int, std::uint64_t> offset;
  std::uint64_t end = 0;
  for (const int f : plan.files) {
    check(f >= 0 && static_cast<std::size_t>(f) < files.size() && files[f].opened);
    offset[f] = end;
    end += files[f].frames;
  }
  std::uint64_t at = 0;  ///< where the piece before ends on the timeline
  for (std::size_t k = 0; k < plan.pieces.size(); ++k) {
    const trackcut::Piece& p = plan.pieces[k];
    check(!p.segments.empty() && p.frames() > 0);
    for (std::size_t s = 0; s < p.segments.size(); ++s) {
      const trackcut::Segment& seg = p.segments[s];
      const auto o = offset.find(seg.file);
      check(o != offset.end());
      check(seg.count > 0 && seg.first + seg.count <= files[seg.file].frames);
      check(files[seg.file].shape == p.shape);
      const std::uint64_t from = o->second + seg.first;
      // A piece runs on from the end of one file to the start of the next.
      if (s > 0) check(from == at && seg.first == 0);
      if (s + 1 < p.segments.size()) check(seg.first + seg.count == files[seg.file].frames);
      if (s == 0) {
        check(from >= at);
        if (whole) check(from == at);
      }
      at = from + seg.count;
    }
  }
  check(at <= end);
  if (whole) check(at == end);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < HEADER) return 0;
  std::vector<trackcut::ImageFile> files(FILES);
  for (std::size_t f = 0; f < FILES; ++f) {
    const std::uint8_t* h = data + 5 * f;
    trackcut::ImageFile& file = files[f];
    file.opened = (h[0] & 0x80) == 0;
    file.why = "made up";
    file.shape.rate = RATES[h[0] & 7];
    file.shape.channels = 1 + ((h[0] >> 3) & 1);
    file.shape.bits = (h[0] & 0x10) ? 24 : 16;
    std::uint32_t frames = 0;
    std::memcpy(&frames, h + 1, 4);
    file.frames = frames;
  }
  const char* text = reinterpret_cast<const char*>(data + HEADER);
  static auto disc = std::make_unique<sheet::Disc>();
  for (sheet::SheetFormat in : {sheet::FORMAT_CUE, sheet::FORMAT_TOC}) {
    fuzz::read_into(*disc, text, size - HEADER, in);
    bool data_track = false;
    for (const auto& t : disc->tracks) data_track |= t.mode != sheet::AUDIO;
    for (const sheet::GapMode gaps : {sheet::GapMode::PREPEND, sheet::GapMode::APPEND, sheet::GapMode::SPLIT}) {
      for (const bool apart : {true, false}) {
        const trackcut::Plan plan = trackcut::plan_build(*disc, gaps, apart, files);
        check_plan(plan, files, !data_track);
      }
    }
    check_plan(trackcut::accuraterip_tracks(*disc, files), files, false);
  }
  return 0;
}
