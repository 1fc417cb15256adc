/*
 * Checks the directory, coding and path rules of the file lookup. The first two tests work on
 * strings and entries alone; the last builds a temporary directory, since the backslash rule
 * depends on which files exist. It tries that rule on single names, then on a whole disc made from
 * the same table.
 */
#include "sheet/files.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "temp_dir.hpp"

namespace sheet {
namespace {

TEST(Files, SheetDirectory) {
  EXPECT_EQ(sheet_directory("-"), ".");
  EXPECT_EQ(sheet_directory("a.cue"), ".");
  EXPECT_EQ(sheet_directory("/a.cue"), "/");
  EXPECT_EQ(sheet_directory("rips/x/a.cue"), "rips/x");
}

TEST(Files, AudioKindBySuffixThenTypeWord) {
  const struct {
    const char* name;
    const char* type;
    bool swap;
    AudioCoding coding;
    const char* format;
  } cases[] = {
      {"a.wav", "WAVE", false, AudioCoding::WAVE, ""},
      {"a.WAV", "MP3", false, AudioCoding::WAVE, ""},  // the suffix a disc writer goes by
      {"album.flac", "WAVE", false, AudioCoding::ENCODED, "FLAC"},
      {"album.Ape", "WAVE", false, AudioCoding::ENCODED, "APE"},
      {"a.wv", "WAVE", false, AudioCoding::ENCODED, "WavPack"},
      {"a.m4a", "WAVE", false, AudioCoding::ENCODED, "M4A"},
      {"a.opus", "WAVE", false, AudioCoding::ENCODED, "Opus"},
      {"track", "MP3", false, AudioCoding::ENCODED, "MP3"},
      {"track", "FLAC", false, AudioCoding::ENCODED, "FLAC"},
      {"a.bin", "BINARY", false, AudioCoding::RAW_LITTLE, ""},
      {"a.bin", "MOTOROLA", false, AudioCoding::RAW_BIG, ""},
      {"a.bin", "FILE", false, AudioCoding::RAW_BIG, ""},
      {"a.cdr", "AUDIOFILE", true, AudioCoding::RAW_LITTLE, ""},
      {"disc image", "WAVE", false, AudioCoding::WAVE, ""},
  };
  for (const auto& c : cases) {
    FileEntry f{c.name, c.type, 1};
    // The initializer leaves swap out, so it is set here. Only the AUDIOFILE row turns it on,
    // which makes its result RAW_LITTLE where FILE without it gives RAW_BIG.
    f.swap = c.swap;
    const AudioKind kind = audio_kind(f);
    EXPECT_EQ(kind.coding, c.coding) << c.name << " " << c.type;
    EXPECT_EQ(kind.format, c.format) << c.name << " " << c.type;
  }
}

TEST(Files, BackslashesAreFoldersWhereOnlyThatFindsTheFile) {
  test_support::TempDir dir;
  std::filesystem::create_directories(dir.path("CD1"));
  // Empty files are enough, as the lookup tests for existence and does not open them.
  dir.file("CD1/01 Intro.wav", "");
  dir.file("odd\\name.wav", "");  // a backslash that is part of a name
  const struct {
    const char* name;
    const char* path;  // under the directory
    bool slashed;
  } cases[] = {
      {"CD1\\01 Intro.wav", "CD1/01 Intro.wav", true},
      {"odd\\name.wav", "odd\\name.wav", false},
      {"CD2\\gone.wav", "CD2\\gone.wav", false},
      {"CD1/01 Intro.wav", "CD1/01 Intro.wav", false},
  };
  for (const auto& c : cases) {
    // Starts as the opposite of the expected value, so a call that left the flag unwritten would
    // fail.
    bool slashed = !c.slashed;
    EXPECT_EQ(sheet_file_path(dir.path(), c.name, &slashed), dir.path(c.path)) << c.name;
    EXPECT_EQ(slashed, c.slashed) << c.name;
  }
  Disc disc;
  for (const auto& c : cases) disc.files.push_back(FileEntry{c.name, "WAVE", 1});
  const auto renamed = disc_slash_names(disc, dir.path());
  // Of the four names only the first changes: the second exists as written, the third exists in
  // neither form and the fourth has no backslash.
  ASSERT_EQ(renamed.size(), 1u);
  EXPECT_EQ(renamed[0], (Renamed{"CD1\\01 Intro.wav", "CD1/01 Intro.wav"}));
  EXPECT_EQ(disc.files[0].name, "CD1/01 Intro.wav");
  EXPECT_EQ(disc.files[1].name, "odd\\name.wav");
}

}  // namespace
}  // namespace sheet
