#include <gtest/gtest.h>

#include "test_audio.hpp"

namespace {

using audio_test::have_program;
using audio_test::peer;

/// The samples of a WavPack file as wvunpack decodes them: raw bytes of
/// the file's width, as values of its bits (8 bits unsigned, as in WAV).
std::vector<int32_t> wvunpack_samples(const std::string& path, unsigned bits) {
  auto r = peer({"wvunpack", "-q", "-y", "--raw", path, "-o", "-"});
  EXPECT_EQ(r.status, 0) << r.err;
  if (bits == 8) {
    for (char& b : r.out) b = static_cast<char>(static_cast<unsigned char>(b) - 128);
  }
  return audio_test::raw_values(r.out, (bits + 7) / 8, bits);
}

class WavpackReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!have_program("sox") || !have_program("wavpack") || !have_program("wvunpack")) {
      GTEST_SKIP() << "sox and wavpack make the images, wvunpack decodes them";
    }
  }
  /// A WavPack image of `frames` frames encoded by wavpack from a WAV (or
  /// with `raw`, from the raw samples of a 24-bit WAV) with `options`.
  std::string make(const std::string& name, const audio::Shape& shape, uint64_t frames,
                   std::vector<std::string> options = {}, bool raw = false) {
    const std::string wav = dir.path(name + ".wav"), wv = dir.path(name);
    audio_test::sox_make(wav, shape, frames, raw ? std::vector<std::string>{"-t", "raw", "-e", "signed"} : std::vector<std::string>{});
    std::vector<std::string> argv{"wavpack", "-q", "-y"};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.insert(argv.end(), {wav, "-o", wv});
    const auto r = peer(argv);
    EXPECT_EQ(r.status, 0) << r.err;
    return wv;
  }
  audio_test::TempDir dir;
};

// Every width wavpack writes (20 bits in 3 bytes among them, as raw data
// with its padding bits zeroed), in its modes and with its correction
// file: the length and shape, and the values wvunpack decodes.
TEST_F(WavpackReaderTest, ReadsWhatWvunpackDecodes) {
  struct Case {
    const char* name;
    audio::Shape shape;  ///< of the image sox makes
    unsigned bits;       ///< of the WavPack file
    uint64_t frames;
    std::vector<std::string> options;
    bool raw;
  };
  const Case cases[] = {
      {"cd.wv", {44100, 2, 16}, 16, 44101, {}, false},
      {"fast.wv", {44100, 2, 16}, 16, 3001, {"-f"}, false},
      {"hi.wv", {96000, 2, 24}, 24, 30011, {"-hh", "-x3"}, false},
      {"mono8.wv", {22050, 1, 8}, 8, 7777, {}, false},
      {"s32.wv", {48000, 2, 32}, 32, 5003, {}, false},
      {"six.wv", {48000, 6, 24}, 24, 1001, {}, false},
      {"s20.wv", {44100, 2, 24}, 20, 4097, {"--raw-pcm=44100,20,2,le", "--pre-quantize=20"}, true},
      {"hybrid.wv", {44100, 2, 16}, 16, 9000, {"-b3", "-c"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = make(c.name, c.shape, c.frames, c.options, c.raw);
    auto reader = audio_test::open(path);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->codec(), audio::Codec::WAVPACK);
    EXPECT_EQ(reader->shape(), (audio::Shape{c.shape.rate, c.shape.channels, c.bits}));
    EXPECT_EQ(reader->frames(), c.frames);
    EXPECT_TRUE(audio_test::read_all(*reader, 999) == wvunpack_samples(path, c.bits));
  }
}

// APEv2 text items by their Vorbis comment names (others in upper case),
// several values of one item, and a cover art item as a picture.
TEST_F(WavpackReaderTest, ReadsApeTagsAndCoverArt) {
  if (!have_program("ffmpeg")) GTEST_SKIP() << "ffmpeg makes the picture";
  const std::string png = audio_test::make_png(dir);
  const std::string path =
      make("tagged.wv", {44100, 2, 16}, 4410,
           {"-w", "Title=Ünder", "-w", "Year=1999", "-w", "Album Artist=The Band", "-w", "Track=3/12", "-w",
            "musicbrainz_discid=abc", "--write-binary-tag", "Cover Art (Front)=@" + dir.path("cover.png"),
            "--write-binary-tag", "Cover Art (Back)=@" + dir.path("cover.png")});
  auto reader = audio_test::open(path);
  ASSERT_TRUE(reader);
  const auto metadata = reader->metadata();
  const std::vector<audio::Tag> expected = {{"TITLE", "Ünder"},       {"DATE", "1999"},
                                            {"ALBUMARTIST", "The Band"}, {"TRACKNUMBER", "3/12"},
                                            {"MUSICBRAINZ_DISCID", "abc"}};
  EXPECT_EQ(metadata.tags, expected);
  ASSERT_EQ(metadata.pictures.size(), 2u);
  EXPECT_EQ(metadata.pictures[0].type, 3u);
  EXPECT_EQ(metadata.pictures[1].type, 4u);
  // wavpack names the file in the item after the item's key.
  EXPECT_EQ(metadata.pictures[0].description, "Cover Art (Front).png");
  for (const audio::Picture& p : metadata.pictures) {
    EXPECT_EQ(p.mime, "image/png");
    EXPECT_TRUE(p.data == png);
  }
}

TEST_F(WavpackReaderTest, RefusesLossyAndFloatingPointFiles) {
  struct Case {
    const char* name;
    std::vector<std::string> sox;
    std::vector<std::string> options;
    std::string said;
  };
  const Case cases[] = {
      {"lossy.wv", {}, {"-b3"}, "Hybrid WavPack without its correction file (.wvc) audio is lossy"},
      {"float.wv", {"-e", "floating-point"}, {}, "floating-point"},
  };
  for (const Case& c : cases) {
    const std::string wav = dir.path(std::string(c.name) + ".wav");
    audio_test::sox_make(wav, {44100, 2, 32}, 1000, c.sox);
    std::vector<std::string> argv{"wavpack", "-q", "-y"};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    argv.insert(argv.end(), {wav, "-o", dir.path(c.name)});
    ASSERT_EQ(peer(argv).status, 0);
    std::string error;
    EXPECT_FALSE(audio::open_reader(dir.path(c.name), audio::Container::SELF_DESCRIBED, error));
    EXPECT_NE(error.find(c.said), std::string::npos) << c.name << ": " << error;
  }
}

// A damaged block is an error that says so (WavPack 5 blocks carry a
// checksum), not samples made up.
TEST_F(WavpackReaderTest, SaysWhereAFileIsBroken) {
  std::string bytes = test_support::slurp(make("a.wv", {44100, 2, 16}, 44100 * 2));
  bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x10);
  auto reader = audio_test::open(dir.file("damaged.wv", bytes));
  ASSERT_TRUE(reader);
  std::vector<int32_t> buffer(2 * 4096);
  std::string error;
  int64_t n = 0;
  while ((n = reader->read(buffer.data(), 4096, error)) > 0) {}
  EXPECT_EQ(n, -1);
  EXPECT_NE(error.find("a block whose checksum does not match"), std::string::npos) << error;
}

}  // namespace
