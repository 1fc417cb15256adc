#include "file_length.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "read_disc.hpp"
#include "temp_dir.hpp"
#include "wave.hpp"

namespace tool {
namespace {

using State = FileLength::State;
using test_support::disc_from_text;

/// A file of `bytes` that takes no room on the disk.
void write_sized(const std::string& path, std::uintmax_t bytes) {
  std::ofstream(path, std::ios::binary).flush();
  std::filesystem::resize_file(path, bytes);
}

TEST(FileLength, MeasuresEachKindOfFile) {
  test_support::TempDir dir;
  test_support::write_wave(dir.path("a.wav"), 6 * 4500 * 2352);
  write_sized(dir.path("disc.bin"), 750 * 2352);
  write_sized(dir.path("data.bin"), 10 * 2048 + 2047);
  write_sized(dir.path("xa.bin"), 7 * 2336);
  dir.file("noise.wav", "not a RIFF header");
  dir.file("noise.raw", "no header either");
  std::filesystem::create_directory(dir.path("folder.wav"));
  const struct {
    const char* sheet;
    State state;
    sheet::frames frames;
    const char* reason;
    int file = 0;  ///< which of the sheet's files
  } cases[] = {
      {"FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n", State::MEASURED, 6 * 4500, ""},
      // The sheet's type word does not make a WAVE file raw.
      {"FILE \"a.wav\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n", State::MEASURED, 6 * 4500, ""},
      {"FILE \"disc.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 00:20:00\n",
       State::MEASURED, 750, ""},
      {"FILE \"disc.bin\" MOTOROLA\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n", State::MEASURED, 750, ""},
      // A raw file counts the blocks of its first track's mode, whole ones.
      {"FILE \"data.bin\" BINARY\nTRACK 01 MODE1/2048\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 00:00:05\n",
       State::MEASURED, 10, ""},
      {"FILE \"xa.bin\" BINARY\nTRACK 01 MODE2/2336\nINDEX 01 00:00:00\n", State::MEASURED, 7, ""},
      // ... of the first track that begins in it, not the disc's first.
      {"FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nFILE \"data.bin\" BINARY\nTRACK 02 MODE1/2048\n"
       "INDEX 01 00:00:00\n",
       State::MEASURED, 10, "", 1},
      {"FILE \"gone.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n", State::MISSING, 0, "there is no such file"},
      {"FILE \"gone.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n", State::MISSING, 0, "there is no such file"},
      // What libsndfile does not read is raw only where the sheet says so.
      {"FILE \"noise.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n", State::UNREADABLE, 0,
       "libsndfile reads no audio in it"},
      {"FILE \"noise.raw\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n", State::UNREADABLE, 0,
       "libsndfile reads no audio in it"},
      {"FILE \"noise.raw\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n", State::MEASURED, 0, ""},
      {"FILE \"folder.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n", State::UNREADABLE, 0,
       "it is not a regular file"},
  };
  for (const auto& c : cases) {
    const sheet::Disc disc = disc_from_text(c.sheet);
    ASSERT_LT(c.file, static_cast<int>(disc.files.size())) << c.sheet;
    const FileLength length = file_length(disc, c.file, dir.path());
    EXPECT_EQ(length.state, c.state) << c.sheet;
    EXPECT_EQ(length.frames, c.frames) << c.sheet;
    EXPECT_EQ(length.reason, c.reason) << c.sheet;
    EXPECT_EQ(length.length().has_value(), c.state == State::MEASURED) << c.sheet;
  }
}

TEST(FileLength, FindsTheFileFromTheSheetsDirectory) {
  test_support::TempDir dir;
  std::filesystem::create_directory(dir.path("cd"));
  write_sized(dir.path("cd/disc.bin"), 750 * 2352);
  const sheet::Disc disc = disc_from_text("FILE \"cd/disc.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
                                         "FILE \"disc.bin\" BINARY\nTRACK 02 AUDIO\nINDEX 01 00:00:00\n");
  EXPECT_EQ(file_length(disc, 0, dir.path()).length(), 750);
  EXPECT_EQ(file_length(disc, 1, dir.path()).state, State::MISSING);
  EXPECT_EQ(file_length(disc, 1, dir.path("cd")).length(), 750);
}

}  // namespace
}  // namespace tool
