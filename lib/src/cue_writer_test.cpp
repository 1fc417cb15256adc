#include <gtest/gtest.h>

#include "sheet/cue.hpp"
#include "test_support.hpp"

namespace sheet {
namespace {

std::string cue_of(const Disc& disc) {
  return test::written([&](std::FILE* out) { cue_write(out, disc); });
}

TEST(CueWriter, EmptyDiscWritesNothing) {
  EXPECT_EQ(cue_of(*std::make_unique<Disc>()), "");
}

TEST(CueWriter, WholeSheet) {
  auto disc = std::make_unique<Disc>();
  disc->catalog = "0652637280326";
  disc->cdtext = cdtext_create();
  cdtext_set("TITLE", "Album", &*disc->cdtext);
  disc->mode = CD_ROM;  // a CUE sheet has no line for it
  Track& t1 = test::add_track(*disc, {0}, "disc.wav");
  t1.cdtext = cdtext_create();
  cdtext_set("PERFORMER", "Band", &*t1.cdtext);
  t1.isrc = "GBAFL0700213";
  t1.pregap = 150;
  t1.length = 4500;
  Track& t2 = test::add_track(*disc, {15675, 15825});
  t2.flags = FLAG_PRE_EMPHASIS | FLAG_SCMS;
  EXPECT_EQ(cue_of(*disc),
            "CATALOG \"0652637280326\"\n"
            "TITLE \"Album\"\n"
            "\n"
            "FILE \"disc.wav\" WAVE\n"
            "TRACK 01 AUDIO\n"
            "ISRC GBAFL0700213\n"
            "PERFORMER \"Band\"\n"
            "PREGAP 00:02:00\n"
            "INDEX 01 00:00:00\n"
            "\n"
            "TRACK 02 AUDIO\n"
            "FLAGS PRE SCMS\n"
            "INDEX 00 03:29:00\n"
            "INDEX 01 03:31:00\n");
}

TEST(CueWriter, FileRule) {
  auto disc = std::make_unique<Disc>();
  test::add_track(*disc, {0});                   // no file: no FILE line
  test::add_track(*disc, {0}, "a.wav");          // nothing applies before: FILE
  test::add_track(*disc, {0}, "a.wav");          // the same file: none
  test::add_track(*disc, {0}, "A.wav");          // case differs: FILE
  test::add_track(*disc, {0});                   // goes on in A.wav
  Track& data = test::add_track(*disc, {0}, "data.bin");
  data.mode = MODE1;
  EXPECT_EQ(cue_of(*disc),
            "\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
            "\nFILE \"a.wav\" WAVE\nTRACK 02 AUDIO\nINDEX 01 00:00:00\n"
            "\nTRACK 03 AUDIO\nINDEX 01 00:00:00\n"
            "\nFILE \"A.wav\" WAVE\nTRACK 04 AUDIO\nINDEX 01 00:00:00\n"
            "\nTRACK 05 AUDIO\nINDEX 01 00:00:00\n"
            "\nFILE \"data.bin\" BINARY\nTRACK 06 MODE1/2048\nINDEX 01 00:00:00\n");
}

TEST(CueWriter, ModesFlagsAndIndexLabels) {
  const struct {
    TrackMode mode;
    const char* word;
  } modes[] = {{AUDIO, "AUDIO"},           {MODE1, "MODE1/2048"},      {MODE1_RAW, "MODE1/2352"},
               {MODE2, "MODE2/2336"},      {MODE2_FORM1, "MODE2/2048"}, {MODE2_FORM2, "MODE2/2324"},
               {MODE2_FORM_MIX, "MODE2/2336"}, {MODE2_RAW, "MODE2/2352"}};
  for (const auto& m : modes) {
    auto disc = std::make_unique<Disc>();
    test::add_track(*disc, {}).mode = m.mode;
    EXPECT_EQ(cue_of(*disc), std::string("\nTRACK 01 ") + m.word + "\n");
  }
  auto disc = std::make_unique<Disc>();
  test::add_track(*disc, {9385}).flags = FLAG_PRE_EMPHASIS | FLAG_COPY | FLAG_FOUR_CHANNEL_AUDIO | FLAG_SCMS;
  test::add_track(*disc, {0, 150, 300, -1});
  EXPECT_EQ(cue_of(*disc),
            "\nTRACK 01 AUDIO\nFLAGS PRE DCP 4CH SCMS\nINDEX 01 02:05:10\n"
            "\nTRACK 02 AUDIO\nINDEX 00 00:00:00\nINDEX 01 00:02:00\nINDEX 02 00:04:00\n"
            "INDEX 03 00:00:-1\n");
}

TEST(CueWriter, TrackCdTextNeedsTheDiscTable) {
  auto disc = std::make_unique<Disc>();
  Track& t = test::add_track(*disc, {0});
  t.cdtext = cdtext_create();
  cdtext_set("TITLE", "Lost", &*t.cdtext);
  EXPECT_EQ(cue_of(*disc), "\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n");
  disc->cdtext = cdtext_create();  // an empty disc table: prints nothing itself
  test::add_track(*disc, {100});
  EXPECT_EQ(cue_of(*disc),
            "\nTRACK 01 AUDIO\nTITLE \"Lost\"\nINDEX 01 00:00:00\n\nTRACK 02 AUDIO\nINDEX 01 00:01:25\n");
}

}  // namespace
}  // namespace sheet
