// The programs people feed our output to are the judges of it:
// cdrdao's show-toc must take every conversion of a sheet it takes and
// report the same layout; metaflac and shnsplit must take every CUE sheet
// we write where they take the source (or, for a TOC source, cdrdao's own
// toc2cue conversion), and shnsplit must cut the audio into the same pieces;
// splitmarks -g append must give the points shnsplit splits a sheet at.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>

#include "peers.hpp"

namespace {

namespace fs = std::filesystem;
using e2e::run;

std::vector<fs::path> all_sheets() { return e2e::corpus_sheets(); }

bool has_later_index(const sheet::Disc& disc) {
  for (const auto& t : disc.tracks) {
    for (const auto& p : t.indexes) {
      if (p.number >= 2) return true;
    }
  }
  return false;
}

/// A layout without its INDEX lines.
std::string without_index(const std::string& layout) {
  return std::regex_replace(layout, std::regex("[ \\t]*INDEX[^\\n]*\\n"), "");
}

/// Losses that change where tracks lie; a conversion with one of them is
/// not the same layout, and says so.
bool layout_loss(const std::string& err) {
  for (const char* loss : {"silence", "index point", "begins before"}) {
    if (err.find(loss) != std::string::npos) return true;
  }
  return false;
}

/// A layout as a CUE sheet can hold it: one word for the modes MODE2 and
/// MODE2_FORM_MIX, and no sub-channel mode (a loss the conversion says).
std::string cue_modes(const std::string& layout) {
  return std::regex_replace(std::regex_replace(layout, std::regex("MODE2_FORM_MIX"), "MODE2"),
                            std::regex(" RW(_RAW)?:"), ":");
}

/// One sheet copied into a directory of its own, beside its audio.
struct Work {
  std::string dir;
  std::string sheet;  // its name in dir
  sheet::Disc disc;
  std::map<int, long> lengths;
  bool ok = false;
};

Work place(const fs::path& path, const std::string& dir) {
  Work w;
  const auto placed = e2e::place_sheet(path, dir, e2e::read_disc(path.string()));
  w.dir = placed.dir;
  w.sheet = placed.sheet;
  w.disc = placed.disc;
  w.lengths = e2e::file_lengths(w.disc);
  w.ok = e2e::make_files(w.disc, dir, w.lengths);
  return w;
}

#define REQUIRE(what, program)                                                                       \
  if (!fs::is_directory(CORPUS)) GTEST_SKIP() << "the corpus is not at " CORPUS;                    \
  if (!e2e::have_program(program)) GTEST_SKIP() << program " is not installed (Debian's " what ")";

TEST(Consumers, ShowTocTakesEveryConversionWithTheSameLayout) {
  REQUIRE("cdrdao", "cdrdao");
  e2e::TempDir temp;
  int judged = 0, refused = 0, moved = 0, no_file = 0;
  int n = 0;
  for (const auto& path : all_sheets()) {
    Work w = place(path, temp.path() + "/" + std::to_string(++n));
    if (!w.ok) continue;
    const auto original = e2e::show_toc(w.sheet, w.dir);
    if (original.status != 0 || original.layout.empty()) {
      ++refused;
      continue;
    }
    const bool to_cue = path.extension() == ".toc";
    const std::string out = to_cue ? "out.cue" : "out.toc";
    const auto flip = run({SHEETFLIP, "-f", w.sheet, "-f", out}, e2e::in_dir(w.dir));
    // Tracks that lie in no file make no CUE sheet.
    if (to_cue && !sheet::disc_in_a_file(w.disc)) {
      EXPECT_EQ(flip.status, 1) << path;
      EXPECT_TRUE(flip.err.ends_with(e2e::needs_a_file(w.sheet))) << path << "\n" << flip.err;
      ++no_file;
      continue;
    }
    ASSERT_EQ(flip.status, 0) << path << "\n" << flip.err;
    if (layout_loss(flip.err)) {
      ++moved;
      continue;
    }
    const auto converted = e2e::show_toc(out, w.dir);
    // cdrdao's CUE reader takes INDEX 02 and up as offsets from INDEX 01
    // (the format has them as positions in the file), so where a CUE sheet
    // holds one, its INDEX lines are not compared, and its refusal of a
    // point it misplaces past the track's end is not ours.
    const bool quirk = has_later_index(w.disc);
    const std::string theirs = to_cue ? cue_modes(original.layout) : original.layout;
    if (quirk && converted.err.find("Index beyond track end") != std::string::npos) continue;
    ++judged;
    EXPECT_EQ(converted.status, 0) << path << "\n" << converted.err << "\n" << e2e::slurp(w.dir + "/" + out);
    if (quirk) {
      EXPECT_EQ(without_index(converted.layout), without_index(theirs)) << path;
    } else {
      EXPECT_EQ(converted.layout, theirs) << path;
    }
  }
  std::cout << "show-toc judged " << judged << " conversions; it refused " << refused
            << " sources; " << no_file << " TOC files of tracks in no file made no CUE sheet, and " << moved
            << " conversions said what layout they could not hold\n";
  EXPECT_GE(judged, 80);
}

/// Whether metaflac takes the CUE sheet into a FLAC file of `frames`.
bool metaflac_takes(const std::string& cue, const std::string& dir, long frames) {
  const std::string flac = dir + "/judge.flac";
  e2e::make_flac(flac, frames);
  return run({"/usr/bin/env", "metaflac", "--import-cuesheet-from=" + cue, flac}, e2e::in_dir(dir)).status == 0;
}

/// A sheet of audio tracks in one WAVE file, its file's id.
int single_wave(const sheet::Disc& disc) {
  int file = -1;
  for (const auto& t : disc.tracks) {
    if (t.mode != sheet::AUDIO) return -1;
    for (const auto& p : t.indexes) {
      if (p.file < 0 || (file >= 0 && p.file != file)) return -1;
      file = p.file;
    }
  }
  if (file < 0 || fs::path(disc.files[file].name).extension() != ".wav") return -1;
  return file;
}

TEST(Consumers, MetaflacAndShnsplitTakeTheCueSheetsWeWrite) {
  REQUIRE("flac and shntool", "metaflac");
  if (!e2e::have_program("shnsplit")) GTEST_SKIP() << "shnsplit is not installed (Debian's shntool)";
  if (!e2e::have_program("toc2cue")) GTEST_SKIP() << "toc2cue is not installed (Debian's cdrdao)";
  e2e::TempDir temp;
  int metaflac = 0, shnsplit = 0, split_points = 0, checked = 0, n = 0;
  for (const auto& path : all_sheets()) {
    Work w = place(path, temp.path() + "/" + std::to_string(++n));
    const int file = single_wave(w.disc);
    if (!w.ok || file < 0) continue;
    const std::string audio = w.disc.files[file].name;
    // The reference: the source itself, or for a TOC file the CUE sheet
    // cdrdao's toc2cue makes of it.
    std::string reference = w.sheet;
    if (path.extension() == ".toc") {
      if (run({"/usr/bin/env", "toc2cue", w.sheet, "ref.cue"}, e2e::in_dir(w.dir)).status != 0) continue;
      reference = "ref.cue";
    }
    const auto flip = run({SHEETFLIP, "-f", w.sheet, "-t", "cue", "-f", "out.cue"}, e2e::in_dir(w.dir));
    ASSERT_EQ(flip.status, 0) << path << "\n" << flip.err;
    if (layout_loss(flip.err)) continue;
    const std::string ours = e2e::slurp(w.dir + "/out.cue");
    if (metaflac_takes(reference, w.dir, w.lengths.at(file))) {
      ++metaflac;
      EXPECT_TRUE(metaflac_takes("out.cue", w.dir, w.lengths.at(file))) << path << "\n" << ours;
    }
    int status = 0;
    const auto want = e2e::shnsplit_pieces(reference, audio, w.dir, &status);
    if (status != 0) continue;
    ++shnsplit;
    // A sheet that the three of them take has no error for a player.
    if (path.extension() == ".cue" && metaflac_takes(w.sheet, w.dir, w.lengths.at(file)) &&
        e2e::show_toc(w.sheet, w.dir).status == 0) {
      const auto check = run({SHEETFLIP, "-c", "--for", "play", "-f", w.sheet}, e2e::in_dir(w.dir));
      EXPECT_EQ(check.status, 0) << path << "\n" << check.out;
      ++checked;
    }
    if (path.extension() == ".cue") {
      // shnsplit splits a sheet at its INDEX 01 points, as -g append does.
      std::string points;
      long at = 0;
      for (std::size_t k = 0; k + 1 < want.size(); ++k) {
        at += (want[k] - 44) / 2352;
        points += std::to_string(at * 588) + "\n";
      }
      const auto marks = run({SPLITMARKS, "-g", "append", "-F", "samples", "-f", w.sheet}, e2e::in_dir(w.dir));
      EXPECT_EQ(marks.out, points) << path;
      ++split_points;
    }
    const auto got = e2e::shnsplit_pieces("out.cue", audio, w.dir, &status);
    EXPECT_EQ(status, 0) << path << "\n" << ours;
    EXPECT_EQ(got, want) << path << "\n" << ours;
  }
  std::cout << "metaflac judged " << metaflac << " CUE sheets we wrote, shnsplit " << shnsplit
            << "; splitmarks -g append gave shnsplit's own points on " << split_points
            << " sheets; sheetflip -c --for play found no error on the " << checked << " all three take\n";
  EXPECT_GE(metaflac, 20);
  EXPECT_GE(shnsplit, 20);
}

}  // namespace
