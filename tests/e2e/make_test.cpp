// sheetflip -m: a sheet of the audio files people have, judged by the
// programs that take it: cdrdao's show-toc, our own tools, metaflac, and
// ffmpeg with ffprobe for the chapters of an M4B file.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <regex>
#include <sstream>

#include "peers.hpp"

namespace {

namespace fs = std::filesystem;
using e2e::run;

#define REQUIRE(program) \
  if (!e2e::have_program(program)) GTEST_SKIP() << program << " is not installed"

/// Runs a shell command in `dir`; whether it succeeded.
bool shell(const std::string& command, const std::string& dir) {
  return run({"/bin/sh", "-c", command}, e2e::in_dir(dir)).status == 0;
}

/// A stereo 16-bit WAVE (or, by its suffix, FLAC) file of exactly
/// `samples` at `rate`, made by sox. sox counts synth's samples at the
/// input's rate, so -r comes before -n.
bool sox_file(const std::string& dir, const std::string& name, int rate, long samples) {
  return shell("sox -q -r " + std::to_string(rate) + " -c 2 -n -b 16 '" + name + "' synth " + std::to_string(samples) +
                   "s sine 440 vol 0.5",
               dir);
}

/// The START of each track of cdrdao's show-toc, in frames from the first track's.
std::vector<long> show_toc_starts(const std::string& layout) {
  std::vector<long> starts;
  const std::regex start(R"(START\s+\d+:\d+:\d+\(\s*(\d+)\))");
  std::istringstream lines(layout);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_search(line, m, start)) starts.push_back(std::stol(m[1]));
  }
  return starts;
}

// A per-track rip of WAVE files of CD audio to a TOC file that cdrdao
// burns: each file with its length, laid end to end, and the CUE sheet of
// the same files a track each, which every tool reads.
TEST(Make, APerTrackRipToATocFileAndACueSheet) {
  REQUIRE("sox");
  REQUIRE("cdrdao");
  e2e::TempDir dir;
  // Whole frames (588 samples each) but the last, and the names out of
  // order as a shell gives them: 10 after 1.
  const std::vector<std::pair<std::string, long>> files = {
      {"track1.wav", 588L * 400}, {"track10.wav", 588L * 320 + 100}, {"track2.wav", 588L * 350}};
  for (const auto& [name, samples] : files) ASSERT_TRUE(sox_file(dir.path(), name, 44100, samples)) << name;
  const auto toc = run({SHEETFLIP, "-v", "-m", "-t", "toc", "-f", "rip.toc", "track1.wav", "track10.wav", "track2.wav"},
                       e2e::in_dir(dir.path()));
  ASSERT_EQ(toc.status, 0) << toc.err;
  EXPECT_NE(toc.err.find("rip.toc: the tracks are in the natural order of the files' names"), std::string::npos)
      << toc.err;
  // The part of a frame at the end of track10.wav is no part of the disc.
  EXPECT_NE(toc.err.find("warning: track 3: the last 100 samples of track10.wav are less than a CD frame"),
            std::string::npos)
      << toc.err;
  const std::string text = e2e::slurp(dir.path("rip.toc"));
  EXPECT_NE(text.find("FILE \"track2.wav\" 00:00:00 00:04:50\n"), std::string::npos) << text;
  const e2e::ShowToc shown = e2e::show_toc("rip.toc", dir.path());
  ASSERT_EQ(shown.status, 0) << shown.err;
  EXPECT_EQ(show_toc_starts(shown.layout), (std::vector<long>{0, 400, 750})) << shown.layout;
  EXPECT_NE(shown.layout.find("END    00:14:20(  1070)"), std::string::npos) << shown.layout;

  // -s refuses the part of a frame, and writes nothing.
  const auto strict = run({SHEETFLIP, "-s", "-m", "-t", "toc", "-f", "strict.toc", "track10.wav"}, e2e::in_dir(dir.path()));
  EXPECT_EQ(strict.status, 1);
  EXPECT_FALSE(fs::exists(dir.path("strict.toc")));

  // A CUE sheet needs no length, loses nothing, and passes the check;
  // splitmarks cuts each file at its start.
  const auto cue = run({SHEETFLIP, "-s", "-m", "-c", "-f", "rip.cue", "track1.wav", "track10.wav", "track2.wav"},
                       e2e::in_dir(dir.path()));
  EXPECT_EQ(cue.status, 0) << cue.out << cue.err;
  EXPECT_EQ(cue.out, "");
  EXPECT_EQ(e2e::slurp(dir.path("rip.cue")),
            "FILE \"track1.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n\n"
            "FILE \"track2.wav\" WAVE\nTRACK 02 AUDIO\nINDEX 01 00:00:00\n\n"
            "FILE \"track10.wav\" WAVE\nTRACK 03 AUDIO\nINDEX 01 00:00:00\n");
  const auto marks = run({SPLITMARKS, "-f", "rip.cue"}, e2e::in_dir(dir.path()));
  EXPECT_EQ(marks.status, 0) << marks.err;
  // cdrdao reads the CUE sheet as the same disc.
  const e2e::ShowToc shown_cue = e2e::show_toc("rip.cue", dir.path());
  ASSERT_EQ(shown_cue.status, 0) << shown_cue.err;
  EXPECT_EQ(show_toc_starts(shown_cue.layout), (std::vector<long>{0, 400, 750})) << shown_cue.layout;
}

