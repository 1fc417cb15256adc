// Sheets inside FLAC files, as metaflac puts them there: the CUESHEET
// block (--import-cuesheet-from) and the CUESHEET tag that holds the whole
// sheet (--set-tag-from-file). Every tool takes the FLAC file where it
// takes a sheet, and gives what the sheet itself gives.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <set>

#include "disc_dump.hpp"
#include "peers.hpp"
#include "wave.hpp"

namespace {

namespace fs = std::filesystem;
using e2e::run;

bool metaflac(const std::vector<std::string>& args, const std::string& dir) {
  std::vector<std::string> argv = {"/usr/bin/env", "metaflac"};
  argv.insert(argv.end(), args.begin(), args.end());
  return run(argv, e2e::in_dir(dir)).status == 0;
}

#define REQUIRE_METAFLAC() \
  if (!e2e::have_program("metaflac")) GTEST_SKIP() << "metaflac is not installed (Debian's flac)"

TEST(Embedded, TheBlockTheTagAndBoth) {
  REQUIRE_METAFLAC();
  e2e::TempDir dir;
  dir.file("album.cue",
           "CATALOG 0724385356926\nPERFORMER \"Lanterns\"\nTITLE \"Harbour\"\nFILE \"rip.wav\" WAVE\n"
           "TRACK 01 AUDIO\nISRC USEM39600078\nTITLE \"Low Tide\"\nINDEX 01 00:00:00\n"
           "TRACK 02 AUDIO\nFLAGS PRE\nTITLE \"Gulls\"\nINDEX 00 04:11:40\nINDEX 01 04:13:05\n");
  e2e::make_flac(dir.path("album.flac"), 6 * 4500);
  ASSERT_TRUE(metaflac({"--import-cuesheet-from=album.cue", "album.flac"}, dir.path()));
  ASSERT_TRUE(metaflac({"--set-tag=TITLE=Harbour (tag)", "--set-tag=ARTIST=Lanterns (tag)", "album.flac"}, dir.path()));
  // The block alone: the layout, and the file's own tags as the disc's text.
  const auto marks = run({SPLITMARKS, "-f", "album.flac"}, e2e::in_dir(dir.path()));
  EXPECT_EQ(marks.out, "4:11.40\n");
  EXPECT_EQ(marks.err, "");
  const auto cue = run({SHEETFLIP, "-f", "album.flac", "-t", "cue", "-f", "-"}, e2e::in_dir(dir.path()));
  EXPECT_EQ(cue.out,
            "CATALOG \"0724385356926\"\nTITLE \"Harbour (tag)\"\nPERFORMER \"Lanterns (tag)\"\n\nFILE \"album.flac\" WAVE\n"
            "TRACK 01 AUDIO\nISRC USEM39600078\nINDEX 01 00:00:00\n\n"
            "TRACK 02 AUDIO\nFLAGS PRE\nINDEX 00 04:11:40\nINDEX 01 04:13:05\n");
  EXPECT_EQ(cue.err, "");
  // The file's length ends the last track.
  const auto toc = run({SHEETFLIP, "-f", "album.flac", "-t", "toc", "-f", "-"}, e2e::in_dir(dir.path()));
  EXPECT_NE(toc.out.find("FILE \"album.flac\" 04:11:40 01:48:35\nSTART 00:01:40\n"), std::string::npos) << toc.out;
  // The tag: the whole sheet, its text among it, naming this file.
  ASSERT_TRUE(metaflac({"--set-tag-from-file=CUESHEET=album.cue", "album.flac"}, dir.path()));
  const auto tagged = run({SHEETFLIP, "-f", "album.flac", "-t", "cue", "-f", "-"}, e2e::in_dir(dir.path()));
  EXPECT_NE(tagged.out.find("TITLE \"Harbour\"\n"), std::string::npos) << tagged.out;
  EXPECT_NE(tagged.out.find("\nFILE \"album.flac\" WAVE\n"), std::string::npos) << tagged.out;
  EXPECT_NE(tagged.out.find("TITLE \"Gulls\""), std::string::npos);
  EXPECT_EQ(tagged.err, "");
  // trackmove names files after it.
  dir.file("a.wav", "");
  dir.file("b.wav", "");
  const auto names = run({TRACKMOVE, "-o", "test", "-f", "album.flac", "a.wav", "b.wav"}, e2e::in_dir(dir.path()));
  EXPECT_EQ(names.out, "a.wav -> Lanterns-Low Tide.wav\nb.wav -> Lanterns-Gulls.wav\n") << names.err;
  // Where the tag and the block differ, the tag wins, and that is said.
  dir.file("moved.cue", "FILE \"rip.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 05:00:00\n");
  ASSERT_TRUE(metaflac({"--remove-tag=CUESHEET", "--set-tag-from-file=CUESHEET=moved.cue", "album.flac"}, dir.path()));
  const auto moved = run({SPLITMARKS, "-f", "album.flac"}, e2e::in_dir(dir.path()));
  EXPECT_EQ(moved.out, "5:00.00\n");
  EXPECT_EQ(moved.err, "warning: the CUESHEET tag's index points differ from the CUESHEET block's; the tag's are read\n");
}

TEST(Embedded, WhatIsNoSheetSaysSo) {
  REQUIRE_METAFLAC();
  e2e::TempDir dir;
  e2e::make_flac(dir.path("plain.flac"), 4500);
  const auto none = run({SPLITMARKS, "-f", dir.path("plain.flac")});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.err, "error: no sheet in the file: " + dir.path("plain.flac") + "\n");
  const auto piped = run({SPLITMARKS, "-f", "-"}, e2e::input(e2e::slurp(dir.path("plain.flac"))));
  EXPECT_EQ(piped.status, 1);
  EXPECT_EQ(piped.err, "error: a FLAC file is read by its name, not from standard input: -\n");
  // A file that says fLaC and is not one.
  const std::string fake = dir.file("fake.flac", "fLaC and then nothing");
  EXPECT_EQ(run({SPLITMARKS, "-f", fake}).err, "error: unable to read FLAC metadata: " + fake + "\n");
}

