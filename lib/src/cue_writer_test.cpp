#include <gtest/gtest.h>

#include "sheet/cue.hpp"
#include "test_support.hpp"

namespace sheet {
namespace {

std::string cue_of(const Disc& disc) {
  return cue_text(disc);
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
            "TRACK 01 AUDIO\nINDEX 01 00:00:00\n"  // no empty line before the first line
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
    const char* loss;
  } modes[] = {{AUDIO, "AUDIO", nullptr},
               {MODE1, "MODE1/2048", nullptr},
               {MODE1_RAW, "MODE1/2352", nullptr},
               {MODE2, "MODE2/2336", nullptr},
               {MODE2_FORM1, "MODE2/2048", nullptr},
               {MODE2_FORM2, "MODE2/2324", nullptr},
               {MODE2_FORM_MIX, "MODE2/2336", "track 1: MODE2_FORM_MIX is written as MODE2/2336, which reads back as MODE2"},
               {MODE2_RAW, "MODE2/2352", nullptr},
               {MODE_UNKNOWN, "MODE1/2352", "track 1: a data track of unknown mode is written as MODE1/2352"}};
  for (const auto& m : modes) {
    auto disc = std::make_unique<Disc>();
    test::add_track(*disc, {}).mode = m.mode;
    Losses losses;
    EXPECT_EQ(cue_text(*disc, &losses),
              std::string("TRACK 01 ") + m.word + "\n");
    Losses expected{"track 1: has no index point, so no data"};
    if (m.loss != nullptr) expected.push_back(m.loss);
    EXPECT_EQ(losses, expected) << m.word;
  }
  auto disc = std::make_unique<Disc>();
  test::add_track(*disc, {9385}).flags = FLAG_PRE_EMPHASIS | FLAG_COPY | FLAG_FOUR_CHANNEL_AUDIO | FLAG_SCMS;
  test::add_track(*disc, {0, 150, 300, -1});
  EXPECT_EQ(cue_of(*disc),
            "TRACK 01 AUDIO\nFLAGS PRE DCP 4CH SCMS\nINDEX 01 02:05:10\n"
            "\nTRACK 02 AUDIO\nINDEX 00 00:00:00\nINDEX 01 00:02:00\nINDEX 02 00:04:00\n"
            "INDEX 03 00:00:-1\n");
}

TEST(CueWriter, TrackCdTextWithoutTheDiscs) {
  auto disc = std::make_unique<Disc>();
  Track& t = test::add_track(*disc, {0});
  t.cdtext = cdtext_create();
  cdtext_set("TITLE", "Kept", &*t.cdtext);
  EXPECT_EQ(cue_of(*disc), "TRACK 01 AUDIO\nTITLE \"Kept\"\nINDEX 01 00:00:00\n");
}

TEST(CueWriter, CdTextRemPregapPostgapAndWhatIsLost) {
  auto disc = std::make_unique<Disc>();
  disc->rem.push_back({"DATE", "1971"});
  disc->cdtext = cdtext_create();
  cdtext_set("GENRE", "Rock", &*disc->cdtext);
  cdtext_set_binary("SIZE_INFO", std::string("\x01\x02", 2), &*disc->cdtext);
  disc->languages.push_back({1, cdtext_create()});
  Track& t = test::add_track(*disc, {0, 150}, "a.flac");
  disc->files[0].type = "FLAC";  // no word of the format: WAVE
  t.pregap = 75;
  t.postgap = 150;
  t.toc.silence = 10;
  t.rem.push_back({"REPLAYGAIN_TRACK_GAIN", "-7.89 dB"});
  t.cdtext = cdtext_create();
  cdtext_set("TITLE", "Say \"hi\"", &*t.cdtext);
  cdtext_set("COMPOSER", "Someone", &*t.cdtext);
  Losses losses;
  const std::string text = cue_text(*disc, &losses);
  EXPECT_EQ(text,
            "REM DATE 1971\n"
            "REM GENRE \"Rock\"\n"
            "\n"
            "FILE \"a.flac\" WAVE\n"
            "TRACK 01 AUDIO\n"
            "TITLE \"Say 'hi'\"\n"
            "REM COMPOSER \"Someone\"\n"
            "REM REPLAYGAIN_TRACK_GAIN \"-7.89 dB\"\n"
            "PREGAP 00:01:00\n"
            "INDEX 00 00:00:00\n"
            "INDEX 01 00:02:00\n"
            "POSTGAP 00:02:00\n");
  EXPECT_EQ(losses, (Losses{"CD-TEXT in more than one language; only the first is written",
                            "binary CD-TEXT SIZE_INFO is not written",
                            "track 1: TITLE holds a double quote, written as an apostrophe",
                            "track 1: silence inside the track is not written"}));
}

}  // namespace
}  // namespace sheet

