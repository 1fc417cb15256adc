// What every writer promises alike: the faults of a write come back as
// errors, with the system's words for a full disk, and nothing crashes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "test_audio.hpp"

namespace {

const audio::Codec WRITABLE[] = {audio::Codec::WAV, audio::Codec::FLAC, audio::Codec::WAVPACK};

// Writes to /dev/full fail with ENOSPC, so the error expected is the system's own text for it,
// whichever library was writing.
TEST(Writers, FullDiskSaysNoSpace) {
  for (audio::Codec codec : WRITABLE) {
    SCOPED_TRACE(audio::codec_word(codec));
    // Enough audio that every writer has written some before it finishes.
    std::vector<int32_t> samples(2 * 200000);
    // A ramp from -1000 to 1000, over and over, which stays within 16 bits.
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int32_t>(i % 2001) - 1000;
    EXPECT_EQ(audio_test::write_piece("/dev/full", codec, {44100, 2, 16}, samples, {}, 44100),
              "No space left on device");
  }
}

// FLAC of no samples reads as of no known length, and libwavpack makes
// no WavPack file of none: no codec writes an empty piece.
TEST(Writers, RefuseAnEmptyPiece) {
  audio_test::TempDir dir;
  for (audio::Codec codec : WRITABLE) {
    EXPECT_EQ(audio_test::write_piece(dir.path("piece"), codec, {44100, 2, 16}, {}), "a piece of no sample frames is not written")
        << audio::codec_word(codec);
  }
}

TEST(Writers, RefuseSamplesOutOfTheShapesRange) {
  audio_test::TempDir dir;
  struct Case {
    unsigned bits;
    int32_t value;
  };
  for (audio::Codec codec : WRITABLE) {
    // Each value is one step outside its range: 16 bits end at 32767 and -32768, 8 bits at 127 and
    // 24 bits at 8388607.
    for (const Case& c : {Case{16, 32768}, Case{16, -32769}, Case{8, 128}, Case{24, 1 << 23}}) {
      SCOPED_TRACE(std::string(audio::codec_word(codec)) + " " + std::to_string(c.bits));
      std::vector<int32_t> samples(200, 1);
      // Value 151 of a stereo piece is the second channel of frame 75, so a check of the first
      // frame or the first channel alone would miss it.
      samples[151] = c.value;
      EXPECT_EQ(audio_test::write_piece(dir.path("piece"), codec, {44100, 2, c.bits}, samples),
                "the sample value " + std::to_string(c.value) + " is out of the range of " + std::to_string(c.bits) +
                    " bits (" + std::to_string(-(1 << (c.bits - 1))) + " to " + std::to_string((1 << (c.bits - 1)) - 1) +
                    ")");
    }
  }
}

// These refusals come from open_writer, before a sample is given.
TEST(Writers, RefuseWhatTheyCannotWrite) {
  struct Case {
    audio::Codec codec;
    audio::Shape shape;
    int level;
    std::string said;
  };
  // Levels 9 and -1 lie just outside 0 to 8; level_flags would take -1 for the fast mode, so it
  // has to be refused before it gets there. Nine channels are one more than FLAC holds, and that
  // refusal is libFLAC's.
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
    // The descriptor is still the test's after a refusal: open_writer must not close it, or this
    // would close it twice.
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
    // codec_word and codec_of_word must undo each other for each codec that can be written.
    EXPECT_EQ(audio::codec_of_word(audio::codec_word(codec)), codec);
  }
  EXPECT_STREQ(audio::codec_suffix(audio::Codec::WAVPACK), ".wv");
}

}  // namespace

namespace {

// What codec_unheld says a piece leaves out is what our reader does not
// read back of it: the rest comes back whole.
TEST(Writers, LeaveOutWhatCodecUnheldSays) {
  audio_test::TempDir dir;
  audio::Metadata given;
  // ISRC comes twice with ARTIST between, so a writer that joins the values of one field changes
  // the order, which the sort below allows for.
  given.tags = {{"TITLE", "T"}, {"ISRC", "USABC9900001"}, {"ARTIST", "A"}, {"ISRC", "x"}, {"MUSICBRAINZ_DISCID", "d"}};
  // The JPEG literal is split because a hex escape takes in every hex digit after it: \xe0 would
  // swallow the zeros.
  const std::string png("\x89PNG\r\n\x1a\n0000", 12), jpeg("\xff\xd8\xff\xe0" "0000", 8);
  // Two pictures are of type 3: WavPack keys an item by the type, so it keeps the first and leaves
  // out one.
  given.pictures = {{3, "image/png", "front", 0, 0, 0, 0, png}, {4, "image/jpeg", "back", 0, 0, 0, 0, jpeg},
                    {3, "image/jpeg", "another front", 0, 0, 0, 0, jpeg}};
  struct Case {
    audio::Codec codec;
    audio::Unheld unheld;
  };
  for (const Case& c : {Case{audio::Codec::FLAC, {}}, Case{audio::Codec::WAVPACK, {{}, 1}},
                        Case{audio::Codec::WAV, {{"ISRC", "MUSICBRAINZ_DISCID"}, 3}}}) {
    SCOPED_TRACE(audio::codec_word(c.codec));
    EXPECT_EQ(audio::codec_unheld(c.codec, given), c.unheld);
    audio::WriteSettings settings;
    settings.metadata = given;
    const std::string piece = dir.path(std::string("piece") + audio::codec_suffix(c.codec));
    ASSERT_EQ(audio_test::write_piece(piece, c.codec, {44100, 2, 16}, std::vector<int32_t>(2000, 1), settings), "");
    auto back = audio_test::open(piece);
    ASSERT_TRUE(back);
    const audio::Metadata read = back->metadata();
    std::vector<audio::Tag> kept;
    for (const audio::Tag& tag : given.tags) {
      if (std::find(c.unheld.tags.begin(), c.unheld.tags.end(), tag.name) == c.unheld.tags.end()) kept.push_back(tag);
    }
    if (c.codec == audio::Codec::WAVPACK) {
      // One APEv2 item a field: its values together, where it first came.
      const auto given_order = kept;
      // Positions are looked up in a copy, as the sort moves the elements of kept. TITLE, ISRC,
      // ARTIST, ISRC, MUSICBRAINZ_DISCID becomes TITLE, ISRC, ISRC, ARTIST, MUSICBRAINZ_DISCID;
      // the stable sort keeps the two ISRC values in their order.
      auto first = [&](const audio::Tag& t) {
        return std::find_if(given_order.begin(), given_order.end(), [&](const audio::Tag& k) { return k.name == t.name; });
      };
      std::stable_sort(kept.begin(), kept.end(),
                       [&](const audio::Tag& a, const audio::Tag& b) { return first(a) < first(b); });
    }
    EXPECT_EQ(read.tags, kept);
    ASSERT_EQ(read.pictures.size(), given.pictures.size() - c.unheld.pictures);
    // The picture WavPack leaves out is the last given, so the indexes still match; for WAV no
    // picture is left and the loop does not run.
    for (std::size_t i = 0; i < read.pictures.size(); ++i) {
      EXPECT_EQ(read.pictures[i].type, given.pictures[i].type);
      EXPECT_EQ(read.pictures[i].description, given.pictures[i].description);
      EXPECT_TRUE(read.pictures[i].data == given.pictures[i].data);
    }
  }
}

}  // namespace
