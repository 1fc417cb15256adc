#include <gtest/gtest.h>

#include <filesystem>

#include "test_audio.hpp"

namespace {

using audio_test::have_program;

struct Made {
  const char* name;
  audio::Shape shape;
  uint64_t frames;
  audio::Codec codec;
};

// WAV, Wave64 and AIFF of every width libsndfile reads as integers, at odd lengths
// (no whole number of CD frames or of any block): the frames, the shape
// and every value as sox decodes them.
TEST(SndfileReader, ReadsWhatSoxWrote) {
  if (!have_program("sox")) GTEST_SKIP() << "sox makes the images";
  audio_test::TempDir dir;
  const Made cases[] = {
      {"cd.wav", {44100, 2, 16}, 44101, audio::Codec::WAV},
      {"hi.wav", {44100, 2, 24}, 30011, audio::Codec::WAV},
      {"dat.wav", {48000, 2, 16}, 48007, audio::Codec::WAV},
      {"mono.wav", {44100, 1, 16}, 9999, audio::Codec::WAV},
      {"u8.wav", {44100, 2, 8}, 7777, audio::Codec::WAV},
      {"s32.wav", {96000, 2, 32}, 5003, audio::Codec::WAV},
      {"six.wav", {48000, 6, 24}, 1001, audio::Codec::WAV},
      {"cd.w64", {44100, 2, 16}, 44101, audio::Codec::WAV},
      {"cd.aiff", {44100, 2, 16}, 44101, audio::Codec::AIFF},
      {"s24.aiff", {44100, 2, 24}, 3001, audio::Codec::AIFF},
      {"s8.aiff", {22050, 1, 8}, 2001, audio::Codec::AIFF},
  };
  for (const Made& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.path(c.name);
    audio_test::sox_make(path, c.shape, c.frames);
    auto reader = audio_test::open(path);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->codec(), c.codec);
    EXPECT_EQ(reader->shape(), c.shape);
    EXPECT_EQ(reader->frames(), c.frames);
    // Calls of a size that divides nothing, so that the last is short.
    const auto samples = audio_test::read_all(*reader, 1000);
    EXPECT_EQ(samples.size(), c.frames * c.shape.channels);
    EXPECT_TRUE(samples == audio_test::sox_samples(path, c.shape.bits));
    std::string error;
    int32_t more[16];
    EXPECT_EQ(reader->read(more, 1, error), 0) << "past the end";
  }
}

// A WAV file cut short of the length its header gives: libsndfile takes
// the frames that are there as its length, and the reader gives those.
TEST(SndfileReader, TruncatedWavIsTheFramesItHolds) {
  if (!have_program("sox")) GTEST_SKIP() << "sox makes the images";
  audio_test::TempDir dir;
  const std::string path = dir.path("short.wav");
  audio_test::sox_make(path, {44100, 2, 16}, 1000);
  const auto whole = audio_test::sox_samples(path, 16);
  std::filesystem::resize_file(path, std::filesystem::file_size(path) - 4 * 100 - 2);
  auto reader = audio_test::open(path);
  ASSERT_TRUE(reader);
  EXPECT_EQ(reader->frames(), 899u);
  const auto samples = audio_test::read_all(*reader);
  EXPECT_TRUE(samples == std::vector<int32_t>(whole.begin(), whole.begin() + 899 * 2));
}

// RIFF INFO as FFmpeg writes it, read as the Vorbis comments' names (but
// its track number, which FFmpeg writes as IPRT and libsndfile reads only
// as ITRK).
TEST(SndfileReader, ReadsRiffInfoTags) {
  if (!have_program("sox") || !have_program("ffmpeg")) GTEST_SKIP() << "sox and ffmpeg make the images";
  audio_test::TempDir dir;
  audio_test::sox_make(dir.path("a.wav"), {44100, 2, 16}, 441);
  const auto r = audio_test::peer({"ffmpeg", "-v", "error", "-i", dir.path("a.wav"), "-c", "copy", "-metadata",
                                   "title=Ünder", "-metadata", "artist=The Band", "-metadata", "album=Disc",
                                   "-metadata", "genre=Rock", "-metadata", "date=1999",
                                   dir.path("tagged.wav")});
  ASSERT_EQ(r.status, 0) << r.err;
  auto reader = audio_test::open(dir.path("tagged.wav"));
  ASSERT_TRUE(reader);
  const std::vector<audio::Tag> expected = {{"TITLE", "Ünder"}, {"ARTIST", "The Band"}, {"ALBUM", "Disc"},
                                            {"DATE", "1999"},      {"GENRE", "Rock"}};
  const auto tags = reader->metadata().tags;
  for (const auto& t : expected) {
    EXPECT_NE(std::find(tags.begin(), tags.end(), t), tags.end()) << t.name << "=" << t.value;
  }
  EXPECT_TRUE(reader->metadata().pictures.empty());
}

}  // namespace
