#include "disc_ids.hpp"

#include <discid/discid.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "read_disc.hpp"
#include "sheet/sheet.hpp"

namespace tool {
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
  std::string text;
  ASSERT_FALSE(disc_ids_text(toc, text));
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

// The AccurateRip IDs: the audio tracks' count, the sum of their starts
// and the lead-out, the sum of each start (1 for 0) times the track's
// number among the audio tracks and the lead-out times one more, and the
// freedb ID. The data-track discs are two real ones, with the IDs that
// EAC and dBpoweramp (whose maker keeps the database) give them, as a
// user of both published them beside the discs' TOCs: an Enhanced CD of
// ten audio tracks and a data track, and a game CD whose first track is
// data, where the numbers count the audio tracks alone.
TEST(DiscIds, AccurateRipIds) {
  const struct {
    const char* what;
    DiscToc toc;
    const char* id;
  } cases[] = {
      // 0 + 10000 + 20000 + 30000 = 0xea60; 1 + 2 x 10000 + 3 x 20000 +
      // 4 x 30000 = 0x30d41; the freedb ID's digits of 2, 135 and 268
      // seconds sum to 27 (0x1b), the disc is 400 seconds (0x190).
      {"three tracks", {{0, 10000, 20000}, {true, true, true}, 30000, 30000}, "003-0000ea60-00030d41-1b019003"},
      // 33 + 10000 + 20000 = 0x7551; 33 + 2 x 10000 + 3 x 20000 = 0x138a1.
      {"a first track that begins after 0", {{33, 10000}, {true, true}, 20000, 20000}, "002-00007551-000138a1-0b010a02"},
      {"an Enhanced CD",
       {{0, 12617, 40337, 63075, 93260, 117965, 151715, 184190, 215110, 247305, 281585},
        {true, true, true, true, true, true, true, true, true, true, false},
        270185,
        333651},
       "010-00164419-00b9f6e2-9e11600b"},
      {"a first track of data",
       {{0,      66578,  76352,  85813,  93610,  103898, 115916, 124593, 134056, 142766,
         151702, 160570, 169275, 178581, 188309, 196561, 206204, 214695, 223536, 225596,
         226234, 232518, 239297, 239781, 244839, 254114, 259916, 261072, 261524},
        {false, true, true, true, true, true, true, true, true, true, true, true, true, true, true,
         true,  true, true, true, true, true, true, true, true, true, true, true, true, true},
        261826,
        261826},
       "028-00517a54-05a845d2-af0da31d"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(accuraterip_id(c.toc), c.id) << c.what;
    EXPECT_EQ(accuraterip_id(c.toc).substr(22), freedb_id(c.toc)) << c.what;
  }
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
  std::string text;
  ASSERT_FALSE(disc_ids_text(toc, text));
  EXPECT_EQ(text.substr(0, text.find('\n')), discid_get_id(d));
  discid_free(d);
  EXPECT_EQ(text.substr(29, 8), freedb_id(toc));
  EXPECT_EQ(freedb_id(toc).substr(6), "03");  // three tracks
  // What makes no TOC says so.
  EXPECT_EQ(disc_toc(per_track, {std::nullopt, 80099}, toc),
            "the length of \"1.wav\" is not known (it is missing)");
  EXPECT_EQ(disc_toc(per_track, {15213, FileLength{FileLength::State::UNREADABLE, 0, "its length is not known"}},
                     toc),
            "the length of \"2.wav\" is not known (it cannot be read: its length is not known)");
  EXPECT_EQ(disc_toc(disc_from_text(EXAMPLE), {80000}, toc), "the audio ends before the last track begins");
  EXPECT_EQ(disc_toc(disc_from_text("FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 01:00:00\nTRACK 02 AUDIO\nINDEX 01 00:30:00\n"),
                     {9000}, toc),
            "track 2 does not begin after track 1");
}

TEST(DiscIds, ATocLibdiscidRefusesIsAnError) {
  // A CD holds 90 minutes with its lead-in (405,000 frames): a disc one
  // frame longer, or longer than an int counts, has no MusicBrainz ID,
  // and no line is given, not even the freedb one.
  const std::string one = "FILE \"a.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n";
  const std::string two = one + "FILE \"b.bin\" BINARY\nTRACK 02 AUDIO\nINDEX 01 00:00:00\n";
  const struct {
    const std::string& sheet;
    std::vector<FileLength> lengths;
    bool refused;
  } cases[] = {
      {one, {404850}, false},
      {one, {404851}, true},
      {one, {1369569}, true},  // a 3 GiB raw file
      {two, {200000, 204850}, false},
      {two, {INT32_MAX, INT32_MAX}, true},
  };
  for (const auto& c : cases) {
    DiscToc toc;
    ASSERT_FALSE(disc_toc(disc_from_text(c.sheet), c.lengths, toc));
    std::string text = "stale";
    const auto error = disc_ids_text(toc, text);
    if (c.refused) {
      EXPECT_EQ(error, "no MusicBrainz disc ID: libdiscid refuses the TOC (Disc too long)") << toc.end;
      EXPECT_EQ(text, "") << toc.end;
    } else {
      EXPECT_EQ(error, std::nullopt) << toc.end;
      EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4) << text;
      EXPECT_EQ(text.find("\n\n"), std::string::npos) << text;
      EXPECT_NE(text.front(), '\n') << text;
    }
  }
}

// Silence in no file is on the disc: PREGAP before a track's start,
// POSTGAP after its end, a TOC file's SILENCE where it stands; on an
// Enhanced CD, the audio's end counts the audio's silence.
TEST(DiscIds, SilenceInNoFileTakesItsRoom) {
  const struct {
    const char* what;
    std::string sheet;
    std::vector<FileLength> lengths;
    std::vector<std::int64_t> starts;
    std::int64_t audio_end, end;
    sheet::SheetFormat format = sheet::FORMAT_CUE;
  } cases[] = {
      {"gaps left out",
       "FILE \"1.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nFILE \"2.wav\" WAVE\nTRACK 02 AUDIO\nPREGAP 00:02:00\n"
       "INDEX 01 00:00:00\nFILE \"3.wav\" WAVE\nTRACK 03 AUDIO\nINDEX 01 00:00:00\nFILE \"4.wav\" WAVE\nTRACK 04 AUDIO\n"
       "PREGAP 00:03:00\nINDEX 01 00:00:00\n",
       {2850, 4500, 4312, 4463}, {0, 3000, 7500, 12037}, 16500, 16500},
      {"a postgap, and a pregap before track 1",
       "FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nPREGAP 00:01:00\nINDEX 01 00:00:00\nPOSTGAP 00:00:05\nTRACK 02 AUDIO\n"
       "INDEX 01 01:00:00\nPOSTGAP 00:02:00\n",
       {9000}, {75, 4580}, 9230, 9230},
      {"an Enhanced CD",
       "FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 03:22:63\nPOSTGAP 00:02:00\n"
       "FILE \"data.bin\" BINARY\nTRACK 03 MODE1/2352\nPREGAP 00:02:00\nINDEX 01 00:00:00\n",
       {30000, 5000}, {0, 15213, 41700}, 30150, 46700},
      {"a TOC file",
       "CD_DA\nTRACK AUDIO\nFILE \"a.wav\" 0 01:00:00\nTRACK AUDIO\nPREGAP 00:02:00\nFILE \"a.wav\" 01:00:00 01:00:00\n"
       "SILENCE 00:01:00\nTRACK AUDIO\nSILENCE 00:00:30\nFILE \"a.wav\" 02:00:00\n",
       {13500}, {0, 4650, 9225}, 13755, 13755, sheet::FORMAT_TOC},
  };
  for (const auto& c : cases) {
    DiscToc toc;
    ASSERT_FALSE(disc_toc(disc_from_text(c.sheet, c.format), c.lengths, toc)) << c.what;
    EXPECT_EQ(toc.starts, c.starts) << c.what;
    EXPECT_EQ(toc.audio_end, c.audio_end) << c.what;
    EXPECT_EQ(toc.end, c.end) << c.what;
  }
}

}  // namespace
}  // namespace tool
