// FLAC files with a sheet inside, read through libFLAC and turned into a
// disc: whatever the metadata holds (a CUESHEET block of any tracks,
// points and sample rate, a CUESHEET tag of any text), the disc keeps to
// the reader's bounds and every point lies in its file.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "sheet/flac_input.hpp"

namespace {

using namespace sheet;

void check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // libFLAC reads a file by its name: the input as an anonymous file.
  static const int fd = memfd_create("flac", 0);
  if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) return 0;
  static const std::string path = "/proc/self/fd/" + std::to_string(fd);
  static auto disc = std::make_unique<Disc>();
  DiagnosticList sink;
  if (flac_read(SheetFile{path.c_str(), FORMAT_FLAC}, *disc, sink)) return 0;
  check(disc->track_count() <= READ_TRACKS);
  for (const Track& t : disc->tracks) {
    check(t.indexes.size() <= static_cast<std::size_t>(READ_INDEXES));
    for (const IndexPoint& p : t.indexes) check(p.position >= 0 && p.file < static_cast<int>(disc->files.size()));
    check(t.length >= 0);
  }
  return 0;
}
