// What every writer promises alike: the faults of a write come back as
// errors, with the system's words for a full disk, and nothing crashes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "test_audio.hpp"

namespace {

const audio::Codec WRITABLE[] = {audio::Codec::WAV, audio::Codec::FLAC, audio::Codec::WAVPACK};

TEST(Writers, FullDiskSaysNoSpace) {
  for (audio::Codec codec : WRITABLE) {
    SCOPED_TRACE(audio::codec_word(codec));
    // Enough audio that every writer has written some before it finishes.
    std::vector<int32_t> samples(2 * 200000);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int32_t>(i % 2001) - 1000;
    EXPECT_EQ(audio_test::write_piece("/dev/full", codec, {44100, 2, 16}, samples, {}, 44100),
              "No space left on device");
  }
}

TEST(Writers, RefuseSamplesOutOfTheShapesRange) {
  audio_test::TempDir dir;
  struct Case {
    unsigned bits;
    int32_t value;
  };
  for (audio::Codec codec : WRITABLE) {
    for (const Case& c : {Case{16, 32768}, Case{16, -32769}, Case{8, 128}, Case{24, 1 << 23}}) {
      SCOPED_TRACE(std::string(audio::codec_word(codec)) + " " + std::to_string(c.bits));
      std::vector<int32_t> samples(200, 1);
      samples[151] = c.value;
      EXPECT_EQ(audio_test::write_piece(dir.path("piece"), codec, {44100, 2, c.bits}, samples),
                "the sample value " + std::to_string(c.value) + " is out of the range of " + std::to_string(c.bits) +
                    " bits (" + std::to_string(-(1 << (c.bits - 1))) + " to " + std::to_string((1 << (c.bits - 1)) - 1) +
                    ")");
    }
  }
}

TEST(Writers, RefuseWhatTheyCannotWrite) {
  struct Case {
    audio::Codec codec;
    audio::Shape shape;
    int level;
    std::string said;
  };
  const Case cases[] = {
      {audio::Codec::WAV, {44100, 2, 20}, 5, "20-bit samples would read back as 24 bits"},
      {audio::Codec::WAV, {44100, 2, 16}, 9, "compression level 9 is not one of 0 to 8"},
      {audio::Codec::WAV, {44100, 0, 16}, 5, "0 channels of 16 bits"},
      {audio::Codec::WAV, {44100, 2, 33}, 5, "2 channels of 33 bits"},
      {audio::Codec::FLAC, {44100, 9, 16}, 5, "libFLAC cannot write this stream"},
      {audio::Codec::WAVPACK, {44100, 2, 16}, -1, "compression level -1 is not one of 0 to 8"},
      {audio::Codec::AIFF, {44100, 2, 16}, 5, "pieces are not written as aiff"},
      {audio::Codec::RAW_LITTLE, {44100, 2, 16}, 5, "pieces are not written as binary"},
  };
  audio_test::TempDir dir;
  for (const Case& c : cases) {
    const int fd = open(dir.path("piece").c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    std::string error;
    audio::WriteSettings settings;
    settings.level = c.level;
    EXPECT_FALSE(audio::open_writer(fd, c.codec, c.shape, settings, error));
    EXPECT_NE(error.find(c.said), std::string::npos) << error;
    close(fd);
  }
}

TEST(Codecs, WordsAndSuffixes) {
  EXPECT_EQ(audio::codec_of_word("flac"), audio::Codec::FLAC);
  EXPECT_EQ(audio::codec_of_word("wavpack"), audio::Codec::WAVPACK);
  EXPECT_EQ(audio::codec_of_word("wav"), audio::Codec::WAV);
  // Only what pieces are written in.
  EXPECT_EQ(audio::codec_of_word("aiff"), std::nullopt);
  EXPECT_EQ(audio::codec_of_word("FLAC"), std::nullopt);
  for (audio::Codec codec : {audio::Codec::WAV, audio::Codec::FLAC, audio::Codec::WAVPACK}) {
    EXPECT_TRUE(audio::codec_writable(codec));
    EXPECT_EQ(audio::codec_of_word(audio::codec_word(codec)), codec);
  }
  EXPECT_STREQ(audio::codec_suffix(audio::Codec::WAVPACK), ".wv");
}

}  // namespace
