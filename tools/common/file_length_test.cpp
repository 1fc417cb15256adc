#include "file_length.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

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

TEST(FileLength, SaysWhyThereIsNoLength) {
  const struct {
    FileLength measure;
    const char* words;
  } cases[] = {
      {FileLength{4500}, ""},
      {FileLength{}, "is missing"},
      {FileLength{State::MISSING, 0, "there is no such file"}, "is missing"},
      {FileLength{State::UNREADABLE, 0, "libsndfile reads no audio in it"}, "cannot be read: libsndfile reads no audio in it"},
      {FileLength{State::UNREADABLE, 0, ""}, "cannot be read"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.measure.unknown_words(), c.words) << c.words;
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

// How each file decodes, as -F bytes counts it: libsndfile's rate,
// channels and sample width of files sox made, CD audio for a raw audio
// file, and no width where a coding has none or a file is data.
TEST(FileLength, GivesHowTheAudioDecodes) {
  if (std::system("command -v sox >/dev/null 2>&1") != 0) GTEST_SKIP() << "sox is not installed";
  test_support::TempDir dir;
  write_sized(dir.path("audio.bin"), 750 * 2352);
  write_sized(dir.path("data.bin"), 750 * 2048);
  const struct {
    const char* name;
    const char* sox;  ///< how sox makes it from nothing, with "FILE" for its path; none for a file made above
    int rate, channels, sample_bytes;
    sheet::frames frames;
    const char* mode = "AUDIO";
  } cases[] = {
      {"d48.wav", "-r 48000 -n -b 16 -c 2 FILE synth 960000s sine 440", 48000, 2, 2, 1500},
      {"d96.flac", "-r 96000 -n -b 24 -c 2 FILE synth 96000s sine 440", 96000, 2, 3, 75},
      {"d22.wav", "-r 22050 -n -b 8 -c 1 FILE synth 22050s sine 440", 22050, 1, 1, 75},
      {"d32.wav", "-r 32000 -n -b 32 -c 6 FILE synth 32000s sine 440", 32000, 6, 4, 75},
      {"float.wav", "-r 44100 -n -e floating-point -b 32 -c 2 FILE synth 44100s sine 440", 44100, 2, 4, 75},
      {"double.wav", "-r 44100 -n -e floating-point -b 64 -c 1 FILE synth 44100s sine 440", 44100, 1, 8, 75},
      {"vorbis.ogg", "-r 44100 -n -c 2 FILE synth 44100s sine 440", 44100, 2, 0, 75},
      {"audio.bin", nullptr, 44100, 2, 2, 750},
      {"data.bin", nullptr, 0, 0, 0, 750, "MODE1/2048"},
  };
  for (const auto& c : cases) {
    if (c.sox != nullptr) {
      std::string args = c.sox;
      args.replace(args.find("FILE"), 4, dir.path(c.name));
      ASSERT_EQ(std::system(("sox -q " + args + " 2>/dev/null").c_str()), 0) << c.name;
    }
    const std::string type = c.sox != nullptr ? "WAVE" : "BINARY";
    const sheet::Disc disc =
        disc_from_text("FILE \"" + std::string(c.name) + "\" " + type + "\nTRACK 01 " + c.mode + "\nINDEX 01 00:00:00\n");
    const FileLength length = file_length(disc, 0, dir.path());
    ASSERT_EQ(length.state, State::MEASURED) << c.name << ": " << length.reason;
    EXPECT_EQ(length.frames, c.frames) << c.name;
    EXPECT_EQ(length.rate, c.rate) << c.name;
    EXPECT_EQ(length.channels, c.channels) << c.name;
    EXPECT_EQ(length.sample_bytes, c.sample_bytes) << c.name;
    // A second's bytes, and a frame's where it is no whole count of samples
    // (at 32,000 Hz, 426 2/3): the whole samples before it.
    if (c.sample_bytes == 0) {
      EXPECT_EQ(length.byte_offset(75), std::nullopt) << c.name;
      continue;
    }
    const std::int64_t sample = std::int64_t{c.channels} * c.sample_bytes;
    EXPECT_EQ(length.byte_offset(0), 0) << c.name;
    EXPECT_EQ(length.byte_offset(75), c.rate * sample) << c.name;
    EXPECT_EQ(length.byte_offset(1), c.rate / 75 * sample) << c.name;
    EXPECT_EQ(length.byte_offset(4500 * 90), std::int64_t{c.rate} * 5400 * sample) << c.name;
  }
  // What was not measured has no byte offset.
  const sheet::Disc gone = disc_from_text("FILE \"gone.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n");
  EXPECT_EQ(file_length(gone, 0, dir.path()).byte_offset(0), std::nullopt);
}

// The measure of one audio file by its path: the sample count exact where
// the container holds it (libsndfile's WAVE and FLAC, TagLib's WavPack),
// to the millisecond for MP3, and an error for what holds no audio.
TEST(FileLength, MeasuresAnAudioFileInSamples) {
  for (const char* tool : {"sox", "wavpack", "ffmpeg"}) {
    if (std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) != 0) {
      GTEST_SKIP() << tool << " is not installed";
    }
  }
  test_support::TempDir dir;
  // sox counts synth's samples at the input's rate: -r before -n.
  const auto sox = [&](const std::string& name, int rate, long samples) {
    return "sox -q -r " + std::to_string(rate) + " -c 2 -n -b 16 " + dir.path(name) + " synth " +
           std::to_string(samples) + "s sine 440 vol 0.5";
  };
  ASSERT_EQ(std::system(sox("a44.wav", 44100, 44101).c_str()), 0);
  ASSERT_EQ(std::system(sox("a48.wav", 48000, 48001).c_str()), 0);
  ASSERT_EQ(std::system(sox("a48.flac", 48000, 48001).c_str()), 0);
  ASSERT_EQ(std::system(("wavpack -q -y " + dir.path("a44.wav") + " -o " + dir.path("a44.wv")).c_str()), 0);
  ASSERT_EQ(std::system(("ffmpeg -loglevel error -f lavfi -i sine=f=440:d=2 " + dir.path("a.mp3")).c_str()), 0);
  dir.file("noise.wv", "wvpk and nothing after it");
  const struct {
    const char* name;
    State state;
    std::int64_t samples;
    int rate;
    sheet::frames frames;
    bool exact = true;
  } cases[] = {
      {"a44.wav", State::MEASURED, 44101, 44100, 75},
      {"a48.wav", State::MEASURED, 48001, 48000, 75},
      {"a48.flac", State::MEASURED, 48001, 48000, 75},
      {"a44.wv", State::MEASURED, 44101, 44100, 75},
      // 2 s at 44,100 Hz in whole MP3 frames of 1,152 samples, the
      // encoder's delay with them (78 frames, 2.037551 s, as ffprobe's
      // duration): TagLib's 2,038 ms, 89,876 samples to the nearest.
      {"a.mp3", State::MEASURED, 89876, 44100, 152, false},
      {"noise.wv", State::UNREADABLE, -1, 0, 0},
      {"gone.wv", State::MISSING, -1, 0, 0},
  };
  for (const auto& c : cases) {
    const FileLength length = audio_length(dir.path(c.name));
    EXPECT_EQ(length.state, c.state) << c.name << ": " << length.reason;
    EXPECT_EQ(length.samples, c.samples) << c.name;
    EXPECT_EQ(length.rate, c.rate) << c.name;
    EXPECT_EQ(length.frames, c.frames) << c.name;
    if (c.state == State::MEASURED) {
      EXPECT_EQ(length.exact, c.exact) << c.name;
    }
  }
}

}  // namespace
}  // namespace tool
