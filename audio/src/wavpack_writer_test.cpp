#include <gtest/gtest.h>

#include "test_audio.hpp"

namespace {

using audio_test::have_program;
using audio_test::peer;

/// A line of what wvunpack -ss says of a file ("original md5:"), its
/// value alone; empty where it says none.
std::string said(const std::string& summary, const std::string& label) {
  const std::size_t at = summary.find("\n" + label);
  if (at == std::string::npos) return "";
  const std::size_t from = summary.find_first_not_of(' ', at + 1 + label.size());
  return summary.substr(from, summary.find('\n', from) - from);
}

class WavpackWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!have_program("sox") || !have_program("wavpack") || !have_program("wvunpack")) {
      GTEST_SKIP() << "sox and wavpack make the images, wvunpack judges the pieces";
    }
  }
  audio_test::TempDir dir;
};

// A piece of each shape from an image wavpack made of a sox WAV (20 bits
// from raw data): wvunpack -v verifies it, block checksums and MD5; -ss
// gives its shape and the MD5 wavpack -m stored of the image;
// our reader reads it back with the same checksum.
TEST_F(WavpackWriterTest, WritesWhatWvunpackVerifies) {
  struct Case {
    audio::Shape shape;  ///< of the image sox makes
    unsigned bits;
    std::vector<std::string> options;
    bool raw;
    const char* source;  ///< as wvunpack -ss says it
  };
  const Case cases[] = {
      {{44100, 2, 16}, 16, {}, false, "16-bit ints at 44100 Hz"},
      {{96000, 2, 24}, 24, {}, false, "24-bit ints at 96000 Hz"},
      {{22050, 1, 8}, 8, {}, false, "8-bit ints at 22050 Hz"},
      {{48000, 2, 32}, 32, {}, false, "32-bit ints at 48000 Hz"},
      {{48000, 6, 24}, 24, {}, false, "24-bit ints at 48000 Hz"},
      {{44100, 2, 24}, 20, {"--raw-pcm=44100,20,2,le", "--pre-quantize=20"}, true, "20-bit ints at 44100 Hz"},
  };
  for (const Case& c : cases) {
    const audio::Shape shape{c.shape.rate, c.shape.channels, c.bits};
    const std::string name = audio_test::shape_name(shape);
    SCOPED_TRACE(name);
    const std::string wav = dir.path(name + ".wav"), image = dir.path(name + ".wv"), piece = dir.path(name + "-piece.wv");
    audio_test::sox_make(wav, c.shape, 20011, c.raw ? std::vector<std::string>{"-t", "raw", "-e", "signed"}
                                                    : std::vector<std::string>{});
    std::vector<std::string> argv{"wavpack", "-q", "-y", "-m"};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    argv.insert(argv.end(), {wav, "-o", image});
    ASSERT_EQ(peer(argv).status, 0);
    auto reader = audio_test::open(image);
    ASSERT_TRUE(reader);
    ASSERT_EQ(reader->shape(), shape);
    const auto samples = audio_test::read_all(*reader);
    ASSERT_EQ(audio_test::write_piece(piece, audio::Codec::WAVPACK, shape, samples, {}, 4999), "");
    const auto verify = peer({"wvunpack", "-v", piece});
    EXPECT_EQ(verify.status, 0) << verify.err;
    EXPECT_NE(verify.err.find("verified"), std::string::npos) << verify.err;
    const auto ours = peer({"wvunpack", "-ss", piece}).out, theirs = peer({"wvunpack", "-ss", image}).out;
    EXPECT_EQ(said(ours, "source:"), c.source);
    // The count; the speakers of more than two are not carried.
    EXPECT_EQ(said(ours, "channels:").substr(0, 2), std::to_string(shape.channels) + " ");
    EXPECT_EQ(said(ours, "original md5:"), said(theirs, "original md5:"));
    EXPECT_NE(said(ours, "original md5:"), "");
    audio_test::expect_reads_back(piece, shape, samples);
  }
}

