// Every sheet that other programs wrote must read without a crash. The
// corpus lives beside the project, not in it; without it these tests skip.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "run.hpp"
#include "sheet/sheet.hpp"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> corpus_sheets() {
  std::vector<fs::path> sheets;
  std::error_code ec;
  for (const auto& entry : fs::recursive_directory_iterator(CORPUS, ec)) {
    const auto ext = entry.path().extension();
    if (ext == ".cue" || ext == ".toc") sheets.push_back(entry.path());
  }
  std::sort(sheets.begin(), sheets.end());
  return sheets;
}

#define REQUIRE_CORPUS()                                                             \
  if (!fs::is_directory(CORPUS)) {                                                   \
    GTEST_SKIP() << "the corpus of real-world sheets is not at " CORPUS              \
                    " (it sits beside the project in a full checkout)";              \
  }

TEST(Corpus, SplitmarksReadsEverySheet) {
  REQUIRE_CORPUS();
  const auto sheets = corpus_sheets();
  ASSERT_FALSE(sheets.empty());
  const std::regex line("([0-9]+:[0-5][0-9]\\.[0-7][0-9]\n)*");
  for (const auto& sheet : sheets) {
    const auto r = e2e::run({SPLITMARKS, "-f", sheet.string()});
    EXPECT_EQ(r.status, 0) << sheet << "\n" << r.err;
    EXPECT_TRUE(std::regex_match(r.out, line)) << sheet << "\n" << r.out;
  }
}

TEST(Corpus, TrackmoveBuildsANameForEveryTrack) {
  REQUIRE_CORPUS();
  std::vector<std::string> args = {TRACKMOVE, "-o", "test,template=%n_%A_-_%t%.%F", "-f", ""};
  for (int i = 1; i <= 99; ++i) args.push_back("track" + std::to_string(i) + ".wav");
  for (const auto& sheet : corpus_sheets()) {
    args[4] = sheet.string();
    e2e::Options options;
    options.env["HOME"] = "/nonexistent";
    const auto r = e2e::run(args, options);
    EXPECT_EQ(r.status, 0) << sheet << "\n" << r.err;
    // One report line per track, and at least one track in every sheet.
    EXPECT_EQ(r.out.rfind("track1.wav -> 01_", 0), 0u) << sheet << "\n" << r.out;
  }
}

/// Reads a sheet with the library, its messages kept out of the way.
std::unique_ptr<sheet::Disc> read_sheet(const std::string& path) {
  auto disc = std::make_unique<sheet::Disc>();
  sheet::SheetFile file{nullptr, path.c_str(), sheet::FORMAT_UNKNOWN};
  testing::internal::CaptureStderr();
  sheet::sheet_read(*disc, file);
  testing::internal::GetCapturedStderr();
  if (file.stream != nullptr) std::fclose(file.stream);
  return disc;
}

std::string cdtext_text(const std::optional<sheet::CdTextTable>& table) {
  std::string text;
  if (!table) return text;
  for (const auto& e : table->entries) {
    if (e.keyword != nullptr && e.value) text += std::string(e.keyword) + "=" + *e.value + ";";
  }
  return text;
}

/// What a conversion keeps of a disc: track count, modes (MODE2_FORM_MIX
/// reads back from a CUE sheet as MODE2), the flags both formats have,
/// ISRC codes, catalog, files and CD-TEXT (a track's only with the disc's),
/// and index times (a track with none is written with a start of 0).
/// Known losses are left out: index times after one that goes backwards
/// (the TOC file writes the difference with minus signs, which no reader
/// takes), and the file and times of a track no FILE line names (its FILE
/// line has an empty name, so the reader takes the times as the name).
std::string kept(const sheet::Disc& disc, const sheet::Disc& original) {
  std::string text = "catalog=" + disc.catalog.value_or("<none>") + "\n";
  text += "disc: " + cdtext_text(disc.cdtext) + "\n";
  for (int i = 0; i < disc.track_count; ++i) {
    const sheet::Track& t = disc.tracks[i];
    const auto mode = t.mode == sheet::MODE2_FORM_MIX ? sheet::MODE2 : t.mode;
    text += std::to_string(i + 1) + ": mode=" + std::to_string(mode) +
            " flags=" + std::to_string(t.flags & 11u) + " isrc=" + t.isrc.value_or("<none>");
    if (i < original.track_count && sheet::track_file(original, i) != nullptr) {
      text += " file=" + *sheet::track_file(disc, i) + " index=";
      for (int j = 0; j < std::max(t.index_count, 1); ++j) {
        if (j > 0 && t.index[j] < t.index[j - 1]) break;
        text += std::to_string(t.index[j]) + ",";
      }
    }
    if (disc.cdtext) text += " cdtext=" + cdtext_text(t.cdtext);
    text += "\n";
  }
  return text;
}

// CUE to TOC to CUE, and TOC to CUE to TOC.
TEST(Corpus, SheetflipRoundTripsKeepTheDisc) {
  REQUIRE_CORPUS();
  e2e::TempDir dir;
  for (const auto& sheet : corpus_sheets()) {
    const bool is_cue = sheet.extension() == ".cue";
    const std::string middle = dir.path() + (is_cue ? "/middle.toc" : "/middle.cue");
    const std::string back = dir.path() + (is_cue ? "/back.cue" : "/back.toc");
    const auto there = e2e::run({SHEETFLIP, "-f", sheet.string(), "-f", middle});
    ASSERT_EQ(there.status, 0) << sheet << "\n" << there.err;
    const auto again = e2e::run({SHEETFLIP, "-f", middle, "-f", back});
    ASSERT_EQ(again.status, 0) << sheet << "\n" << again.err;
    const auto original = read_sheet(sheet.string());
    EXPECT_EQ(kept(*read_sheet(back), *original), kept(*original, *original)) << sheet;
  }
}

// Hand-checked against the sheets' own track starts.
TEST(Corpus, SplitmarksMatchesTrackStarts) {
  REQUIRE_CORPUS();
  const struct {
    const char* sheet;
    const char* first_lines;
  } cases[] = {
      // TOC: the start on each FILE line after the first.
      {"whipper/breeders.toc", "2:14.51\n4:17.74\n"},
      // Single-file EAC sheet: INDEX 00 where a track has one.
      {"whipper/kings-single.cue", "3:57.36\n8:03.67\n11:27.18\n"},
      // One file per track, pregaps at the end of the previous file.
      {"whipper/surferrosa.eac.currentgap.cue", "2:05.00\n"},
      {"audiotools/cdda_test.cue", ""},
  };
  for (const auto& c : cases) {
    const auto r = e2e::run({SPLITMARKS, "-f", std::string(CORPUS "/") + c.sheet});
    EXPECT_EQ(r.out.substr(0, std::string(c.first_lines).size()), c.first_lines) << c.sheet;
    EXPECT_EQ(r.status, 0);
  }
}

}  // namespace
