#include <gtest/gtest.h>

#include <filesystem>

#include "test_audio.hpp"

namespace {

using audio_test::have_program;
using audio_test::peer;

/// The samples of a FLAC file as the flac program decodes them.
std::vector<int32_t> flac_samples(const std::string& path, unsigned bits) {
  const auto r = peer({"flac", "-d", "-s", "-c", "--force-raw-format", "--endian=little", "--sign=signed", path});
  EXPECT_EQ(r.status, 0) << r.err;
  return audio_test::raw_values(r.out, (bits + 7) / 8, bits);
}

class FlacReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!have_program("sox") || !have_program("flac")) GTEST_SKIP() << "sox and flac make the images";
  }
  /// A FLAC image of `frames` frames of the shape, encoded by flac with
  /// `options`.
  std::string make(const std::string& name, const audio::Shape& shape, uint64_t frames,
                   std::vector<std::string> options = {}) {
    const std::string wav = dir.path(name + ".wav"), flac = dir.path(name);
    audio_test::sox_make(wav, shape, frames);
    std::vector<std::string> argv{"flac", "-s", "-f", "-o", flac};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back(wav);
    const auto r = peer(argv);
    EXPECT_EQ(r.status, 0) << r.err;
    return flac;
  }
  audio_test::TempDir dir;
};

// Every width flac writes, Ogg FLAC, and FLAC behind an ID3v2 tag: the
// length and shape STREAMINFO gives and the values flac decodes.
TEST_F(FlacReaderTest, ReadsWhatFlacDecodes) {
  struct Case {
    const char* name;
    audio::Shape shape;
    uint64_t frames;
    std::vector<std::string> options;
    audio::Codec codec;
  };
  const Case cases[] = {
      {"cd.flac", {44100, 2, 16}, 44101, {}, audio::Codec::FLAC},
      {"hi.flac", {96000, 2, 24}, 30011, {"-8"}, audio::Codec::FLAC},
      {"mono8.flac", {22050, 1, 8}, 7777, {"-0"}, audio::Codec::FLAC},
      {"s32.flac", {48000, 2, 32}, 5003, {}, audio::Codec::FLAC},
      {"six.flac", {48000, 6, 24}, 1001, {}, audio::Codec::FLAC},
      {"cd.oga", {44100, 2, 16}, 20000, {"--ogg"}, audio::Codec::OGG},
      // Blocks of 4608 and a short last one, read in calls of other sizes.
      {"blocks.flac", {44100, 2, 16}, 4608 * 3 + 1, {"--blocksize=4608"}, audio::Codec::FLAC},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = make(c.name, c.shape, c.frames, c.options);
    for (uint64_t chunk : {1, 1000, 100000}) {
      auto reader = audio_test::open(path);
      ASSERT_TRUE(reader);
      EXPECT_EQ(reader->codec(), c.codec);
      EXPECT_EQ(reader->shape(), c.shape);
      EXPECT_EQ(reader->frames(), c.frames);
      EXPECT_TRUE(audio_test::read_all(*reader, chunk) == flac_samples(path, c.shape.bits)) << chunk;
    }
  }
  // An ID3v2 tag of 20 bytes before the stream, as some taggers leave one.
  const std::string plain = make("id3.flac", {44100, 2, 16}, 1234);
  const std::string tagged = dir.file("tagged.flac", std::string("ID3\x04\0\0\0\0\0\x0a", 10) + std::string(10, '\0') +
                                                          test_support::slurp(plain));
  auto reader = audio_test::open(tagged);
  ASSERT_TRUE(reader);
  EXPECT_EQ(reader->frames(), 1234u);
  EXPECT_TRUE(audio_test::read_all(*reader) == flac_samples(plain, 16));
}