// Tags made by flac, wavpack and ffmpeg: the album's fields where every
// file agrees, the track's otherwise; the order by the track numbers over
// the names; lengths exact at 48,000 Hz.
TEST(Make, TagsOfFlacWavPackAndMp3Files) {
  REQUIRE("sox");
  REQUIRE("flac");
  REQUIRE("wavpack");
  REQUIRE("ffmpeg");
  e2e::TempDir dir;
  ASSERT_TRUE(sox_file(dir.path(), "a.wav", 48000, 48000L * 2));
  ASSERT_TRUE(shell("flac -s --tag=TITLE=Dawn --tag=ARTIST=Lanterns --tag=ALBUM=Harbour --tag=TRACKNUMBER=2/3 "
                    "--tag=ISRC=USEM39600078 --tag=DATE=1999 -o b.flac a.wav",
                    dir.path()));
  ASSERT_TRUE(shell("wavpack -q -w Title=Gulls -w Artist=Lanterns -w Album=Harbour -w Track=3 -w Year=1999 a.wav -o c.wv",
                    dir.path()));
  ASSERT_TRUE(shell("ffmpeg -loglevel error -f lavfi -i sine=f=440:d=1 -metadata title='Low Tide' -metadata "
                    "artist=Lanterns -metadata album=Harbour -metadata track=1 -metadata date=1999 d.mp3",
                    dir.path()));
  const auto made = run({SHEETFLIP, "-v", "-m", "-f", "album.cue", "b.flac", "c.wv", "d.mp3"}, e2e::in_dir(dir.path()));
  ASSERT_EQ(made.status, 0) << made.err;
  EXPECT_NE(made.err.find("warning: d.mp3 is measured to the millisecond (TagLib's length), not exact to the sample"),
            std::string::npos)
      << made.err;
  EXPECT_NE(made.err.find("the tracks are in the files' track numbers"), std::string::npos) << made.err;
  EXPECT_EQ(e2e::slurp(dir.path("album.cue")),
            "REM DATE 1999\nTITLE \"Harbour\"\nPERFORMER \"Lanterns\"\n\n"
            "FILE \"d.mp3\" MP3\nTRACK 01 AUDIO\nTITLE \"Low Tide\"\nINDEX 01 00:00:00\n\n"
            "FILE \"b.flac\" WAVE\nTRACK 02 AUDIO\nISRC USEM39600078\nTITLE \"Dawn\"\nINDEX 01 00:00:00\n\n"
            "FILE \"c.wv\" WAVE\nTRACK 03 AUDIO\nTITLE \"Gulls\"\nINDEX 01 00:00:00\n");
  // The chapters of the files on one timeline: exact where the counts are
  // (2 s of FLAC, 150 frames), the MP3's length as TagLib gives it.
  const auto chapters = run({SHEETFLIP, "-m", "-t", "audacity", "-f", "-", "b.flac", "c.wv"}, e2e::in_dir(dir.path()));
  ASSERT_EQ(chapters.status, 0) << chapters.err;
  EXPECT_EQ(chapters.out, "0.000000\t2.000000\tDawn\n2.000000\t4.000000\tGulls\n");
  EXPECT_EQ(chapters.err, "");
  // The sheet is one metaflac takes into the FLAC file of the set.
  if (e2e::have_program("metaflac")) {
    const auto one = run({SHEETFLIP, "-m", "-f", "b.cue", "b.flac"}, e2e::in_dir(dir.path()));
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_TRUE(shell("metaflac --import-cuesheet-from=b.cue b.flac", dir.path()));
  }
}

