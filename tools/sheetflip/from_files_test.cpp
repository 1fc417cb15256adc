#include "from_files.hpp"

#include <gtest/gtest.h>

#include "sheet/cdtext.hpp"

namespace sheetflip {
namespace {

using Tags = std::vector<std::pair<std::string, std::string>>;

/// A file of `samples` at `rate`, measured exactly, with its tags.
SourceFile source(const std::string& name, std::int64_t samples, Tags tags = {}, int rate = 44100) {
  tool::FileLength length(static_cast<sheet::frames>(samples * 75 / rate));
  length.rate = rate;
  length.channels = 2;
  length.sample_bytes = 2;
  length.samples = samples;
  return SourceFile{name, length, std::move(tags)};
}

std::vector<std::string> names(const MadeDisc& made) {
  std::vector<std::string> out;
  for (const auto& f : made.disc.files) out.push_back(f.name);
  return out;
}

std::string field(const std::optional<sheet::CdTextTable>& table, const char* keyword) {
  const std::string* value = sheet::cdtext_get(keyword, table ? &*table : nullptr);
  return value != nullptr ? *value : "-";
}

TEST(FromFiles, NaturalOrderTakesDigitRunsByValue) {
  const struct {
    const char* a;
    const char* b;
    bool less;
  } cases[] = {
      {"file2.wav", "file10.wav", true},  {"file10.wav", "file2.wav", false}, {"file02.wav", "file10.wav", true},
      {"a.wav", "b.wav", true},           {"t1.wav", "t1.wav", false},        {"t1", "t1a", true},
      {"disc1/t9.mp3", "disc2/t1.mp3", true}, {"t007.mp3", "t7.mp3", false},
  };
  for (const auto& c : cases) EXPECT_EQ(natural_less(c.a, c.b), c.less) << c.a << " < " << c.b;
}

TEST(FromFiles, OrdersByTagsElseNamesElseAsGiven) {
  const struct {
    std::vector<SourceFile> files;
    Order order;
    std::vector<std::string> names;
  } cases[] = {
      // Track numbers ("n/N" too) over the names' order.
      {{source("b1.wav", 588, {{"TRACKNUMBER", "2/2"}}), source("b2.wav", 588, {{"TRACKNUMBER", "1/2"}})},
       Order::TAGS,
       {"b2.wav", "b1.wav"}},
      // Disc numbers come first.
      {{source("x.wav", 588, {{"TRACKNUMBER", "1"}, {"DISCNUMBER", "2"}}),
        source("y.wav", 588, {{"TRACKNUMBER", "2"}, {"DISCNUMBER", "1"}}),
        source("z.wav", 588, {{"TRACKNUMBER", "1"}, {"DISCNUMBER", "1"}})},
       Order::TAGS,
       {"z.wav", "y.wav", "x.wav"}},
      // Two track 1s without disc numbers clash: the names decide.
      {{source("t10.wav", 588, {{"TRACKNUMBER", "1"}}), source("t2.wav", 588, {{"TRACKNUMBER", "1"}})},
       Order::NAMES,
       {"t2.wav", "t10.wav"}},
      // One file without a number: the names decide.
      {{source("t10.wav", 588, {{"TRACKNUMBER", "1"}}), source("t2.wav", 588)}, Order::NAMES, {"t2.wav", "t10.wav"}},
      // A track number that is no number is none.
      {{source("t10.wav", 588, {{"TRACKNUMBER", "one"}}), source("t2.wav", 588, {{"TRACKNUMBER", "2"}})},
       Order::NAMES,
       {"t2.wav", "t10.wav"}},
      // Names without numbers: as given.
      {{source("outro.wav", 588), source("intro.wav", 588)}, Order::GIVEN, {"outro.wav", "intro.wav"}},
  };
  for (const auto& c : cases) {
    const MadeDisc made = disc_from_files(c.files, Timeline::CUT);
    EXPECT_EQ(made.order, c.order) << c.names.front() << ": " << made.order_why;
    EXPECT_EQ(names(made), c.names) << made.order_why;
    EXPECT_FALSE(made.order_why.empty());
  }
}

TEST(FromFiles, FieldsAllFilesShareAreTheDiscs) {
  const std::vector<SourceFile> files = {
      source("1.flac", 588,
             {{"TITLE", "One"}, {"ARTIST", "A"}, {"ALBUM", "Set"}, {"DATE", "2001"}, {"GENRE", "Hard Rock"},
              {"COMPOSER", "C1"}, {"TRACKNUMBER", "1"}, {"DISCNUMBER", "2/3"}, {"ISRC", "us-abc-01-23456"}}),
      source("2.flac", 588,
             {{"TITLE", "Two"}, {"ARTIST", "B"}, {"ALBUM", "Set"}, {"DATE", "2002"}, {"GENRE", "Hard Rock"},
              {"COMPOSER", "C1"}, {"TRACKNUMBER", "2"}, {"DISCNUMBER", "2"}, {"ISRC", "not one"}}),
  };
  const MadeDisc made = disc_from_files(files, Timeline::CUT);
  const sheet::Disc& disc = made.disc;
  EXPECT_EQ(field(disc.cdtext, "TITLE"), "Set");
  EXPECT_EQ(field(disc.cdtext, "PERFORMER"), "-");  // the artists differ, and there is no ALBUMARTIST
  EXPECT_EQ(field(disc.cdtext, "SONGWRITER"), "C1");
  ASSERT_EQ(disc.track_count(), 2);
  EXPECT_EQ(field(disc.tracks[0].cdtext, "TITLE"), "One");
  EXPECT_EQ(field(disc.tracks[0].cdtext, "PERFORMER"), "A");
  EXPECT_EQ(field(disc.tracks[1].cdtext, "PERFORMER"), "B");
  EXPECT_EQ(field(disc.tracks[0].cdtext, "SONGWRITER"), "-");
  EXPECT_EQ(disc.tracks[0].isrc, "USABC0123456");
  EXPECT_EQ(disc.tracks[1].isrc, std::nullopt);
  // GENRE and DISCNUMBER agree (2/3 is disc 2), DATE does not.
  ASSERT_EQ(disc.rem.size(), 2u);
  EXPECT_EQ(disc.rem[0].key, "GENRE");
  EXPECT_EQ(disc.rem[0].value, "Hard Rock");
  EXPECT_TRUE(disc.rem[0].quoted);
  EXPECT_EQ(disc.rem[1].key, "DISCNUMBER");
  EXPECT_EQ(disc.rem[1].value, "2");
  EXPECT_EQ(disc.files[0].type, "WAVE");

  // ALBUMARTIST is the disc's performer over differing artists; one ARTIST
  // of all is the disc's alone.
  const MadeDisc compilation = disc_from_files(
      {source("1.mp3", 588, {{"ALBUMARTIST", "Various"}, {"ARTIST", "A"}}), source("2.mp3", 588, {{"ARTIST", "B"}})},
      Timeline::CUT);
  EXPECT_EQ(field(compilation.disc.cdtext, "PERFORMER"), "-");  // not every file has the ALBUMARTIST
  const MadeDisc album = disc_from_files(
      {source("1.mp3", 588, {{"ARTIST", "A"}}), source("2.mp3", 588, {{"PERFORMER", "A"}})}, Timeline::CUT);
  EXPECT_EQ(field(album.disc.cdtext, "PERFORMER"), "A");
  EXPECT_EQ(field(album.disc.tracks[0].cdtext, "PERFORMER"), "-");
  EXPECT_EQ(album.disc.files[0].type, "MP3");
}

// A disc writer burns whole CD frames (588 samples at 44,100 Hz, 640 at
// 48,000 Hz): a TOC file's length is cut to them, and a timeline puts each
// file at the frame nearest to where it begins, so that the rounding does
// not add up.
TEST(FromFiles, LengthsThatAreNoWholeFramesAreSaid) {
  const std::vector<SourceFile> files = {
      source("t1.wav", 588 * 10 + 300),  // 10.51 frames
      source("t2.wav", 588 * 10 + 300),  // begins at 10.51, ends at 21.02
      source("t3.wav", 640 * 5, {}, 48000),  // whole frames, begins at 21.02
  };
  const MadeDisc cut = disc_from_files(files, Timeline::CUT);
  ASSERT_EQ(cut.lengths.size(), 3u);
  EXPECT_EQ(cut.disc.tracks[0].length, 10);
  EXPECT_EQ(cut.lengths[0].frames, 10);
  EXPECT_EQ(cut.lengths[2].frames, 5);
  const sheet::Losses cut_losses = {"track 1: the last 300 samples of t1.wav are less than a CD frame (1/75 s) and are left out",
                                    "track 2: the last 300 samples of t2.wav are less than a CD frame (1/75 s) and are left out"};
  EXPECT_EQ(cut.losses, cut_losses);

  const MadeDisc nearest = disc_from_files(files, Timeline::NEAREST);
  // Starts 0, 10.51 -> 11, 21.02 -> 21, end 26.02 -> 26.
  EXPECT_EQ(nearest.lengths[0].frames, 11);
  EXPECT_EQ(nearest.lengths[1].frames, 10);
  EXPECT_EQ(nearest.lengths[2].frames, 5);
  const sheet::Losses nearest_losses = {"track 2: begins between two CD frames (1/75 s) and is put at the nearest",
                                        "track 3: begins between two CD frames (1/75 s) and is put at the nearest"};
  EXPECT_EQ(nearest.losses, nearest_losses);

  // Whole frames lose nothing either way.
  for (const Timeline t : {Timeline::CUT, Timeline::NEAREST}) {
    EXPECT_TRUE(disc_from_files({source("a1.wav", 588 * 3), source("a2.wav", 640, {}, 48000)}, t).losses.empty());
  }
}

}  // namespace
}  // namespace sheetflip
