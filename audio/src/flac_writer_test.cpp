#include <gtest/gtest.h>

#include "test_audio.hpp"

namespace {

using audio_test::have_program;
using audio_test::peer;

/// What metaflac says of a file's STREAMINFO: rate, channels, bits,
/// samples and MD5, a line each.
std::string streaminfo(const std::string& path) {
  const auto r = peer({"metaflac", "--show-sample-rate", "--show-channels", "--show-bps", "--show-total-samples",
                       "--show-md5sum", path});
  EXPECT_EQ(r.status, 0) << r.err;
  return r.out;
}

class FlacWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!have_program("sox") || !have_program("flac") || !have_program("metaflac")) {
      GTEST_SKIP() << "sox and flac make the images, flac and metaflac judge the pieces";
    }
  }
  audio_test::TempDir dir;
};

// A piece of each shape, from a WAV image sox made: flac -t decodes it and
// checks its MD5, metaflac gives the shape, the length and the same MD5
// as flac's own encoding of the image, flac decodes the same values, and
// our reader reads it back with the same checksum.
TEST_F(FlacWriterTest, WritesWhatFlacVerifies) {
  const audio::Shape shapes[] = {{44100, 2, 16}, {96000, 2, 24}, {22050, 1, 8}, {48000, 2, 32}, {48000, 6, 24}};
  for (const audio::Shape& shape : shapes) {
    const std::string name = audio_test::shape_name(shape);
    SCOPED_TRACE(name);
    const std::string image = dir.path(name + ".wav"), piece = dir.path(name + ".flac"), own = dir.path(name + "-flac.flac");
    audio_test::sox_make(image, shape, 20011);
    auto reader = audio_test::open(image);
    ASSERT_TRUE(reader);
    const auto samples = audio_test::read_all(*reader);
    ASSERT_EQ(audio_test::write_piece(piece, audio::Codec::FLAC, shape, samples, {}, 4999), "");
    const auto test = peer({"flac", "-t", "-s", piece});
    EXPECT_EQ(test.status, 0) << test.err;
    ASSERT_EQ(peer({"flac", "-s", "-f", "-o", own, image}).status, 0);
    EXPECT_EQ(streaminfo(piece), streaminfo(own));
    EXPECT_NE(streaminfo(piece).find(std::to_string(shape.rate) + "\n" + std::to_string(shape.channels) + "\n" +
                                     std::to_string(shape.bits) + "\n20011\n"),
              std::string::npos)
        << streaminfo(piece);
    const auto decoded = peer({"flac", "-d", "-s", "-c", "--force-raw-format", "--endian=little", "--sign=signed", piece});
    EXPECT_TRUE(audio_test::raw_values(decoded.out, shape.bits / 8, shape.bits) == samples);
    audio_test::expect_reads_back(piece, shape, samples);
  }
}

// The tags as Vorbis comments and the pictures as PICTURE blocks, as
// metaflac lists them; and an image's tags and pictures read by our reader
// come back whole from a piece written with them.
TEST_F(FlacWriterTest, WritesTagsAndPicturesThatRoundTrip) {
  if (!have_program("ffmpeg")) GTEST_SKIP() << "ffmpeg makes the picture";
  const std::string png = audio_test::make_png(dir);
  const std::string wav = dir.path("image.wav"), image = dir.path("image.flac"), piece = dir.path("piece.flac");
  audio_test::sox_make(wav, {44100, 2, 16}, 44100);
  ASSERT_EQ(peer({"flac", "-s", "-f", "-o", image, "-T", "TITLE=Ünder", "-T", "ARTIST=A", "-T", "ARTIST=B",
                  "--picture=3|image/png|Front|16x8x24|" + dir.path("cover.png"),
                  "--picture=4|image/png||16x8x24|" + dir.path("cover.png"), wav})
                .status,
            0);
  auto reader = audio_test::open(image);
  ASSERT_TRUE(reader);
  audio::WriteSettings settings;
  settings.metadata = reader->metadata();
  settings.metadata.tags.push_back({"TRACKNUMBER", "7"});
  settings.frames = reader->frames();
  ASSERT_EQ(audio_test::write_piece(piece, audio::Codec::FLAC, reader->shape(), audio_test::read_all(*reader), settings),
            "");
  const auto tags = peer({"metaflac", "--export-tags-to=-", piece});
  EXPECT_EQ(tags.out, "TITLE=Ünder\nARTIST=A\nARTIST=B\nTRACKNUMBER=7\n");
  const auto pictures = peer({"metaflac", "--list", "--block-type=PICTURE", piece});
  for (const std::string& line : std::vector<std::string>{"type: 3 (Cover (front))", "type: 4 (Cover (back))", "MIME type: image/png",
                                  "description: Front", "width: 16", "height: 8", "depth: 24",
                                  "data length: " + std::to_string(png.size())}) {
    EXPECT_NE(pictures.out.find(line), std::string::npos) << line << "\n" << pictures.out;
  }
  const auto seektable = peer({"metaflac", "--list", "--block-type=SEEKTABLE", piece});
  EXPECT_NE(seektable.out.find("seek points: 1"), std::string::npos) << seektable.out;
  auto back = audio_test::open(piece);
  ASSERT_TRUE(back);
  const auto metadata = back->metadata();
  EXPECT_EQ(metadata.tags, settings.metadata.tags);
  ASSERT_EQ(metadata.pictures.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    const audio::Picture &a = metadata.pictures[i], &b = settings.metadata.pictures[i];
    EXPECT_EQ(std::tie(a.type, a.mime, a.description, a.width, a.height, a.depth, a.colors, a.data),
              std::tie(b.type, b.mime, b.description, b.width, b.height, b.depth, b.colors, b.data));
  }
}

TEST_F(FlacWriterTest, RefusesTagsThatAreNoVorbisComments) {
  for (const audio::Tag& tag : {audio::Tag{"A=B", "x"}, audio::Tag{"NAME", "\xff\xfe"}, audio::Tag{"TAB\t", "x"}}) {
    audio::WriteSettings settings;
    settings.metadata.tags = {tag};
    EXPECT_NE(audio_test::write_piece(dir.path("piece.flac"), audio::Codec::FLAC, {44100, 2, 16}, {}, settings)
                  .find("is no Vorbis comment"),
              std::string::npos)
        << tag.name;
  }
}

}  // namespace
