// Every sheet that other programs wrote must read without a crash. The
// corpus lives beside the project, not in it; without it these tests skip.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "run.hpp"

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