// The compression level picks WavPack's mode, as wvunpack names it.
TEST_F(WavpackWriterTest, LevelsAreWavpacksModes) {
  const std::pair<int, const char*> levels[] = {{0, "lossless, fast"}, {2, "lossless, fast"}, {3, "lossless"},
                                                {5, "lossless"},       {6, "lossless, high"}, {7, "lossless, high"},
                                                {8, "lossless, very high"}};
  const std::vector<int32_t> samples(2 * 4410, 7);
  for (const auto& [level, modes] : levels) {
    audio::WriteSettings settings;
    settings.level = level;
    const std::string piece = dir.path("level" + std::to_string(level) + ".wv");
    ASSERT_EQ(audio_test::write_piece(piece, audio::Codec::WAVPACK, {44100, 2, 16}, samples, settings), "");
    EXPECT_EQ(said(peer({"wvunpack", "-ss", piece}).out, "modalities:"), modes) << level;
  }
}

// Tags as APEv2 items under their APEv2 keys (several values of one field
// in one item), cover art as binary items, as wvunpack lists them; and
// what our reader reads of an image comes back whole from a piece.
TEST_F(WavpackWriterTest, WritesApeTagsThatRoundTrip) {
  if (!have_program("ffmpeg")) GTEST_SKIP() << "ffmpeg makes the picture";
  const std::string png = audio_test::make_png(dir);
  const std::string wav = dir.path("image.wav"), image = dir.path("image.wv"), piece = dir.path("piece.wv");
  audio_test::sox_make(wav, {44100, 2, 16}, 44100);
  ASSERT_EQ(peer({"wavpack", "-q", "-y", "-w", "Title=Ünder", "-w", "Year=1999", "-w", "Custom=z", "--write-binary-tag",
                  "Cover Art (Front)=@" + dir.path("cover.png"), wav, "-o", image})
                .status,
            0);
  auto reader = audio_test::open(image);
  ASSERT_TRUE(reader);
  audio::WriteSettings settings;
  settings.metadata = reader->metadata();
  settings.metadata.tags.insert(settings.metadata.tags.end(),
                                {{"ARTIST", "A"}, {"ARTIST", "B"}, {"ALBUMARTIST", "The Band"}, {"TRACKNUMBER", "7"}});
  settings.metadata.pictures.push_back({4, "image/png", "", 16, 8, 24, 0, png});
  ASSERT_EQ(audio_test::write_piece(piece, audio::Codec::WAVPACK, reader->shape(), audio_test::read_all(*reader),
                                    settings),
            "");
  const auto summary = peer({"wvunpack", "-ss", piece}).out;
  EXPECT_EQ(said(summary, "Title:"), "Ünder");
  EXPECT_EQ(said(summary, "Year:"), "1999");
  EXPECT_EQ(said(summary, "CUSTOM:"), "z");
  EXPECT_EQ(said(summary, "Album Artist:"), "The Band");
  EXPECT_EQ(said(summary, "Artist:"), "A\\B") << "two values, as wvunpack shows them";
  EXPECT_EQ(said(summary, "Track:"), "7");
  EXPECT_EQ(said(summary, "Cover Art (Front):"), std::to_string(png.size()) + "-byte binary item (png)");
  EXPECT_EQ(said(summary, "Cover Art (Back):"), std::to_string(png.size()) + "-byte binary item (png)");
  const auto front = peer({"wvunpack", "-q", "-x", "Cover Art (Front)", piece});
  EXPECT_TRUE(front.out == png);
  auto back = audio_test::open(piece);
  ASSERT_TRUE(back);
  const auto metadata = back->metadata();
  // Unknown keys come back in upper case, as they were read.
  EXPECT_EQ(metadata.tags, settings.metadata.tags);
  ASSERT_EQ(metadata.pictures.size(), 2u);
  EXPECT_EQ(metadata.pictures[0].description, settings.metadata.pictures[0].description);
  EXPECT_EQ(metadata.pictures[1].description, "cover.png") << "named after its type where it has no description";
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(metadata.pictures[i].type, settings.metadata.pictures[i].type);
    EXPECT_EQ(metadata.pictures[i].mime, "image/png");
    EXPECT_TRUE(metadata.pictures[i].data == png);
  }
}

}  // namespace