// Vorbis comments (names in upper case whatever flac was given) and a
// PICTURE block, as flac writes them.
TEST_F(FlacReaderTest, ReadsTagsAndPictures) {
  if (!have_program("ffmpeg")) GTEST_SKIP() << "ffmpeg makes the picture";
  const std::string png = audio_test::make_png(dir);
  const std::string path = make("tagged.flac", {44100, 2, 16}, 4410,
                                {"-T", "title=Ünder", "-T", "ARTIST=A", "-T", "Artist=B",
                                 "--picture=3|image/png|The front|16x8x24|" + dir.path("cover.png")});
  auto reader = audio_test::open(path);
  ASSERT_TRUE(reader);
  const auto metadata = reader->metadata();
  const std::vector<audio::Tag> expected = {{"TITLE", "Ünder"}, {"ARTIST", "A"}, {"ARTIST", "B"}};
  EXPECT_EQ(metadata.tags, expected);
  ASSERT_EQ(metadata.pictures.size(), 1u);
  const audio::Picture& p = metadata.pictures[0];
  EXPECT_EQ(p.type, 3u);
  EXPECT_EQ(p.mime, "image/png");
  EXPECT_EQ(p.description, "The front");
  EXPECT_EQ(p.width, 16u);
  EXPECT_EQ(p.height, 8u);
  EXPECT_EQ(p.depth, 24u);
  EXPECT_TRUE(p.data == png);
}

// A damaged frame, a file cut short and one of no known length are errors
// that say so, not samples made up.
TEST_F(FlacReaderTest, SaysWhereAFileIsBroken) {
  const std::string path = make("a.flac", {44100, 2, 16}, 44100, {"--no-padding"});
  std::string bytes = test_support::slurp(path);
  struct Case {
    std::string name;
    std::string bytes;
    std::string said;
  };
  std::string damaged = bytes;
  damaged[damaged.size() / 2] = static_cast<char>(damaged[damaged.size() / 2] ^ 0x10);
  // STREAMINFO's MD5 is its last 16 bytes, after the 4 of "fLaC", the 4
  // of the block's header and 18 of the other fields (the FLAC format).
  std::string md5 = bytes;
  md5[4 + 4 + 18 + 7] = static_cast<char>(md5[4 + 4 + 18 + 7] ^ 1);
  const Case cases[] = {
      {"damaged.flac", damaged, "it is broken after sample frame "},
      {"md5.flac", md5, "its samples do not match the MD5 sum of its STREAMINFO"},
      {"short.flac", bytes.substr(0, bytes.size() * 3 / 4), "sample frames before the length its STREAMINFO gives"},
  };
  for (const Case& c : cases) {
    auto reader = audio_test::open(dir.file(c.name, c.bytes));
    ASSERT_TRUE(reader);
    std::vector<int32_t> buffer(2 * 4096);
    std::string error;
    int64_t n = 0;
    while ((n = reader->read(buffer.data(), 4096, error)) > 0) {}
    EXPECT_EQ(n, -1) << c.name;
    EXPECT_NE(error.find(c.said), std::string::npos) << c.name << ": " << error;
    // And again on the next call.
    std::string again;
    EXPECT_EQ(reader->read(buffer.data(), 4096, again), -1);
    EXPECT_EQ(again, error);
  }
  // flac encoding raw samples from a pipe to a pipe cannot know the length,
  // nor go back to write it.
  const auto piped = audio_test::run(
      {"/bin/sh", "-c",
       "sox " + dir.path("a.flac.wav") + " -t raw - | flac -s -c --force-raw-format --endian=little --sign=signed "
       "--channels=2 --bps=16 --sample-rate=44100 - 2>/dev/null | cat > " + dir.path("piped.flac")});
  ASSERT_EQ(piped.status, 0) << piped.err;
  std::string error;
  EXPECT_FALSE(audio::open_reader(dir.path("piped.flac"), audio::Container::SELF_DESCRIBED, error));
  EXPECT_NE(error.find("gives no length"), std::string::npos) << error;
}

}  // namespace