// The README's recipe: an M4B file of a folder of MP3 files, a chapter
// each, with the files' titles and starts, as ffprobe lists them.
TEST(Make, AnM4bOfMp3FilesHasAChapterEach) {
  REQUIRE("ffmpeg");
  REQUIRE("ffprobe");
  e2e::TempDir dir;
  std::vector<std::string> names;
  for (int i = 1; i <= 5; ++i) {
    const std::string name = "part" + std::to_string(i) + ".mp3";
    ASSERT_TRUE(shell("ffmpeg -loglevel error -f lavfi -i sine=f=440:d=" + std::to_string(i) + ".3 -metadata title='Part " +
                          std::to_string(i) + "' -metadata track=" + std::to_string(i) + " " + name,
                      dir.path()));
    names.push_back(name);
  }
  std::vector<std::string> argv = {SHEETFLIP, "-m", "-t", "ffmetadata", "-f", "chapters.txt"};
  argv.insert(argv.end(), names.begin(), names.end());
  const auto made = run(argv, e2e::in_dir(dir.path()));
  ASSERT_EQ(made.status, 0) << made.err;
  // The files in the sheet's order, as the README has it.
  ASSERT_TRUE(shell("sheetflip=" SHEETFLIP "; $sheetflip -m -t cue -f - part*.mp3 | sed -n \"s/^FILE \\\"\\(.*\\)\\\" MP3$/file '\\1'/p\" > list.txt",
                    dir.path()));
  EXPECT_EQ(e2e::slurp(dir.path("list.txt")), "file 'part1.mp3'\nfile 'part2.mp3'\nfile 'part3.mp3'\nfile 'part4.mp3'\nfile 'part5.mp3'\n");
  ASSERT_TRUE(shell("ffmpeg -loglevel error -f concat -safe 0 -i list.txt -i chapters.txt -map 0:a -map_metadata 1 "
                    "-c:a aac -b:a 64k book.m4b",
                    dir.path()));
  const auto probe = run({"/usr/bin/env", "ffprobe", "-v", "error", "-show_chapters", "-of", "csv=p=0", "book.m4b"}, e2e::in_dir(dir.path()));
  ASSERT_EQ(probe.status, 0) << probe.err;
  // Where each file begins in the book: after the durations ffprobe gives
  // of those before it, to within half a CD frame and the milliseconds.
  double at = 0;
  std::istringstream lines(probe.out);
  std::string line;
  for (int i = 1; i <= 5; ++i) {
    ASSERT_TRUE(std::getline(lines, line)) << probe.out;
    // id,time_base,start,start_time,end,end_time,title
    std::vector<std::string> fields;
    std::stringstream split(line);
    for (std::string f; std::getline(split, f, ',');) fields.push_back(f);
    ASSERT_EQ(fields.size(), 7u) << line;
    EXPECT_EQ(fields[6], "Part " + std::to_string(i));
    // Half a frame, the book's milliseconds, and TagLib's of each file before.
    EXPECT_NEAR(std::stod(fields[3]), at, 1.0 / 150 + 0.0005 * i) << line;
    const auto duration = run({"/usr/bin/env", "ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", names[i - 1]},
                              e2e::in_dir(dir.path()));
    at += std::stod(duration.out);
  }
  EXPECT_FALSE(std::getline(lines, line)) << probe.out;
}

