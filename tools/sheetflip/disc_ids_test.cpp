#include "disc_ids.hpp"

#include <discid/discid.h>
#include <gtest/gtest.h>

#include "read_disc.hpp"
#include "sheet/sheet.hpp"

namespace sheetflip {
namespace {

using test_support::disc_from_text;

/// The disc of MusicBrainz's worked example ("Disc ID Calculation"): six
/// tracks at LBA 0, 15213, 32164, 46442, 63264 and 80339, the lead-out at
/// 95312, in one file.
const char* const EXAMPLE =
    "FILE \"cd.wav\" WAVE\n"
    "TRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 00 03:20:00\nINDEX 01 03:22:63\n"
    "TRACK 03 AUDIO\nINDEX 01 07:08:64\nTRACK 04 AUDIO\nINDEX 01 10:19:17\n"
    "TRACK 05 AUDIO\nINDEX 01 14:03:39\nTRACK 06 AUDIO\nINDEX 01 17:51:14\n";

TEST(DiscIds, TheWorkedExample) {
  DiscToc toc;
  ASSERT_FALSE(disc_toc(disc_from_text(EXAMPLE), {95312}, toc));
  EXPECT_EQ(toc.starts, (std::vector<std::int64_t>{0, 15213, 32164, 46442, 63264, 80339}));
  const std::string text = disc_ids_text(toc);
  EXPECT_EQ(text.substr(0, text.find('\n')), "49HHV7Eb8UKF3aQiNmu1GR8vKTY-");
  // The freedb ID is libdiscid's own; the AccurateRip IDs sum the starts,
  // and the starts times their track numbers, with the lead-out.
  DiscId* d = discid_new();
  int offsets[100] = {95462, 150, 15363, 32314, 46592, 63414, 80489};
  ASSERT_TRUE(discid_put(d, 1, 6, offsets));
  EXPECT_EQ(freedb_id(toc), discid_get_freedb_id(d));
  EXPECT_EQ(freedb_id(toc), "3404f606");
  EXPECT_EQ(text, "49HHV7Eb8UKF3aQiNmu1GR8vKTY-\n3404f606\n006-000513be-001b2231-3404f606\n" +
                      std::string(discid_get_submission_url(d)) + "\n");
  EXPECT_NE(text.find("toc=1+6+95462+150+15363+32314+46592+63414+80489"), std::string::npos) << text;
  discid_free(d);
}

TEST(DiscIds, SeveralFilesAndAnEnhancedCd) {
  // The example as one file per track: the same disc.
  const auto per_track = disc_from_text(
      "FILE \"1.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nFILE \"2.wav\" WAVE\nTRACK 02 AUDIO\nINDEX 01 00:00:00\n");
  DiscToc toc;
  ASSERT_FALSE(disc_toc(per_track, {15213, 80099}, toc));
  EXPECT_EQ(toc.starts, (std::vector<std::int64_t>{0, 15213}));
  EXPECT_EQ(toc.end, 95312);
  // A data track after the audio, in its own file, is the second session:
  // MusicBrainz counts the audio alone, freedb the whole disc.
  const auto enhanced = disc_from_text(
      "FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 03:22:63\n"
      "FILE \"data.bin\" BINARY\nTRACK 03 MODE1/2352\nINDEX 01 00:00:00\n");
  ASSERT_FALSE(disc_toc(enhanced, {30000, 5000}, toc));
  EXPECT_EQ(toc.starts, (std::vector<std::int64_t>{0, 15213, 41400}));
  EXPECT_EQ(toc.audio_end, 30000);
  EXPECT_EQ(toc.end, 46400);
  DiscId* d = discid_new();
  int offsets[100] = {30150, 150, 15363};
  ASSERT_TRUE(discid_put(d, 1, 2, offsets));
  const std::string text = disc_ids_text(toc);
  EXPECT_EQ(text.substr(0, text.find('\n')), discid_get_id(d));
  discid_free(d);
  EXPECT_EQ(text.substr(29, 8), freedb_id(toc));
  EXPECT_EQ(freedb_id(toc).substr(6), "03");  // three tracks
  // What makes no TOC says so.
  EXPECT_EQ(disc_toc(per_track, {std::nullopt, 80099}, toc),
            "the length of \"1.wav\" is not known (it cannot be measured)");
  EXPECT_EQ(disc_toc(disc_from_text(EXAMPLE), {80000}, toc), "the audio ends before the last track begins");
  EXPECT_EQ(disc_toc(disc_from_text("FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 01:00:00\nTRACK 02 AUDIO\nINDEX 01 00:30:00\n"),
                     {9000}, toc),
            "track 2 does not begin after track 1");
}

}  // namespace
}  // namespace sheetflip
