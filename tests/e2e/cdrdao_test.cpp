// The disc-writing program is the judge of how a TOC file reads: for every
// TOC file of the corpus that cdrdao's show-toc accepts, our reading must
// give each track the mode, pregap, start and end that show-toc reports.
// The audio and data files are made sparse, of a length that holds every
// piece the sheet names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>

#include "run.hpp"
#include "sheet/sheet.hpp"

namespace {

namespace fs = std::filesystem;

bool have_cdrdao() { return e2e::run({"/bin/sh", "-c", "command -v cdrdao"}).status == 0; }

/// One track as show-toc reports it, in frames from the disc's start.
struct Layout {
  std::string mode;
  long pregap = 0, start = 0, end = 0;
  bool operator==(const Layout&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Layout& l) {
  return out << l.mode << " pregap=" << l.pregap << " start=" << l.start << " end=" << l.end;
}

std::vector<Layout> show_toc(const std::string& toc, const std::string& dir, int* status) {
  const auto r = e2e::run({"/usr/bin/env", "cdrdao", "show-toc", toc}, [&] {
    e2e::Options o;
    o.cwd = dir;
    return o;
  }());
  *status = r.status;
  std::vector<Layout> tracks;
  const std::regex track(R"(^TRACK\s+\d+\s+Mode (\S+):)"), field(R"(^\s+(PREGAP|START|END)\s+\S+\(\s*(\d+)\))");
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_search(line, m, track)) {
      tracks.push_back(Layout{m[1], 0, 0, 0});
    } else if (!tracks.empty() && std::regex_search(line, m, field)) {
      const long value = std::stol(m[2]);
      (m[1] == "PREGAP" ? tracks.back().pregap : m[1] == "START" ? tracks.back().start : tracks.back().end) = value;
    }
  }
  return tracks;
}

/// Each track's layout from our reading, the files being `lengths` frames
/// long.
std::vector<Layout> ours(const sheet::Disc& disc, const std::map<int, long>& lengths) {
  std::vector<Layout> tracks;
  long at = 0;
  for (int i = 0; i < disc.track_count(); ++i) {
    const sheet::Track& t = disc.tracks[i];
    const sheet::IndexPoint* first = sheet::track_first_index(disc, i);
    const sheet::IndexPoint* start = sheet::track_start(disc, i);
    long in_file_pregap = 0, data = 0;
    if (first != nullptr && first->file >= 0) {
      if (first != start) in_file_pregap = start->position - first->position;
      data = t.length != 0 ? t.length : lengths.at(first->file) - first->position;
    }
    Layout l{std::string(sheet::track_mode_words(t.mode).toc), t.pregap + in_file_pregap, 0, 0};
    l.start = at + l.pregap;
    at += t.pregap + data + t.silence + t.postgap;
    l.end = at;
    tracks.push_back(l);
  }
  return tracks;
}

TEST(Cdrdao, ShowTocReadsTocFilesAsWeDo) {
  if (!fs::is_directory(CORPUS)) GTEST_SKIP() << "the corpus is not at " CORPUS;
  if (!have_cdrdao()) GTEST_SKIP() << "cdrdao is not installed (Debian's cdrdao package)";
  e2e::TempDir dir;
  int judged = 0, refused = 0;
  for (const char* folder : {"cdrdao__cdrdao", "whipper", "ShiftMediaProject__libcdio", "rocky__pycdio", "../interop"}) {
    const std::string path = std::string(CORPUS) + "/" + folder;
    if (!fs::is_directory(path)) continue;
    for (const auto& entry : fs::directory_iterator(path)) {
      if (entry.path().extension() != ".toc") continue;
      const std::string sheet = entry.path().string();
      sheet::Disc disc;
      sheet::SheetFile file{nullptr, sheet.c_str(), sheet::FORMAT_UNKNOWN, {}};
      sheet::DiagnosticList sink;
      ASSERT_FALSE(sheet::sheet_read(disc, file, sink));
      std::fclose(file.stream);
      // Files long enough for every piece, and a minute more.
      std::map<int, long> lengths;
      for (int i = 0; i < disc.track_count(); ++i) {
        for (const auto& p : disc.tracks[i].indexes) {
          if (p.file < 0) continue;
          const long end = p.position + (disc.tracks[i].length != 0 ? disc.tracks[i].length : 0) + 4500;
          lengths[p.file] = std::max(lengths[p.file], end);
        }
      }
      const std::string work = dir.path() + "/" + entry.path().stem().string();
      fs::create_directories(work);
      bool placed = true;
      for (const auto& [id, frames] : lengths) {
        const std::string& name = disc.files[id].name;
        if (name.find('/') != std::string::npos || name.empty()) placed = false;
        if (!placed) break;
        const bool wav = name.size() > 4 && name.substr(name.size() - 4) == ".wav";
        std::ofstream out(work + "/" + name, std::ios::binary);
        const std::uint32_t bytes = static_cast<std::uint32_t>(frames * 2352);
        if (wav) {
          auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
          auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
          out << "RIFF";
          u32(36 + bytes);
          out << "WAVEfmt ";
          u32(16), u16(1), u16(2), u32(44100), u32(176400), u16(4), u16(16);
          out << "data";
          u32(bytes);
        }
        out.close();
        fs::resize_file(work + "/" + name, (wav ? 44 : 0) + std::uintmax_t{bytes});
      }
      if (!placed) continue;
      fs::copy_file(sheet, work + "/sheet.toc", fs::copy_options::overwrite_existing);
      int status = 0;
      const auto theirs = show_toc("sheet.toc", work, &status);
      if (status != 0 || theirs.empty()) {
        ++refused;
        continue;
      }
      ++judged;
      EXPECT_EQ(ours(disc, lengths), theirs) << sheet;
    }
  }
  std::cout << "show-toc judged " << judged << " TOC files and refused " << refused << "\n";
  EXPECT_GE(judged, 20);
}

}  // namespace