TEST(Embedded, EveryCorpusSheetInsideAFlacGivesTheSame) {
  if (!fs::is_directory(CORPUS)) GTEST_SKIP() << "the corpus is not at " CORPUS;
  REQUIRE_METAFLAC();
  e2e::TempDir temp;
  int blocks = 0, tags = 0, n = 0;
  for (const auto& path : e2e::corpus_sheets()) {
    if (path.extension() != ".cue") continue;
    const sheet::Disc found = e2e::read_disc(path.string());
    if (!e2e::one_audio_file(found)) continue;
    const auto placed = e2e::place_sheet(path, temp.path() + "/" + std::to_string(++n), found);
    const std::string& dir = placed.dir;
    const sheet::Disc& disc = placed.disc;
    e2e::make_flac(dir + "/a.flac", e2e::file_lengths(disc).begin()->second + 4500);
    const auto want = run({SPLITMARKS, "-f", "sheet.cue"}, e2e::in_dir(dir));
    // The block, where metaflac takes the sheet: the same points.
    if (metaflac({"--import-cuesheet-from=sheet.cue", "a.flac"}, dir)) {
      ++blocks;
      EXPECT_EQ(run({SPLITMARKS, "-f", "a.flac"}, e2e::in_dir(dir)).out, want.out) << path;
    }
    // The tag: the same points and the same disc, but the file's name. A
    // Vorbis comment is UTF-8 (metaflac takes nothing else), so the sheet
    // goes in converted from the encoding it was read in.
    std::string encoding;
    encoding = test_support::read_sheet_file(dir + "/sheet.cue", sheet::FORMAT_CUE).read.encoding;
    const auto utf8 = run({"/usr/bin/iconv", "-f", encoding, "-t", "UTF-8", "sheet.cue"}, e2e::in_dir(dir));
    ASSERT_EQ(utf8.status, 0) << path << " " << encoding;
    std::ofstream(dir + "/utf8.cue", std::ios::binary) << utf8.out;
    ASSERT_TRUE(metaflac({"--no-utf8-convert", "--set-tag-from-file=CUESHEET=utf8.cue", "a.flac"}, dir)) << path;
    ++tags;
    const auto got = run({SPLITMARKS, "-f", "a.flac"}, e2e::in_dir(dir));
    EXPECT_EQ(got.out, want.out) << path;
    auto flac = test_support::read_sheet_file(dir + "/a.flac");
    ASSERT_FALSE(flac.read.failure) << path;
    const sheet::Disc& inside = flac.read.disc;
    sheet::Disc expected = disc;
    expected.files.front().name = "a.flac";
    expected.tracks.back().length = inside.tracks.back().length;  // the file's length ends the last track
    EXPECT_EQ(test_support::disc_dump(inside), test_support::disc_dump(expected)) << path;
  }
  std::cout << "the corpus's one-file CUE sheets inside a FLAC file: " << blocks << " as metaflac's block, " << tags
            << " as the CUESHEET tag, each as the sheet itself\n";
  EXPECT_GE(blocks, 20);
  EXPECT_GE(tags, 50);
}

}  // namespace

