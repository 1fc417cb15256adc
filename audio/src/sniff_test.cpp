#include "codec_io.hpp"

#include <gtest/gtest.h>

#include <string>

#include "test_audio.hpp"

namespace {

using audio::Kind;

/// An Ogg page whose first packet begins with `packet`, as the Ogg framing
/// (RFC 3533) lays it: 27 bytes of header, one segment.
std::string ogg_page(const std::string& packet) {
  std::string page = "OggS";
  page += std::string(22, '\0');
  page += '\x01';                                     // one segment
  page += static_cast<char>(packet.size());           // its size
  return page + packet;
}

// The magic numbers below are the formats' own (FLAC, Ogg, WavPack, ID3v2,
// MPEG audio frames, ADTS, the ISO base media file, EBML), not a program's.
TEST(Sniff, TellsTheCodingByTheFirstBytes) {
  struct Case {
    std::string head;
    std::string after_id3;
    Kind kind;
    std::string said;  ///< in the refusal
  };
  const Case cases[] = {
      {"fLaC\0\0\0\x22", "", Kind::FLAC, ""},
      {std::string("ID3\x04\0\0\0\0\0\x10", 10), "fLaC", Kind::FLAC, ""},
      {std::string("ID3\x04\0\0\0\0\0\x10", 10), "\xff\xfb\x90\x64", Kind::REFUSED, "MP3 audio is lossy"},
      {std::string("ID3\x04\0\0\0\0\0\x10", 10), "RIFF", Kind::REFUSED, "no audio that is read after it"},
      {"\xff\xfb\x90\x64", "", Kind::REFUSED, "MP3 audio is lossy"},
      {"\xff\xf1\x50\x80", "", Kind::REFUSED, "AAC audio is lossy"},
      {"\xff\xfd\x90\x64", "", Kind::REFUSED, "MP2 audio is lossy"},
      {ogg_page("\x7f" "FLAC\x01\x00"), "", Kind::OGG_FLAC, ""},
      {ogg_page("OpusHead\x01\x02"), "", Kind::REFUSED, "Opus audio is lossy"},
      {ogg_page("\x01vorbis\0\0\0\0"), "", Kind::REFUSED, "Vorbis audio is lossy"},
      {ogg_page("\x80theora"), "", Kind::REFUSED, "Ogg stream of no coding that is read"},
      {std::string("\0\0\0\x20" "ftypM4A ", 12), "", Kind::REFUSED, "AAC (MP4, M4A) audio is lossy"},
      {"wvpk\x20\0\0\0", "", Kind::WAVPACK, ""},
      {"RIFF\x24\0\0\0WAVEfmt ", "", Kind::SNDFILE, ""},
      {"FORM\0\0\0\0AIFF", "", Kind::SNDFILE, ""},
      {"MAC \x96\x0f", "", Kind::REFUSED, "Monkey's Audio"},
      {"\x1a\x45\xdf\xa3\x9f\x42\x86\x81", "", Kind::REFUSED, "Matroska (MKA, WebM) audio is not read"},
      {"", "", Kind::SNDFILE, ""},
  };
  for (const Case& c : cases) {
    const auto s = audio::sniff(c.head, c.after_id3);
    EXPECT_EQ(s.kind, c.kind) << c.head;
    EXPECT_NE(s.refusal.find(c.said), std::string::npos) << s.refusal;
    if (c.kind == Kind::REFUSED && c.said.find("lossy") != std::string::npos) {
      EXPECT_NE(s.refusal.find("chapter file"), std::string::npos) << s.refusal;
    }
  }
}

// ID3v2's size is four bytes of seven bits each, after ten of header and
// before ten of footer where its flags say so (the ID3v2.4 layout).
TEST(Sniff, Id3v2SizeIsSynchsafe) {
  EXPECT_EQ(audio::id3v2_size(std::string("ID3\x04\0\0\0\0\x02\x01", 10)), 10u + 257);
  EXPECT_EQ(audio::id3v2_size(std::string("ID3\x04\0\x10\0\0\0\x05", 10)), 10u + 5 + 10);
  EXPECT_EQ(audio::id3v2_size("fLaC"), 0u);
}

// Files that the peer programs write, refused with the reason.
TEST(OpenReader, RefusesLossyAndFloatingPointFiles) {
  if (!audio_test::have_program("ffmpeg") || !audio_test::have_program("sox")) GTEST_SKIP() << "ffmpeg and sox make them";
  audio_test::TempDir dir;
  const std::string wav = dir.path("a.wav");
  audio_test::sox_make(wav, {44100, 2, 16}, 4410);
  struct Case {
    std::string name;
    std::vector<std::string> codec;
    std::string said;
  };
  const Case cases[] = {
      {"a.mp3", {"-c:a", "libmp3lame"}, "MP3 audio is lossy"},
      {"a.opus", {"-c:a", "libopus"}, "Opus audio is lossy"},
      {"a.ogg", {"-c:a", "libvorbis"}, "Vorbis audio is lossy"},
      {"a.m4a", {"-c:a", "aac"}, "AAC (MP4, M4A) audio is lossy"},
      // MP3 with an ID3v2 tag before it, as taggers write it.
      {"tagged.mp3", {"-c:a", "libmp3lame", "-metadata", "title=T", "-id3v2_version", "4"}, "MP3 audio is lossy"},
      {"float.wav", {"-c:a", "pcm_f32le"}, "floating-point"},
      {"mulaw.wav", {"-c:a", "pcm_mulaw"}, "lossy"},
      {"a.webm", {"-c:a", "libopus"}, "chapter file"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv{"ffmpeg", "-v", "error", "-y", "-i", wav};
    argv.insert(argv.end(), c.codec.begin(), c.codec.end());
    argv.push_back(dir.path(c.name));
    const auto made = audio_test::peer(argv);
    ASSERT_EQ(made.status, 0) << made.err;
    std::string error;
    EXPECT_FALSE(audio::open_reader(dir.path(c.name), audio::Container::SELF_DESCRIBED, error)) << c.name;
    EXPECT_NE(error.find(c.said), std::string::npos) << c.name << ": " << error;
  }
}

TEST(OpenReader, SaysWhyAFileIsNoImage) {
  audio_test::TempDir dir;
  struct Case {
    std::string path;
    std::string said;
  };
  const Case cases[] = {
      {dir.path("missing.wav"), "No such file or directory"},
      {dir.path(), "is a directory"},
      {dir.file("text.wav", "REM a sheet, not audio\n"), "no audio that is read"},
      {"/dev/null", "not a regular file"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(audio::open_reader(c.path, audio::Container::SELF_DESCRIBED, error));
    EXPECT_NE(error.find(c.said), std::string::npos) << c.path << ": " << error;
  }
}

}  // namespace
