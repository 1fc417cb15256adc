#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "test_audio.hpp"

namespace {

using audio_test::have_program;

/// What soxi says of a file: "rate channels bits samples".
std::string soxi_shape(const std::string& path) {
  std::string said;
  for (const char* what : {"-r", "-c", "-b", "-s"}) {
    const auto r = audio_test::peer({"soxi", what, path});
    said += (said.empty() ? "" : " ") + r.out.substr(0, r.out.find('\n'));
  }
  return said;
}

// A piece of each shape WAV holds, from an image sox made: soxi gives its
// shape and length, sox decodes the same values, and our reader reads
// them back with the same checksum.
TEST(WavWriter, WritesWhatSoxReadsBack) {
  if (!have_program("sox")) GTEST_SKIP() << "sox makes the images and judges the pieces";
  audio_test::TempDir dir;
  const audio::Shape shapes[] = {{44100, 2, 16}, {44100, 2, 24}, {48000, 1, 16}, {44100, 2, 8}, {96000, 2, 32},
                                 {48000, 6, 24}};
  for (const audio::Shape& shape : shapes) {
    const std::string name = std::to_string(shape.rate) + "-" + std::to_string(shape.channels) + "-" +
                             std::to_string(shape.bits);
    SCOPED_TRACE(name);
    const std::string image = dir.path(name + ".wav"), piece = dir.path(name + "-piece.wav");
    audio_test::sox_make(image, shape, 10007);
    auto reader = audio_test::open(image);
    ASSERT_TRUE(reader);
    const auto samples = audio_test::read_all(*reader);
    ASSERT_EQ(audio_test::write_piece(piece, audio::Codec::WAV, shape, samples, {}, 777), "");
    EXPECT_EQ(soxi_shape(piece), std::to_string(shape.rate) + " " + std::to_string(shape.channels) + " " +
                                     std::to_string(shape.bits) + " 10007");
    EXPECT_TRUE(audio_test::sox_samples(piece, shape.bits) == samples);
    audio_test::expect_reads_back(piece, shape, samples);
  }
}

// The tags RIFF INFO holds, as FFmpeg reads them from the piece, and as
// our reader reads them back; a field given twice is joined.
TEST(WavWriter, WritesRiffInfoTags) {
  if (!have_program("ffprobe")) GTEST_SKIP() << "ffprobe judges the tags";
  audio_test::TempDir dir;
  audio::WriteSettings settings;
  settings.metadata.tags = {{"TITLE", "Ünder the Sea"}, {"ARTIST", "A"}, {"ARTIST", "B"}, {"ALBUM", "Disc"},
                            {"TRACKNUMBER", "3"},       {"DATE", "1999"}, {"GENRE", "Rock"}, {"COMMENT", "ok"},
                            {"ISRC", "USABC9900001"}};
  const std::string piece = dir.path("tagged.wav");
  ASSERT_EQ(audio_test::write_piece(piece, audio::Codec::WAV, {44100, 2, 16}, std::vector<int32_t>(882, 5), settings),
            "");
  const auto r = audio_test::peer({"ffprobe", "-v", "error", "-show_entries", "format_tags", "-of", "default=nw=1",
                                   piece});
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* line : {"TAG:title=Ünder the Sea\n", "TAG:artist=A; B\n", "TAG:album=Disc\n", "TAG:track=3\n",
                           "TAG:date=1999\n", "TAG:genre=Rock\n", "TAG:comment=ok\n"}) {
    EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
  }
  auto back = audio_test::open(piece);
  ASSERT_TRUE(back);
  const std::vector<audio::Tag> expected = {{"TITLE", "Ünder the Sea"}, {"ARTIST", "A; B"}, {"ALBUM", "Disc"},
                                            {"TRACKNUMBER", "3"},       {"DATE", "1999"},   {"GENRE", "Rock"},
                                            {"COMMENT", "ok"}};
  EXPECT_EQ(back->metadata().tags, expected);
}

}  // namespace