namespace {

// EAC writes the freedb ID of the disc it ripped (REM DISCID): its middle
// digits are the disc's length in seconds, which gives the audio a length
// to make, and the rest must then be what the sheet's starts give.
TEST(DiscIds, TheCorpusSheetsOwnFreedbIds) {
  if (!fs::is_directory(CORPUS)) GTEST_SKIP() << "the corpus is not at " CORPUS;
  e2e::TempDir temp;
  int matched = 0, differ = 0, n = 0;
  for (const auto& path : e2e::corpus_sheets()) {
    if (path.extension() != ".cue") continue;
    const sheet::Disc disc = e2e::read_disc(path.string());
    std::string rem;
    for (const auto& r : disc.rem) {
      if (r.key == "DISCID") rem = r.value;
    }
    if (rem.size() != 8 || !e2e::one_audio_file(disc)) continue;
    const sheet::IndexPoint* first = sheet::track_start(disc, 0);
    const long seconds = std::stol(rem.substr(2, 4), nullptr, 16);
    const long length = (seconds + (first->position + 150) / 75) * 75 - 150 + 37;
    const std::string dir = e2e::place_sheet(path, temp.path() + "/" + std::to_string(++n), disc).dir;
    // The audio as a WAVE file, or a FLAC file of its STREAMINFO alone.
    const std::string& audio = disc.files[first->file].name;
    if (audio.find_first_of("/\\") != std::string::npos) continue;
    if (fs::path(audio).extension() == ".flac") {
      e2e::make_flac(dir + "/" + audio, length);
    } else if (fs::path(audio).extension() != ".wav" || !e2e::make_files(disc, dir, {{first->file, length}})) {
      continue;
    }
    const auto ids = run({SHEETFLIP, "-f", "sheet.cue", "-t", "discid", "-f", "-"}, e2e::in_dir(dir));
    ASSERT_EQ(ids.status, 0) << path << "\n" << ids.err;
    std::string lower = rem;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const bool same = ids.out.substr(29, 8) == lower;
    (same ? matched : differ) += 1;
    if (!same) {
      std::cout << path.filename() << ": REM DISCID " << rem << ", the sheet gives " << ids.out.substr(29, 8) << "\n";
      // Where the IDs differ, the sheet holds another count of tracks than
      // the disc had (test sheets cut from a whole one), or, in whipper's
      // test rip, other starts than the disc's own.
      EXPECT_TRUE(lower.substr(6) != ids.out.substr(35, 2) || path.filename() == "bloc.cue") << path;
    }
    // The check warns exactly where the IDs differ.
    const auto check = run({SHEETFLIP, "-c", "--for", "play", "-f", "sheet.cue"}, e2e::in_dir(dir));
    EXPECT_EQ(check.out.find(": warning: discid: REM DISCID ") != std::string::npos, !same) << path << "\n" << check.out;
  }
  std::cout << "sheetflip -t discid gave the sheet's own freedb ID for " << matched << " corpus sheets, another for "
            << differ << "\n";
  EXPECT_GE(matched, 30);
}

}  // namespace

