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
  // No file is named, so the track goes on in disc.wav and gets no FILE line. Two points are
  // numbered from 00, a single one is 01. 15675 / 75 is 209 seconds, written 03:29:00, and 150
  // frames later is 03:31:00.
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

// The writer compares a file's place in the disc's list, not its name, with that of the last FILE
// line. A point in no file is written only while no FILE line has come yet, which is why track 1
// keeps its INDEX. The data track gets BINARY from its mode.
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

// The disc has no table, so no disc line comes first and the track's block opens the sheet without
// an empty line.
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
  // A value that begins with a quote, as a TOC file's comment may have it,
  // which a reader would take for one: in quotes, its own an apostrophe,
  // and said.
  auto quote = std::make_unique<Disc>();
  quote->rem.push_back(RemEntry{"COMMENT", "\"a", false, 0});
  Losses quote_losses;
  EXPECT_EQ(cue_text(*quote, &quote_losses), "REM COMMENT \"'a\"\n");
  EXPECT_EQ(quote_losses, Losses{"COMMENT holds a double quote, written as an apostrophe"});
  // A control character in the key: a blank would make it two words, which
  // read back as another key (here GENRE, of the CD-TEXT) and value.
  const auto control = test::read_text(FORMAT_CUE, "REM GENRE\x1e\"Ambient\"\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n");
  ASSERT_EQ(control.disc->rem.size(), 1u);
  Losses losses;
  EXPECT_EQ(cue_text(*control.disc, &losses), "TRACK 01 AUDIO\nINDEX 01 00:00:00\n");
  EXPECT_EQ(losses, Losses{"REM GENRE \"Ambient\" is not written: its key holds a control character"});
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

// An ISRC is a word, in quotes where a reader would take less of it as
// one; it reads back as it was, whatever it holds (a TOC file's may hold
// anything).
TEST(CueWriter, AnIsrcReadsBackAsItWas) {
  const struct {
    const char* isrc;
    const char* line;
  } cases[] = {
      {"GBAAA0300351", "ISRC GBAAA0300351"},
      {"\"GBAAA0300351", "ISRC \"\"GBAAA0300351\""},
      {"GB AAA 03", "ISRC \"GB AAA 03\""},
      {"GB\"AA", "ISRC GB\"AA"},
  };
  for (const auto& c : cases) {
    auto disc = std::make_unique<Disc>();
    test::add_track(*disc, {0}, "a.wav").isrc = c.isrc;
    const std::string cue = cue_text(*disc, nullptr);
    EXPECT_NE(cue.find(std::string("\n") + c.line + "\n"), std::string::npos) << cue;
    const auto back = test::read_text(FORMAT_CUE, cue);
    ASSERT_EQ(back.disc->track_count(), 1) << cue;
    EXPECT_EQ(back.disc->tracks[0].isrc.value_or("<none>"), c.isrc) << cue;
  }
}

