#include <gtest/gtest.h>

#include "test_audio.hpp"

namespace {

using audio_test::have_program;
using audio_test::peer;

constexpr uint64_t BLOCK = 4608;
/// Five whole blocks of the encoders and a short one.
constexpr uint64_t FRAMES = 5 * BLOCK + 77;

struct Image {
  const char* name;
  audio::Shape shape;
  /// The program that makes it from sox's WAV (none: sox makes it), and
  /// its options.
  std::vector<std::string> encoder;
  audio::Container container = audio::Container::SELF_DESCRIBED;
};

// In every codec a reader reads: a seek to a frame, then reads, give the
// frames a read from the start gives from there on; at the start, in a
// block, at a block's first frame and the frame before it (the encoders
// are given blocks of 4608), at the last frame and at the end; after a
// read of part of the file, and after a read to its end (where FLAC has
// checked its MD5).
TEST(ReaderSeek, GivesWhatAReadFromTheStartGives) {
  if (!have_program("sox") || !have_program("flac") || !have_program("wavpack")) {
    GTEST_SKIP() << "sox, flac and wavpack make the images";
  }
  audio_test::TempDir dir;
  const std::string block = "--blocksize=" + std::to_string(BLOCK);
  const Image images[] = {
      {"cd.wav", {44100, 2, 16}, {}},
      {"u8.wav", {22050, 1, 8}, {}},
      {"s24.aiff", {48000, 2, 24}, {}},
      {"cd.bin", {44100, 2, 16}, {}, audio::Container::RAW_LITTLE},
      {"cd.flac", {44100, 2, 16}, {"flac", "-s", block}},
      {"hi.flac", {96000, 2, 24}, {"flac", "-s", "-8", block}},
      {"cd.oga", {44100, 2, 16}, {"flac", "-s", "--ogg", block}},
      {"cd.wv", {44100, 2, 16}, {"wavpack", "-q", block}},
      {"hi.wv", {96000, 2, 24}, {"wavpack", "-q", "-hh", block}},
      // A hybrid file read with its correction file beside it.
      {"hybrid.wv", {44100, 2, 16}, {"wavpack", "-q", "-b3", "-c", block}},
  };
  const uint64_t positions[] = {0, 1, 2 * BLOCK + 1001, BLOCK, BLOCK - 1, FRAMES - 1, FRAMES};
  for (const Image& image : images) {
    SCOPED_TRACE(image.name);
    const std::string path = dir.path(image.name);
    if (image.encoder.empty()) {
      const bool raw = image.container != audio::Container::SELF_DESCRIBED;
      audio_test::sox_make(path, image.shape, FRAMES,
                           raw ? std::vector<std::string>{"-t", "raw", "-e", "signed", "-L"} : std::vector<std::string>{});
    } else {
      const std::string wav = path + ".wav";
      audio_test::sox_make(wav, image.shape, FRAMES);
      std::vector<std::string> argv = image.encoder;
      argv.insert(argv.end(), {"-o", path, wav});
      const auto r = peer(argv);
      ASSERT_EQ(r.status, 0) << r.err;
    }
    auto whole = audio_test::open(path, image.container);
    ASSERT_TRUE(whole);
    const std::vector<int32_t> expected = audio_test::read_all(*whole);
    const unsigned channels = image.shape.channels;
    ASSERT_EQ(expected.size(), FRAMES * channels);
    for (const uint64_t at : positions) {
      SCOPED_TRACE(at);
      const std::vector<int32_t> rest(expected.begin() + static_cast<std::ptrdiff_t>(at * channels), expected.end());
      std::string error;
      // From the start, and after a read of part of the file.
      for (const uint64_t before : {uint64_t{0}, uint64_t{3333}}) {
        auto reader = audio_test::open(path, image.container);
        ASSERT_TRUE(reader);
        std::vector<int32_t> buffer(before * channels);
        if (before != 0) {
          ASSERT_EQ(reader->read(buffer.data(), before, error), static_cast<int64_t>(before)) << error;
        }
        ASSERT_TRUE(reader->seek(at, error)) << error;
        EXPECT_TRUE(audio_test::read_all(*reader, 1000) == rest) << "after " << before;
        // Back again once it has read to its end.
        ASSERT_TRUE(reader->seek(at, error)) << error;
        EXPECT_TRUE(audio_test::read_all(*reader, 777) == rest) << "again, after " << before;
      }
    }
    // Past the end is no frame; the error says which.
    std::string error;
    auto reader = audio_test::open(path, image.container);
    ASSERT_TRUE(reader);
    EXPECT_FALSE(reader->seek(FRAMES + 1, error));
    EXPECT_NE(error.find("past its end"), std::string::npos) << error;
  }
}

}  // namespace