namespace {

/// What flac's own decoder gives of a file's audio, as a checksum.
std::string decoded_md5(const std::string& flac) {
  return run({"/bin/sh", "-c", "flac -s -d -c \"$1\" | md5sum", "sh", flac}).out;
}

TEST(Embedded, SheetflipPutsTheSheetIntoAFlacFile) {
  REQUIRE_METAFLAC();
  e2e::TempDir dir;
  // A real FLAC file of 6 seconds of silence, with a tag and a seek table
  // of its own that must stay.
  test_support::write_wave(dir.path("a.wav"), 6 * 75 * 2352);
  ASSERT_EQ(run({"/usr/bin/env", "flac", "-s", "-o", dir.path("album.flac"), dir.path("a.wav")}).status, 0);
  ASSERT_TRUE(metaflac({"--set-tag=ARTIST=Keep", "--add-seekpoint=1s", "album.flac"}, dir.path()));
  const std::string before = decoded_md5(dir.path("album.flac"));
  const std::string sheet = dir.file("album.cue",
                                     "CATALOG 0724385356926\nTITLE \"Harbour\"\nFILE \"rip.wav\" WAVE\n"
                                     "TRACK 01 AUDIO\nISRC USEM39600078\nTITLE \"One\"\nINDEX 01 00:00:00\n"
                                     "TRACK 02 AUDIO\nFLAGS PRE\nTITLE \"Two\"\nINDEX 00 00:02:00\nINDEX 01 00:03:10\n");
  const auto put = run({SHEETFLIP, "-f", sheet, "-t", "flac", "-f", dir.path("album.flac")});
  ASSERT_EQ(put.status, 0) << put.err;
  EXPECT_EQ(put.err, "");
  // metaflac reads the block back with the same points, and the tag.
  // (Its FILE line names the file it reads.)
  const auto exported = run({"/usr/bin/env", "metaflac", "--export-cuesheet-to=-", dir.path("album.flac")});
  EXPECT_EQ(std::regex_replace(exported.out, std::regex("\nFILE [^\n]*\n"), "\n"),
            "CATALOG 0724385356926\n  TRACK 01 AUDIO\n    ISRC USEM39600078\n"
            "    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    FLAGS PRE\n    INDEX 00 00:02:00\n    INDEX 01 00:03:10\n"
            "REM FLAC__lead-in 88200\nREM FLAC__lead-out 170 264600\n")
      << exported.err;
  const auto tag = run({"/usr/bin/env", "metaflac", "--show-tag=CUESHEET", dir.path("album.flac")});
  EXPECT_NE(tag.out.find("CUESHEET=CATALOG \"0724385356926\"\nTITLE \"Harbour\"\n\nFILE \"album.flac\" WAVE\n"),
            std::string::npos)
      << tag.out;
  // The rest as it was: flac's own test, the decoded audio, the other
  // blocks.
  EXPECT_EQ(run({"/usr/bin/env", "flac", "-s", "-t", dir.path("album.flac")}).status, 0);
  EXPECT_EQ(decoded_md5(dir.path("album.flac")), before);
  const auto list = run({"/usr/bin/env", "metaflac", "--list", dir.path("album.flac")});
  EXPECT_NE(list.out.find("comment[0]: ARTIST=Keep"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("type: 3 (SEEKTABLE)"), std::string::npos);
  // And every tool reads it as the sheet.
  EXPECT_EQ(run({SPLITMARKS, "-f", dir.path("album.flac")}).out, "0:02.00\n");
  const auto back = run({SHEETFLIP, "-f", dir.path("album.flac"), "-t", "cue", "-f", "-"});
  EXPECT_EQ(back.err, "");
  EXPECT_NE(back.out.find("TITLE \"Two\""), std::string::npos);
  // -t tag writes the tag; it replaces the one there was, and the block,
  // which would tell another layout, is rewritten to agree with it.
  const std::string other = dir.file("other.cue", "FILE \"x.wav\" WAVE\nTRACK 01 AUDIO\nTITLE \"Only\"\nINDEX 01 00:00:00\n");
  const auto tagged = run({SHEETFLIP, "-f", other, "-t", "tag", "-f", dir.path("album.flac")});
  ASSERT_EQ(tagged.status, 0);
  EXPECT_EQ(tagged.err, "warning: the CUESHEET block of " + dir.path("album.flac") + " is rewritten to agree with the tag\n");
  const auto tags = run({"/usr/bin/env", "metaflac", "--show-tag=CUESHEET", dir.path("album.flac")});
  EXPECT_EQ(std::count(tags.out.begin(), tags.out.end(), '='), 1) << tags.out;
  EXPECT_NE(tags.out.find("TITLE \"Only\""), std::string::npos);
  const auto block = run({"/usr/bin/env", "metaflac", "--export-cuesheet-to=-", dir.path("album.flac")});
  EXPECT_EQ(std::regex_replace(block.out, std::regex("^FILE [^\n]*\n"), ""),
            "  TRACK 01 AUDIO\n    INDEX 01 00:00:00\nREM FLAC__lead-in 88200\nREM FLAC__lead-out 170 264600\n");
  EXPECT_EQ(decoded_md5(dir.path("album.flac")), before);
}

TEST(Embedded, WhatDoesNotFitIsRefusedAndNothingChanges) {
  REQUIRE_METAFLAC();
  e2e::TempDir dir;
  e2e::make_flac(dir.path("short.flac"), 4500);  // one minute
  const std::string original = e2e::slurp(dir.path("short.flac"));
  std::string hundred = "FILE \"a.wav\" WAVE\n";  // a track for each of 100 frames
  for (int t = 1; t <= 100; ++t) {
    hundred += "TRACK " + std::to_string(t) + " AUDIO\nINDEX 01 00:" + std::to_string((t - 1) / 75) + ":" +
               std::to_string((t - 1) % 75) + "\n";
  }
  const struct {
    std::string sheet;
    std::string says;
  } cases[] = {
      {"FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 02:00:00\n",
       "track 2: index 1 at 02:00:00 is past the end of the file (01:00:00)"},
      {"FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nFILE \"b.wav\" WAVE\nTRACK 02 AUDIO\nINDEX 01 00:00:00\n",
       "the sheet's tracks lie in more than one file, or in none"},
      {hundred, "the FLAC CUESHEET block cannot hold it: CD-DA cue sheet track number must be 1-99 or 170"},
  };
  for (const auto& c : cases) {
    const std::string sheet = dir.file("s.cue", c.sheet);
    const auto r = run({SHEETFLIP, "-f", sheet, "-t", "flac", "-f", dir.path("short.flac")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "error: " + c.says + ": " + dir.path("short.flac") + "\n");
    EXPECT_EQ(e2e::slurp(dir.path("short.flac")), original);
  }
  const std::string sheet = dir.file("ok.cue", "FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n");
  const auto none = run({SHEETFLIP, "-f", sheet, "-t", "flac", "-f", dir.path("none.flac")});
  // The name, then the reason, as every failure says them.
  EXPECT_EQ(none.err, "error: no such FLAC file: " + dir.path("none.flac") + ": No such file or directory\n");
  const std::string text = dir.file("text.flac", "not a FLAC file");
  EXPECT_EQ(run({SHEETFLIP, "-f", sheet, "-t", "flac", "-f", text}).err, "error: not a FLAC file: " + text + "\n");
  EXPECT_EQ(e2e::slurp(text), "not a FLAC file");
  // A copy that cannot be written whole (1 block of 512 bytes; the file is
  // longer) leaves the file as it was.
  const auto limited = run({"/bin/sh", "-c", "ulimit -f 1; exec \"$0\" -f \"$1\" -t flac -f \"$2\"", SHEETFLIP, sheet,
                            dir.path("short.flac")});
  EXPECT_EQ(limited.status, 1);
  EXPECT_EQ(limited.err, "error: unable to write file: " + dir.path("short.flac") + ": File too large\n");
  EXPECT_EQ(e2e::slurp(dir.path("short.flac")), original);
  // No temporary file is left beside them.
  int files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 4);  // short.flac, s.cue, ok.cue, text.flac
}

// -t tag checks the points against the audio as -t flac does, and leaves
// no CUESHEET block that tells another layout than the tag: it is rewritten
// where the sheet fits a CD's block, else removed, and either is said.
// metaflac reads back the block and the tags, and flac's own test passes.
TEST(Embedded, TheTagAloneFitsTheAudioAndLeavesNoBlockThatDisagrees) {
  REQUIRE_METAFLAC();
  if (!e2e::have_program("sox") || !e2e::have_program("flac")) GTEST_SKIP() << "sox or flac is not installed";
  e2e::TempDir dir;
  // Four minutes of a tone, 10,584,000 samples: a whole count of CD frames.
  ASSERT_EQ(run({"/usr/bin/env", "sox", "-n", "-r", "44100", "-c", "2", "-b", "16", "a.wav", "synth", "240", "sine", "440"},
                e2e::in_dir(dir.path()))
                .status,
            0);
  ASSERT_EQ(run({"/usr/bin/env", "flac", "-s", "a.wav"}, e2e::in_dir(dir.path())).status, 0);
  const auto sheet_of = [](const std::string& second) {
    return "FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 " + second + "\n";
  };
  const std::string two = sheet_of("02:00:00"), moved = sheet_of("03:00:00"), long_sheet = sheet_of("17:00:00");
  std::string hundred = "FILE \"a.wav\" WAVE\n";  // track 100, which a CD's block does not number
  const auto two_digits = [](int v) { return std::string(v < 10 ? "0" : "") + std::to_string(v); };
  for (int t = 1; t <= 100; ++t) {  // every two seconds
    hundred += "TRACK " + std::to_string(t) + " AUDIO\nINDEX 01 " + two_digits((t - 1) * 2 / 60) + ":" +
               two_digits((t - 1) * 2 % 60) + ":00\n";
  }
  const std::string block_of_two = "  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    INDEX 01 02:00:00\n"
                                   "REM FLAC__lead-in 88200\nREM FLAC__lead-out 170 10584000\n";
  const std::string block_of_moved = "  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    INDEX 01 03:00:00\n"
                                     "REM FLAC__lead-in 88200\nREM FLAC__lead-out 170 10584000\n";
  const std::string rewritten = "warning: the CUESHEET block of a.flac is rewritten to agree with the tag\n";
  const std::string removed =
      "warning: the CUESHEET block of a.flac is removed, as none can agree with the tag: the FLAC CUESHEET block "
      "cannot hold it: CD-DA cue sheet track number must be 1-99 or 170\n";
  const std::string past = "error: track 2: index 1 at 17:00:00 is past the end of the file (04:00:00): a.flac\n";
  const struct {
    const char* what;
    const std::string* before;  // put with -t flac first; none for no block
    const std::string& sheet;
    int status;
    const std::string& err;
    std::string block;  // metaflac's export without its FILE line; "" for none
  } cases[] = {
      {"past the end, no block", nullptr, long_sheet, 1, past, ""},
      {"past the end, a block", &two, long_sheet, 1, past, block_of_two},
      {"a block of another layout: rewritten", &two, moved, 0, rewritten, block_of_moved},
      {"a block that cannot be the sheet's: removed", &two, hundred, 0, removed, ""},
      {"no block: none is made", nullptr, moved, 0, "", ""},
      {"the block agrees already", &moved, moved, 0, "", block_of_moved},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string here = dir.path() + "/" + std::to_string(++n);
    fs::create_directories(here);
    fs::copy_file(dir.path("a.flac"), here + "/a.flac");
    const auto in_here = e2e::in_dir(here);
    std::ofstream(here + "/s.cue") << c.sheet;
    if (c.before != nullptr) {
      std::ofstream(here + "/before.cue") << *c.before;
      ASSERT_EQ(run({SHEETFLIP, "-f", "before.cue", "-t", "flac", "-f", "a.flac"}, in_here).status, 0) << c.what;
    }
    const std::string original = e2e::slurp(here + "/a.flac");
    const auto r = run({SHEETFLIP, "-f", "s.cue", "-t", "tag", "-f", "a.flac"}, in_here);
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_EQ(r.err, c.err) << c.what;
    // -t flac refuses the same, in the same words.
    if (c.status != 0) {
      EXPECT_TRUE(e2e::slurp(here + "/a.flac") == original) << c.what;  // not printed: megabytes
      EXPECT_EQ(run({SHEETFLIP, "-f", "s.cue", "-t", "flac", "-f", "a.flac"}, in_here).err, c.err) << c.what;
    }
    const auto exported = run({"/usr/bin/env", "metaflac", "--export-cuesheet-to=-", "a.flac"}, in_here);
    EXPECT_EQ(exported.status == 0, !c.block.empty()) << c.what << " " << exported.err;
    EXPECT_EQ(std::regex_replace(exported.out, std::regex("^FILE [^\n]*\n"), ""), c.block) << c.what;
    EXPECT_EQ(run({"/usr/bin/env", "flac", "-s", "-t", "a.flac"}, in_here).status, 0) << c.what;
    if (c.status != 0) continue;
    // The tag is the sheet, and reading the file says nothing of a block
    // that differs.
    ASSERT_TRUE(metaflac({"--export-tags-to=tags.txt", "a.flac"}, here)) << c.what;
    const std::string tags = e2e::slurp(here + "/tags.txt");
    EXPECT_NE(tags.find("CUESHEET=FILE \"a.flac\" WAVE\n"), std::string::npos) << c.what << "\n" << tags;
    const auto marks = run({SPLITMARKS, "-f", "a.flac"}, in_here);
    EXPECT_EQ(marks.err, "") << c.what;
    EXPECT_EQ(marks.out, run({SPLITMARKS, "-f", "s.cue"}, in_here).out) << c.what;
    EXPECT_EQ(run({SHEETFLIP, "-f", "a.flac", "-t", "cue", "-f", "-"}, in_here).err, "") << c.what;
  }
}

TEST(Embedded, MetaflacReadsBackEveryCorpusSheetWeEmbed) {
  if (!fs::is_directory(CORPUS)) GTEST_SKIP() << "the corpus is not at " CORPUS;
  REQUIRE_METAFLAC();
  e2e::TempDir temp;
  int embedded = 0, refused = 0, n = 0;
  for (const auto& path : e2e::corpus_sheets()) {
    const sheet::Disc found = e2e::read_disc(path.string());
    if (!e2e::one_audio_file(found)) continue;
    const auto placed = e2e::place_sheet(path, temp.path() + "/" + std::to_string(++n), found);
    const std::string& dir = placed.dir;
    const std::string& sheet = placed.sheet;
    const sheet::Disc& disc = placed.disc;
    e2e::make_flac(dir + "/a.flac", e2e::file_lengths(disc).begin()->second + 4500);
    const auto put = run({SHEETFLIP, "-f", sheet, "-t", "flac", "-f", "a.flac"}, e2e::in_dir(dir));
    if (put.status != 0) {
      // What a CD's CUESHEET block cannot hold, as libFLAC says, and a
      // track without a point.
      EXPECT_TRUE(put.err.find("the FLAC CUESHEET block cannot hold it: ") != std::string::npos ||
                  put.err.find(" has no index point: a.flac\n") != std::string::npos)
          << path << "\n" << put.err;
      ++refused;
      continue;
    }
    ++embedded;
    // metaflac's export of our block gives the sheet's own points.
    const auto exported = run({"/usr/bin/env", "metaflac", "--export-cuesheet-to=back.cue", "a.flac"}, e2e::in_dir(dir));
    ASSERT_EQ(exported.status, 0) << path << "\n" << exported.err;
    EXPECT_EQ(run({SPLITMARKS, "-f", "back.cue"}, e2e::in_dir(dir)).out,
              run({SPLITMARKS, "-f", sheet}, e2e::in_dir(dir)).out)
        << path;
    // The tag and the block agree: no more is said than of the sheet.
    EXPECT_EQ(run({SPLITMARKS, "-f", "a.flac"}, e2e::in_dir(dir)).err, run({SPLITMARKS, "-f", "back.cue"}, e2e::in_dir(dir)).err)
        << path;
  }
  std::cout << "metaflac read back the sheet sheetflip put into a FLAC file for " << embedded << " corpus sheets; "
            << refused << " hold what a CD's CUESHEET block cannot\n";
  EXPECT_GE(embedded, 50);
}

}  // namespace

namespace {

// The CUESHEET tag of WavPack and Ogg files, through TagLib's helper: as
// wavpack writes it (an APEv2 item), and as sheetflip -t tag writes it.
TEST(Embedded, WavpackAndOggTags) {
  if (!e2e::have_program("wavpack") || !e2e::have_program("wvtag") || !e2e::have_program("ffmpeg")) {
    GTEST_SKIP() << "wavpack or ffmpeg is not installed (Debian's wavpack, ffmpeg)";
  }
  e2e::TempDir dir;
  const std::string sheet = dir.file("album.cue",
                                     "TITLE \"Harbour\"\nFILE \"rip.wav\" WAVE\nTRACK 01 AUDIO\nTITLE \"One\"\nINDEX 01 00:00:00\n"
                                     "TRACK 02 AUDIO\nTITLE \"Caf\xc3\xa9\"\nINDEX 00 00:01:00\nINDEX 01 00:01:30\n");
  test_support::write_wave(dir.path("a.wav"), 3 * 75 * 2352);
  ASSERT_EQ(run({"/usr/bin/env", "wavpack", "-q", "-y", "-w", "cuesheet=@album.cue", "a.wav", "-o", "album.wv"},
                e2e::in_dir(dir.path()))
                .status,
            0);
  const auto marks = run({SPLITMARKS, "-f", dir.path("album.wv")});
  EXPECT_EQ(marks.out, "0:01.00\n");
  EXPECT_EQ(marks.err, "");
  const auto cue = run({SHEETFLIP, "-f", dir.path("album.wv"), "-t", "cue", "-f", "-"});
  EXPECT_NE(cue.out.find("FILE \"album.wv\" WAVE\n"), std::string::npos) << cue.out;
  EXPECT_NE(cue.out.find("TITLE \"Caf\xc3\xa9\"\n"), std::string::npos);
  // sheetflip -t tag writes it; wavpack's own wvtag reads it back.
  const std::string other = dir.file("other.cue", "FILE \"x.wav\" WAVE\nTRACK 01 AUDIO\nTITLE \"Only\"\nINDEX 01 00:00:00\n"
                                                  "TRACK 02 AUDIO\nINDEX 01 00:02:00\n");
  const auto put = run({SHEETFLIP, "-f", other, "-t", "tag", "-f", dir.path("album.wv")});
  ASSERT_EQ(put.status, 0) << put.err;
  const auto tag = run({"/usr/bin/env", "wvtag", "-q", "-x", "cuesheet", dir.path("album.wv")});
  EXPECT_EQ(tag.out, "FILE \"album.wv\" WAVE\nTRACK 01 AUDIO\nTITLE \"Only\"\nINDEX 01 00:00:00\n\nTRACK 02 AUDIO\nINDEX 01 00:02:00\n")
      << tag.err;
  EXPECT_EQ(run({"/usr/bin/env", "wvunpack", "-q", "-v", dir.path("album.wv")}).status, 0);  // the audio is whole
  EXPECT_EQ(run({SPLITMARKS, "-f", dir.path("album.wv")}).out, "0:02.00\n");
  // An Ogg file: written and read back by us, read by ffprobe too.
  ASSERT_EQ(run({"/usr/bin/env", "ffmpeg", "-v", "error", "-i", dir.path("a.wav"), "-c:a", "libvorbis", dir.path("a.ogg")}).status, 0);
  const auto none = run({SPLITMARKS, "-f", dir.path("a.ogg")});
  EXPECT_EQ(none.err, "error: no sheet in the file: " + dir.path("a.ogg") + "\n");
  ASSERT_EQ(run({SHEETFLIP, "-f", sheet, "-t", "tag", "-f", dir.path("a.ogg")}).status, 0);
  EXPECT_EQ(run({SPLITMARKS, "-f", dir.path("a.ogg")}).out, "0:01.00\n");
  const auto probe = run({"/usr/bin/env", "ffprobe", "-v", "error", "-show_entries", "stream_tags=CUESHEET", "-of",
                          "default=nw=1:nk=1", dir.path("a.ogg")});
  EXPECT_NE(probe.out.find("TITLE \"Caf\xc3\xa9\""), std::string::npos) << probe.out;
  // No helper: said, not guessed.
  e2e::Options no_helper;
  no_helper.env["SHEETTOOLS_TAGS"] = "/nonexistent/sheettools-tags";
  EXPECT_EQ(run({SPLITMARKS, "-f", dir.path("a.ogg")}, no_helper).err,
            "error: its tags are read by sheettools-tags, which cannot be run: " + dir.path("a.ogg") + "\n");
  // A helper that fails before it reads the sheet (larger than a pipe
  // holds) is a failed write, with its word, not the end of sheetflip.
  std::string big = "FILE \"x.wav\" WAVE\n";
  for (int t = 1; t <= 200; ++t) {
    big += "TRACK " + std::to_string(t) + " AUDIO\nTITLE \"" + std::string(400, 'x') + "\"\nINDEX 01 " +
           std::to_string(t) + ":00:00\n";
  }
  e2e::Options failing;
  failing.env["SHEETTOOLS_TAGS"] = "/bin/false";
  // (SIGPIPE as a shell leaves it, not as this test's runner.)
  const auto broken = run({"/usr/bin/env", "--default-signal=PIPE", SHEETFLIP, "-f", dir.file("big.cue", big), "-t",
                           "tag", "-f", dir.path("album.wv")},
                          failing);
  EXPECT_EQ(broken.status, 1);
  EXPECT_EQ(broken.err, "error: unable to write the file's tag: " + dir.path("album.wv") + "\n");
  EXPECT_EQ(run({SPLITMARKS, "-f", dir.path("album.wv")}).out, "0:02.00\n");  // as it was
  // A file of neither kind.
  EXPECT_EQ(run({SHEETFLIP, "-f", sheet, "-t", "tag", "-f", sheet}).err,
            "error: not a FLAC, WavPack, APE or Ogg file: " + sheet + "\n");
}

// A file named as a temporary might be is someone's: each writer makes a
// new name of its own and leaves that file as it was. The names are those
// the writers once took (the target's name and the process ID, which the
// shell's $$ is once it execs the program), and one like the hidden names
// they take now.
TEST(Embedded, FilesNamedLikeATemporaryAreLeftAlone) {
  REQUIRE_METAFLAC();
  if (!e2e::have_program("wavpack") || !e2e::have_program("ffmpeg")) {
    GTEST_SKIP() << "wavpack or ffmpeg is not installed (Debian's wavpack, ffmpeg)";
  }
  e2e::TempDir dir;
  dir.file("s.cue", "FILE \"x.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 00:01:00\n");
  test_support::write_wave(dir.path("a.wav"), 3 * 75 * 2352);
  ASSERT_EQ(run({"/usr/bin/env", "flac", "-s", "-o", dir.path("a.flac"), dir.path("a.wav")}).status, 0);
  ASSERT_EQ(run({"/usr/bin/env", "wavpack", "-q", "-y", dir.path("a.wav"), "-o", dir.path("a.wv")}).status, 0);
  ASSERT_EQ(run({"/usr/bin/env", "ffmpeg", "-v", "error", "-i", dir.path("a.wav"), "-c:a", "libvorbis", dir.path("a.ogg")}).status, 0);
  // sheetflip runs the helper through this script, which the helper's
  // process ID, and so its old temporary's name, is then the script's.
  const std::string helper = dir.file("helper.sh", std::string("#!/bin/sh\n[ \"$1\" = set ] && echo precious > \"$2.sheettools-$$\"\n"
                                                               "exec ") + TAGS_HELPER + " \"$@\"\n");
  fs::permissions(helper, fs::perms::owner_all);
  struct Case {
    std::string what;
    std::string target;
    std::string old_name;     // the old temporary's, before the process ID
    bool shell_makes_it;      // else the helper script does
    std::vector<std::string> command;
  };
  const Case cases[] = {
      {"a sheet", "b.cue", "b.cue.sheetflip-", true, {SHEETFLIP, "-f", "s.cue", "-t", "cue", "-f", "b.cue"}},
      {"-t flac", "a.flac", "a.flac.sheetflip-", true, {SHEETFLIP, "-f", "s.cue", "-t", "flac", "-f", "a.flac"}},
      {"-t tag into FLAC", "a.flac", "a.flac.sheetflip-", true, {SHEETFLIP, "-f", "s.cue", "-t", "tag", "-f", "a.flac"}},
      {"the helper", "a.wv", "a.wv.sheettools-", true, {"/bin/sh", "-c", std::string("exec ") + TAGS_HELPER + " set a.wv < s.cue"}},
      {"-t tag into WavPack", "a.wv", "a.wv.sheettools-", false, {SHEETFLIP, "-f", "s.cue", "-t", "tag", "-f", "a.wv"}},
      {"-t tag into Ogg", "a.ogg", "a.ogg.sheettools-", false, {SHEETFLIP, "-f", "s.cue", "-t", "tag", "-f", "a.ogg"}},
  };
  e2e::Options options = e2e::in_dir(dir.path());
  options.env["SHEETTOOLS_TAGS"] = helper;
  for (const Case& c : cases) {
    const std::string lookalike = "." + c.target + ".sheettools-XXXXXX";
    dir.file(lookalike, "precious\n");
    std::vector<std::string> argv = {
        "/bin/sh", "-c", (c.shell_makes_it ? "echo precious > \"" + c.old_name + "$$\"; " : std::string()) + "exec \"$@\"",
        "sh"};
    argv.insert(argv.end(), c.command.begin(), c.command.end());
    std::set<std::string> before;
    for (const auto& e : fs::directory_iterator(dir.path())) before.insert(e.path().filename().string());
    const auto r = run(argv, options);
    EXPECT_EQ(r.status, 0) << c.what;
    EXPECT_EQ(r.err, "") << c.what;
    EXPECT_EQ(run({SPLITMARKS, "-f", c.target}, e2e::in_dir(dir.path())).out, "0:01.00\n") << c.what;
    // What was there still is; what is new is the target and the one old
    // temporary's name, precious still; no temporary is left.
    int old_names = 0;
    for (const auto& e : fs::directory_iterator(dir.path())) {
      const std::string name = e.path().filename().string();
      if (before.erase(name) == 1 && name != lookalike) continue;
      if (name == c.target) continue;
      EXPECT_EQ(e2e::slurp(e.path().string()), "precious\n") << c.what << ": " << name;
      if (name.rfind(c.old_name, 0) == 0) {
        ++old_names;
        fs::remove(e.path());
      }
    }
    EXPECT_EQ(old_names, 1) << c.what;
    EXPECT_EQ(before, std::set<std::string>{}) << c.what;
    fs::remove(dir.path(lookalike));
  }
}

}  // namespace