namespace sheet {
namespace {

TEST(CueWriter, RemValuesKeepTheirQuotesAndWhatAReaderWouldLose) {
  const struct {
    const char* line;
    const char* written;
  } cases[] = {
      {"REM COMMENT \"ExactAudioCopy v0.99pb4\"", "REM COMMENT \"ExactAudioCopy v0.99pb4\""},
      {"REM COMMENT ExactAudioCopy v0.99pb4", "REM COMMENT \"ExactAudioCopy v0.99pb4\""},
      {"REM NOTE \"tab\there\"", "REM NOTE \"tab\there\""},
      {"REM DATE \"  1999\"", "REM DATE \"  1999\""},
      {"REM DISCID \"B10E1D0D\"", "REM DISCID \"B10E1D0D\""},
      {"REM DISCID B10E1D0D", "REM DISCID B10E1D0D"},
      {"REM EMPTY", "REM EMPTY \"\""},
  };
  for (const auto& c : cases) {
    const auto once = test::read_text(FORMAT_CUE, std::string(c.line) + "\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n");
    const std::string written = cue_of(*once.disc);
    EXPECT_EQ(written.substr(0, written.find('\n')), c.written) << c.line;
    // Read back, the value is the one the sheet had.
    const auto again = test::read_text(FORMAT_CUE, written);
    ASSERT_EQ(again.disc->rem.size(), 1u) << c.line;
    EXPECT_EQ(again.disc->rem[0].value, once.disc->rem[0].value) << c.line;
  }
}

TEST(CueWriter, TypeWordsOfTocAudioFiles) {
  const struct {
    const char* file;
    const char* type;
  } cases[] = {
      {"FILE \"a.wav\" 0", "WAVE"},
      {"FILE \"a.bin\" 0", "MOTOROLA"},  // raw audio of a TOC file is big-endian ...
      {"FILE \"a.bin\" SWAP 0", "BINARY"},  // ... unless SWAP
      {"AUDIOFILE \"a.mp3\" 0", "MP3"},
      {"FILE \"a.flac\" 0", "WAVE"},
  };
  for (const auto& c : cases) {
    const auto r = test::read_lines(FORMAT_TOC, {"TRACK AUDIO", c.file});
    const std::string cue = cue_text(*r.disc, nullptr);
    EXPECT_EQ(cue.substr(0, cue.find('\n')), std::string("FILE \"") + r.disc->files[0].name + "\" " + c.type) << c.file;
  }
}

TEST(CueWriter, TocTracksOfSeveralPiecesAndOpeningSilence) {
  const struct {
    std::vector<std::string> lines;
    const char* cue;
    Losses losses;
  } cases[] = {
      {{"TRACK AUDIO", "SILENCE 00:02:00", "FILE \"a.wav\" 0"},
       "FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nPREGAP 00:02:00\nINDEX 01 00:00:00\n",
       {"track 1: INDEX 01 now comes after the silence at the track's start"}},
      {{"TRACK AUDIO", "FILE \"a.wav\" 0 1:00:00", "AUDIOFILE \"b.wav\" 0 2:00:00", "INDEX 1:30:00"},
       "FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nFILE \"b.wav\" WAVE\nINDEX 02 00:00:00\n"
       "INDEX 03 00:30:00\n",
       {"track 1: the data of a.wav ends at 01:00:00 of it, which a CUE sheet cannot say",
        "track 1: the data of b.wav ends at 02:00:00 of it, which a CUE sheet cannot say: it runs to the end of the file, whose length is not known"}},
      // A file that runs to its end, then the next: all a CUE sheet says.
      {{"TRACK AUDIO", "FILE \"a.wav\" 0", "FILE \"b.wav\" 0"},
       "FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nFILE \"b.wav\" WAVE\nINDEX 02 00:00:00\n", {}},
      // Two files in the pregap: only the first has a point.
      {{"TRACK AUDIO", "FILE \"a.wav\" 0", "FILE \"b.wav\" 0", "START", "FILE \"c.wav\" 0"},
       "FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 00 00:00:00\nFILE \"c.wav\" WAVE\nINDEX 01 00:00:00\n",
       {"track 1: the data of b.wav from 00:00:00 is not written"}},
      // A track of silence alone: one loss, said once, with its pregap or
      // without.
      {{"TRACK AUDIO", "FILE \"a.wav\" 0 0:10:00", "TRACK AUDIO", "SILENCE 0:05:00", "TRACK AUDIO",
        "FILE \"a.wav\" 0:10:00 0:10:00"},
       "FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n\nTRACK 02 AUDIO\n\nTRACK 03 AUDIO\nINDEX 01 00:10:00\n",
       {"track 2: silence that lies in no file is not written", "track 3: the data of a.wav ends at 00:20:00 of it, which a CUE sheet cannot say: it runs to the end of the file, whose length is not known"}},
      {{"TRACK AUDIO", "FILE \"a.wav\" 0 0:10:00", "TRACK AUDIO", "SILENCE 0:05:00", "START 0:02:00"},
       "FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n\nTRACK 02 AUDIO\nPREGAP 00:02:00\n",
       {"track 1: the data of a.wav ends at 00:10:00 of it, which a CUE sheet cannot say: it runs to the end of the file, whose length is not known", "track 2: silence that lies in no file is not written"}},
      // Silence between a track's files, with no point in it.
      {{"TRACK AUDIO", "FILE \"a.wav\" 0 1:00:00", "SILENCE 0:02:00", "FILE \"b.wav\" 0"},
       "FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nFILE \"b.wav\" WAVE\nINDEX 02 00:00:00\n",
       {"track 1: silence inside the track is not written",
        "track 1: the data of a.wav ends at 01:00:00 of it, which a CUE sheet cannot say"}},
  };
  for (const auto& c : cases) {
    const auto r = test::read_lines(FORMAT_TOC, c.lines);
    Losses losses;
    EXPECT_EQ(cue_text(*r.disc, &losses), c.cue) << c.lines[1];
    EXPECT_EQ(losses, c.losses) << c.lines[1];
  }
}

}  // namespace
}  // namespace sheet
