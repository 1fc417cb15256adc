#include <gtest/gtest.h>

#include "sheet/toc.hpp"
#include "test_support.hpp"

namespace sheet {
namespace {

std::string toc_of(const Disc& disc) {
  return test::written([&](std::FILE* out) { toc_write(out, disc); });
}

TEST(TocWriter, EmptyDiscIsItsMode) {
  auto disc = std::make_unique<Disc>();
  EXPECT_EQ(toc_of(*disc), "CD_DA\n");
  disc->mode = CD_ROM_XA;
  disc->catalog = "123";
  EXPECT_EQ(toc_of(*disc), "CATALOG \"123\"\nCD_ROM_XA\n");
}

TEST(TocWriter, TwoTracksInOneFile) {
  auto disc = std::make_unique<Disc>();
  test::add_track(*disc, {0}, "a.wav").flags = FLAG_COPY;
  test::add_track(*disc, {13500, 13650});
  EXPECT_EQ(toc_of(*disc),
            "CD_DA\n"
            "\n"
            "TRACK AUDIO\n"
            "COPY\n"
            "FILE \"a.wav\" 00:00:00 03:00:00\n"
            "\n"
            "TRACK AUDIO\n"
            "FILE \"a.wav\" 03:00:00 00:00:00\n"
            "START 00:02:00\n");
}

TEST(TocWriter, CdTextBlocks) {
  auto disc = std::make_unique<Disc>();
  disc->cdtext = cdtext_create();
  cdtext_set("TITLE", "Album", &*disc->cdtext);
  Track& t1 = test::add_track(*disc, {0, 150, 300}, "a.wav");
  t1.cdtext = cdtext_create();
  cdtext_set("TITLE", "Song", &*t1.cdtext);
  t1.isrc = "GBAFL0700213";
  t1.length = 9000;  // its own length wins over the distance
  Track& t2 = test::add_track(*disc, {4500});
  t2.mode = MODE2_FORM_MIX;
  t2.flags = FLAG_PRE_EMPHASIS | FLAG_COPY | FLAG_FOUR_CHANNEL_AUDIO | FLAG_SCMS;
  t2.pregap = 150;
  EXPECT_EQ(toc_of(*disc),
            "CD_DA\n"
            "CD_TEXT {\nLANGUAGE_MAP {\n0:9\n}\nLANGUAGE 0 {\nTITLE \"Album\"\n}\n}\n"
            "\n"
            "TRACK AUDIO\n"
            "ISRC \"GBAFL0700213\"\n"
            "CD_TEXT {\nLANGUAGE 0 {\nTITLE \"Song\"\n}\n}\n"
            "FILE \"a.wav\" 00:00:00 02:00:00\n"
            "START 00:02:00\n"
            "INDEX 00:02:00\n"  // counted from START
            "\n"
            "TRACK MODE2_FORM_MIX\n"
            "PRE_EMPHASIS\nCOPY\nFOUR_CHANNEL_AUDIO\n"
            "CD_TEXT {\nLANGUAGE 0 {\n}\n}\n"
            "PREGAP 00:02:00\n"
            "FILE \"a.wav\" 01:00:00 00:00:00\n");
}

TEST(TocWriter, NoDiscTableNoTrackCdText) {
  auto disc = std::make_unique<Disc>();
  Track& t = test::add_track(*disc, {0}, "a.wav");
  t.cdtext = cdtext_create();
  cdtext_set("TITLE", "Lost", &*t.cdtext);
  EXPECT_EQ(toc_of(*disc).find("CD_TEXT"), std::string::npos);
}

TEST(TocWriter, FilesLengthsAndGaps) {
  auto disc = std::make_unique<Disc>();
  test::add_track(*disc, {0}, "a.wav");
  test::add_track(*disc, {4500});
  test::add_track(*disc, {0}, "b.wav");  // no length across files, never a negative one
  test::add_track(*disc, {});            // no index points: no FILE line
  EXPECT_EQ(toc_of(*disc),
            "CD_DA\n"
            "\nTRACK AUDIO\nFILE \"a.wav\" 00:00:00 01:00:00\n"
            "\nTRACK AUDIO\nFILE \"a.wav\" 01:00:00 00:00:00\n"
            "\nTRACK AUDIO\nFILE \"b.wav\" 00:00:00 00:00:00\n"
            "\nTRACK AUDIO\n");
}

TEST(TocWriter, PregapAtTheEndOfThePreviousFile) {
  auto disc = std::make_unique<Disc>();
  test::add_track(*disc, {0}, "a.wav");
  Track& t = test::add_track(*disc, {13350}, "a.wav");
  t.indexes[0].number = 0;
  t.indexes.push_back(IndexPoint{1, 1, 0});
  disc->files.push_back(FileEntry{"b.wav", "WAVE"});
  test::add_track(*disc, {13500});
  EXPECT_EQ(toc_of(*disc),
            "CD_DA\n"
            "\nTRACK AUDIO\nFILE \"a.wav\" 00:00:00 02:58:00\n"
            "\nTRACK AUDIO\nFILE \"a.wav\" 02:58:00 00:00:00\nSTART\nFILE \"b.wav\" 00:00:00 03:00:00\n"
            "\nTRACK AUDIO\nFILE \"b.wav\" 03:00:00 00:00:00\n");
}

TEST(TocWriter, SilenceAlone) {
  auto disc = std::make_unique<Disc>();
  Track& t = disc->tracks.emplace_back();
  t.indexes.push_back(IndexPoint{1, -1, 0});
  t.pregap = 750;
  t.silence = 3750;
  EXPECT_EQ(toc_of(*disc), "CD_DA\n\nTRACK AUDIO\nSILENCE 01:00:00\nSTART 00:10:00\n");
}

}  // namespace
}  // namespace sheet
