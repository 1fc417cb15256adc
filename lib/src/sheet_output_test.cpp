/*
 * Writes a one-track disc through sheet_write into a temporary directory, then compares the bytes
 * on disk or the printed failure. The fixture's `write` gives "" for success, so one comparison
 * checks both that a write worked and why it did not. A SheetFile holds only a pointer to its
 * name, so each test keeps the path in a named string that outlives the sheet.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "sheet/sheet_output.hpp"
#include "temp_dir.hpp"
#include "test_support.hpp"

namespace sheet {
namespace {

namespace fs = std::filesystem;

class SheetOutput : public testing::Test {
 protected:
  // A single time becomes a lone INDEX 01, so the expected CUE text has no INDEX 00.
  void SetUp() override { test::add_track(*disc_, {0}, "a.wav"); }

  std::string path(const std::string& name) const { return dir_.path(name); }
  std::string content(const std::string& name) const { return test_support::slurp(path(name)); }

  /// Writes; gives the failure, "" when written.
  std::string write(SheetFile& sheet) { return test::failure_text(sheet_write(*disc_, sheet)); }

  test_support::TempDir dir_;
  std::unique_ptr<Disc> disc_ = std::make_unique<Disc>();
};

TEST_F(SheetOutput, FormatFromSuffixOrGiven) {
  // The capitals show that the suffix matches in either case; the format found is stored back in
  // the sheet.
  const std::string upper = path("out.CUE");
  SheetFile cue{upper.c_str(), FORMAT_UNKNOWN, {}};
  EXPECT_EQ(write(cue), "");
  EXPECT_EQ(cue.format, FORMAT_CUE);
  EXPECT_EQ(content("out.CUE"), "FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n");

  // A given sheet format wins over the suffix: TOC text lands in a .cue file.
  const std::string named_cue = path("toc.cue");
  SheetFile toc{named_cue.c_str(), FORMAT_TOC, {}};
  EXPECT_EQ(write(toc), "");
  EXPECT_EQ(content("toc.cue"), "CD_DA\n\nTRACK AUDIO\nFILE \"a.wav\" 00:00:00 00:00:00\n");
}

TEST_F(SheetOutput, ExistingFileIsEmptiedFirst) {
  // The old 1000 bytes are longer than the new sheet, so any left over would show in the
  // comparison.
  std::ofstream(path("old.toc")) << std::string(1000, 'x');
  const std::string name = path("old.toc");
  SheetFile sheet{name.c_str(), FORMAT_UNKNOWN, {}};
  EXPECT_EQ(write(sheet), "");
  EXPECT_EQ(content("old.toc"), "CD_DA\n\nTRACK AUDIO\nFILE \"a.wav\" 00:00:00 00:00:00\n");
}

TEST_F(SheetOutput, ReplacesWholeKeepingModeAndLinks) {
  const std::string name = path("kept.cue");
  std::ofstream(name) << "old";
  fs::permissions(name, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink(name, path("link.cue"));
  const std::string link = path("link.cue");
  SheetFile through_link{link.c_str(), FORMAT_UNKNOWN, {}};
  EXPECT_EQ(write(through_link), "");
  EXPECT_TRUE(fs::is_symlink(link));  // the file it names is replaced, not the link
  EXPECT_EQ(content("kept.cue"), "FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n");
  EXPECT_EQ(fs::status(name).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 2);
}

TEST_F(SheetOutput, BomBeforeACueSheetOnly) {
  const std::string cue = path("m.cue"), toc = path("m.toc");
  SheetFile c{cue.c_str(), FORMAT_UNKNOWN, {}}, t{toc.c_str(), FORMAT_UNKNOWN, {}};
  WriteOptions bom;
  bom.bom = true;
  EXPECT_EQ(test::failure_text(sheet_write(*disc_, c, bom)), "");
  EXPECT_EQ(test::failure_text(sheet_write(*disc_, t, bom)), "");
  // The literal is split because \xBF would otherwise take the F of FILE as another hex digit.
  // Three mark bytes and five characters make the 8.
  EXPECT_EQ(content("m.cue").substr(0, 8), "\xEF\xBB\xBF" "FILE ");
  EXPECT_EQ(content("m.toc").substr(0, 5), "CD_DA");
}

TEST_F(SheetOutput, Failures) {
  const std::string bare = path("out");
  SheetFile no_suffix{bare.c_str(), FORMAT_UNKNOWN, {}};
  EXPECT_EQ(write(no_suffix), "error: ambiguous file: " + bare + "\n");
  // The format is settled before anything is put in place, so no empty file appears.
  EXPECT_FALSE(fs::exists(bare));

  // Standard output has no suffix to go by, so it needs a given format.
  SheetFile dash{"-", FORMAT_UNKNOWN, {}};
  EXPECT_EQ(write(dash), "error: ambiguous file: -\n");

  const std::string nowhere = path("no/such/dir/a.cue");
  SheetFile missing_dir{nowhere.c_str(), FORMAT_UNKNOWN, {}};
  EXPECT_EQ(write(missing_dir), "error: unable to open file for writing: " + nowhere + ": No such file or directory\n");

  // This device opens but refuses each write for lack of space, which reaches the failure after
  // opening; its name has no suffix, hence the given TOC.
  SheetFile full{"/dev/full", FORMAT_TOC, {}};
  EXPECT_EQ(write(full), "error: unable to write file: /dev/full: No space left on device\n");
}

}  // namespace
}  // namespace sheet