// What a CUE sheet reads otherwise than the TOC file it is made of: data
// that runs to its file's end where the CUE track ends at the next point
// in the file, points out of order (in the words of -c), a disc type its
// tracks do not need, a map of CD-TEXT languages. A file of data and
// audio has one FILE line, whose type the audio needs.
TEST(CueWriter, WhatATocFileSaysThatACueSheetReadsOtherwise) {
  const struct {
    const char* what;
    std::vector<std::string> lines;
    const char* written;  // a line of the CUE sheet, "" for any
    Losses losses;
  } cases[] = {
      {"data to the end of the file before the next track in it",
       {"TRACK AUDIO", "FILE \"a.wav\" 0 0", "TRACK AUDIO", "FILE \"a.wav\" 1:00:00 0"}, "",
       {"track 1: the data of a.wav runs to the end of it, which a CUE sheet cannot say: it ends at track 2"}},
      {"the next track where the track before begins",
       {"TRACK AUDIO", "FILE \"a.bin\" 1:0:0", "TRACK AUDIO", "FILE \"a.bin\" 1:0:0", "START 0:5:0"}, "",
       {"track 1: the data of a.bin runs to the end of it, which a CUE sheet cannot say: it ends at track 2",
        "track 2 begins at 01:00:00, not after track 1 (01:00:00)"}},
      {"data to the end of the file, then more of it",
       {"TRACK AUDIO", "FILE \"a.bin\" 1:0:0", "FILE \"a.bin\" 1:0:0"}, "",
       {"track 1: index 2 at 01:00:00 does not come after 01:00:00",
        "track 1: the data of a.bin runs to the end of it, which a CUE sheet cannot say"}},
      {"an INDEX line twice, in pieces that read as one",
       {"TRACK AUDIO", "FILE \"a.wav\" 0 0:10:0", "FILE \"a.wav\" 0:10:0 0", "INDEX 0:30:0", "INDEX 0:30:0"}, "",
       {"track 1: index 3 at 00:30:00 does not come after 00:30:00"}},
      // INDEX lines that go back, in the first of pieces of two files.
      {"points out of order in a track of pieces", {"TRACK AUDIO", "FILE \"a.bin\" 0:10:0", "INDEX 2:0:0", "INDEX 1:0:0",
                                                     "FILE \"b.bin\" 0:10:0"}, "",
       {"track 1: index 3 at 01:10:00 does not come after 02:10:00"}},
      {"tracks in order", {"TRACK AUDIO", "FILE \"a.wav\" 0 1:00:00", "TRACK AUDIO", "FILE \"a.wav\" 1:00:00 0"}, "", {}},
      {"a disc type the tracks do not need", {"CD_ROM", "TRACK AUDIO", "FILE \"a.wav\" 0 0"}, "",
       {"the disc type CD_ROM is not written: a CUE sheet's disc is of the type its tracks need, CD_DA"}},
      {"the disc type the tracks need", {"CD_ROM_XA", "TRACK MODE2_FORM1", "DATAFILE \"d.bin\" 0"}, "", {}},
      {"a map of languages", {"CD_TEXT { LANGUAGE_MAP { 0:EN } LANGUAGE 0 { TITLE \"t\" } }", "TRACK AUDIO",
                              "FILE \"a.wav\" 0 0"}, "",
       {"the LANGUAGE_MAP of CD-TEXT is not written"}},
      {"the map a CUE sheet's language has", {"CD_TEXT { LANGUAGE_MAP { 0:9 } LANGUAGE 0 { TITLE \"t\" } }",
                                              "TRACK AUDIO", "FILE \"a.wav\" 0 0"}, "", {}},
      // Data of 2352-byte frames, then raw big-endian audio: MOTOROLA for
      // both, as the audio needs.
      {"data and audio in one file", {"CD_ROM", "TRACK MODE1_RAW", "DATAFILE \"a.bin\" 1:00:00", "TRACK AUDIO",
                                      "FILE \"a.bin\" #10584000 0 0"},
       "FILE \"a.bin\" MOTOROLA", {}},
  };
  for (const auto& c : cases) {
    const auto r = test::read_lines(FORMAT_TOC, c.lines);
    Losses losses;
    const std::string cue = cue_text(*r.disc, &losses);
    EXPECT_EQ(losses, c.losses) << c.what << "\n" << r.messages << cue;
    if (*c.written != '\0') {
      EXPECT_NE(cue.find(std::string(c.written) + "\n"), std::string::npos) << c.what << "\n" << cue;
    }
  }
}

// A line longer than the reader takes (which cuts it) is a loss of what
// it holds; a file's name is not cut, as a cut name names another file.
TEST(CueWriter, ALineLongerThanAReaderTakesIsALoss) {
  const std::string name = std::string(4090, 'a') + ".wav";
  auto disc = std::make_unique<Disc>();
  test::add_track(*disc, {0}, name.c_str());
  disc->cdtext = cdtext_create();
  cdtext_set("TITLE", std::string(4090, 't'), &*disc->cdtext);
  cdtext_set("PERFORMER", std::string(4080, 'p'), &*disc->cdtext);  // a line of 4093 bytes
  disc->rem.push_back(RemEntry{"COMMENT", std::string(4090, 'c'), false, 0});
  Losses losses;
  const std::string cue = cue_text(*disc, &losses);
  EXPECT_NE(cue.find("FILE \"" + name + "\" WAVE\n"), std::string::npos);
  EXPECT_EQ(losses, (Losses{"REM COMMENT is longer than a line the format is read in, which cuts it",
                            "TITLE is longer than a line the format is read in, which cuts it",
                            "a file name is longer than a line the format is read in, which cuts it: " + name}));
}

}  // namespace
}  // namespace sheet