// The disc IDs of a per-track rip are those of the one image the tracks
// make laid end to end.
TEST(Make, DiscIdsOfAPerTrackRipAreThoseOfItsImage) {
  REQUIRE("sox");
  e2e::TempDir dir;
  ASSERT_TRUE(sox_file(dir.path(), "01.wav", 44100, 588L * 9000));
  ASSERT_TRUE(sox_file(dir.path(), "02.wav", 44100, 588L * 12000));
  ASSERT_TRUE(sox_file(dir.path(), "image.wav", 44100, 588L * 21000));
  dir.file("image.cue", "FILE \"image.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 02:00:00\n");
  const auto made = run({SHEETFLIP, "-m", "-t", "discid", "-f", "-", "01.wav", "02.wav"}, e2e::in_dir(dir.path()));
  const auto image = run({SHEETFLIP, "-f", "image.cue", "-t", "discid", "-f", "-"}, e2e::in_dir(dir.path()));
  ASSERT_EQ(made.status, 0) << made.err;
  ASSERT_EQ(image.status, 0) << image.err;
  EXPECT_EQ(made.out, image.out);
  EXPECT_FALSE(made.out.empty());
}

// A file missing or of no audio ends the run before anything is written:
// no new output, an old one as it was.
TEST(Make, AFileThatCannotBeMeasuredLeavesNothingWritten) {
  REQUIRE("sox");
  e2e::TempDir dir;
  ASSERT_TRUE(sox_file(dir.path(), "good.wav", 44100, 588));
  dir.file("noise.mp3", "no audio here");
  dir.file("old.cue", "old sheet\n");
  const struct {
    const char* output;
    const char* bad;
    const char* said;
  } cases[] = {
      {"new.cue", "gone.wav", "error: the audio file is missing, and no sheet is made: gone.wav\n"},
      {"old.cue", "gone.wav", "error: the audio file is missing, and no sheet is made: gone.wav\n"},
      {"new.toc", "noise.mp3",
       "error: the audio file cannot be read: libsndfile reads no audio in it, and no sheet is made: noise.mp3\n"},
      {"new.ffmetadata", "noise.mp3",
       "error: the audio file cannot be read: libsndfile reads no audio in it, and no sheet is made: noise.mp3\n"},
  };
  for (const auto& c : cases) {
    const auto r = run({SHEETFLIP, "-m", "-f", c.output, "good.wav", c.bad}, e2e::in_dir(dir.path()));
    EXPECT_EQ(r.status, 1) << c.output;
    // The error is the last line: libsndfile's MP3 decoder says its own
    // notes before it.
    ASSERT_GE(r.err.size(), std::string(c.said).size()) << r.err;
    EXPECT_EQ(r.err.substr(r.err.size() - std::string(c.said).size()), c.said) << c.output;
  }
  EXPECT_FALSE(fs::exists(dir.path("new.cue")));
  EXPECT_FALSE(fs::exists(dir.path("new.toc")));
  EXPECT_FALSE(fs::exists(dir.path("new.ffmetadata")));
  EXPECT_EQ(e2e::slurp(dir.path("old.cue")), "old sheet\n");
  // Nor is anything left beside them.
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    EXPECT_EQ(entry.path().filename().string().find(".sheettools-"), std::string::npos) << entry.path();
  }
}

}  // namespace
