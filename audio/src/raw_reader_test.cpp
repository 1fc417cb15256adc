/*
 * Checks the reader of headerless CD data through the library's own way of opening a file, with
 * the container named by the caller since the bytes cannot tell it. One test compares both byte
 * orders with a WAV image through sox and is skipped without it. The others write a few bytes
 * themselves, so that the expected values and error texts can be worked out by hand.
 */
#include <gtest/gtest.h>

#include "test_audio.hpp"

namespace {

using audio_test::have_program;

// Raw CD data in either byte order, as sox writes it from a WAV image:
// the same values as the image.
TEST(RawReader, ReadsBothByteOrders) {
  if (!have_program("sox")) GTEST_SKIP() << "sox makes the images";
  audio_test::TempDir dir;
  const std::string wav = dir.path("a.wav");
  audio_test::sox_make(wav, {44100, 2, 16}, 5880 + 3);
  // The expected values come from the WAV by way of sox, not from the reader under test.
  const auto expected = audio_test::sox_samples(wav, 16);
  struct Case {
    const char* name;
    const char* order;
    audio::Container container;
    audio::Codec codec;
  };
  for (const Case& c : {Case{"a.bin", "-L", audio::Container::RAW_LITTLE, audio::Codec::RAW_LITTLE},
                        Case{"a.raw", "-B", audio::Container::RAW_BIG, audio::Codec::RAW_BIG}}) {
    SCOPED_TRACE(c.name);
    const auto r = audio_test::peer({"sox", wav, "-t", "raw", "-e", "signed", "-b", "16", c.order, dir.path(c.name)});
    ASSERT_EQ(r.status, 0) << r.err;
    auto reader = audio_test::open(dir.path(c.name), c.container);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->codec(), c.codec);
    EXPECT_EQ(reader->shape(), (audio::Shape{44100, 2, 16}));
    EXPECT_EQ(reader->frames(), 5883u);
    EXPECT_TRUE(audio_test::read_all(*reader, 999) == expected);
    EXPECT_TRUE(reader->metadata().tags.empty());
  }
}

// Whatever the bytes, raw data is taken as raw: a WAV file named BINARY
// by its sheet gives its header as samples too.
TEST(RawReader, TakesEveryByteAsSamples) {
  audio_test::TempDir dir;
  // The length is given because the data holds a zero byte, at which a plain C string would end
  // after "RIFF".
  const std::string path = dir.file("a.bin", std::string("RIFF\x00\x80\xff\x7f", 8));
  auto reader = audio_test::open(path, audio::Container::RAW_LITTLE);
  ASSERT_TRUE(reader);
  EXPECT_EQ(reader->frames(), 2u);
  // 'R' is 0x52 and 'I' 0x49, so the low byte first gives 0x4952. The last two pairs, 00 80 and ff
  // 7f, are the lowest and highest 16-bit values.
  EXPECT_EQ(audio_test::read_all(*reader), (std::vector<int32_t>{0x4952, 0x4646, -32768, 32767}));
  auto big = audio_test::open(path, audio::Container::RAW_BIG);
  ASSERT_TRUE(big);
  // The same bytes with the high one first: 00 80 is now 128, and ff 7f is 0xff7f, or -129.
  EXPECT_EQ(audio_test::read_all(*big), (std::vector<int32_t>{0x5249, 0x4646, 0x0080, -129}));
}

TEST(RawReader, RefusesASizeOfNoWholeFrames) {
  audio_test::TempDir dir;
  // The sizes leave 1, 2, 2 and 3 bytes over, each remainder a 4-byte frame can have, both below
  // one frame and after 588 whole ones.
  for (std::size_t size : {1, 2, 4 * 588 + 2, 4 * 588 + 3}) {
    std::string error;
    EXPECT_FALSE(audio::open_reader(dir.file("odd.bin", std::string(size, '\1')), audio::Container::RAW_BIG, error));
    EXPECT_NE(error.find(std::to_string(size) + " bytes are no whole number of sample frames"), std::string::npos)
        << error;
    EXPECT_NE(error.find(std::to_string(size % 4) + " bytes are left over"), std::string::npos) << error;
  }
  // Zero bytes are a whole number of frames, so an empty file is no error but a stream of length
  // 0.
  auto empty = audio_test::open(dir.file("empty.bin", ""), audio::Container::RAW_LITTLE);
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->frames(), 0u);
  EXPECT_TRUE(audio_test::read_all(*empty).empty());
}

}  // namespace
