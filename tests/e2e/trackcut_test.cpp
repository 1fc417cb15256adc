// trackcut on sox-made images whose tone changes at every track boundary,
// judged by sox (the samples of each piece are those of `sox trim` at the
// same positions), shntool's split of a WAV image, and cdrdao show-toc of
// the set's sheet.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "run.hpp"
#include "sox_images.hpp"

namespace e2e {
namespace {

namespace fs = std::filesystem;

/// The names in a directory with their sizes, to see that it is as it was.
std::set<std::string> listing(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) {
    names.insert(e.path().filename().string() + " " +
                 (e.is_regular_file() ? std::to_string(e.file_size()) : std::string("dir")));
  }
  return names;
}

const char* const DISC =
    "PERFORMER \"Band\"\nTITLE \"Album\"\nREM DATE 1999\nFILE \"image.wav\" WAVE\n"
    "TRACK 01 AUDIO\nTITLE \"One\"\nINDEX 01 00:00:00\n"
    "TRACK 02 AUDIO\nTITLE \"夜の歌\"\nINDEX 00 00:02:00\nINDEX 01 00:03:00\n"
    "TRACK 03 AUDIO\nTITLE \"Three\"\nINDEX 01 00:06:00\n";
// The points in samples: 2 s, 3 s, 6 s of 44100.
const std::vector<long> CUTS = {88200, 132300, 264600};
constexpr long LENGTH = 400000;

bool judges() { return have_program("sox") && have_program("soxi"); }

TEST(Trackcut, PiecesAreTheImagesSamplesAsSoxTrimsThem) {
  if (!judges()) GTEST_SKIP() << "no sox";
  struct Case {
    const char* gaps;
    std::vector<std::string> names;
    std::vector<long> starts;  // each piece's first sample; the last ends at LENGTH
  } cases[] = {
      {"prepend", {"01 - One.wav", "02 - 夜の歌.wav", "03 - Three.wav"}, {0, 88200, 264600}},
      {"append", {"01 - One.wav", "02 - 夜の歌.wav", "03 - Three.wav"}, {0, 132300, 264600}},
      {"split", {"01 - One.wav", "02 - 夜の歌 (pregap).wav", "02 - 夜の歌.wav", "03 - Three.wav"}, {0, 88200, 132300, 264600}},
  };
  for (const auto& c : cases) {
    TempDir dir;
    make_image(dir.path("image.wav"), CUTS, LENGTH);
    dir.file("disc.cue", DISC);
    const Result r = run({TRACKCUT, "-q", "-g", c.gaps, "-f", dir.path("disc.cue")});
    ASSERT_EQ(r.status, 0) << r.err;
    for (std::size_t k = 0; k < c.names.size(); ++k) {
      const long from = c.starts[k], to = k + 1 < c.starts.size() ? c.starts[k + 1] : LENGTH;
      const std::string piece = dir.path(c.names[k]);
      ASSERT_TRUE(fs::exists(piece)) << c.gaps << " " << c.names[k];
      const std::string cut = samples_of(piece);
      const std::string judged =
          samples_of(dir.path("image.wav"), {"trim", std::to_string(from) + "s", std::to_string(to - from) + "s"});
      EXPECT_EQ(cut.size(), judged.size()) << c.gaps << " " << c.names[k];
      EXPECT_TRUE(cut == judged) << c.gaps << " " << c.names[k];
    }
  }
}

TEST(Trackcut, PiecesAreShnsplitsOfAWavImage) {
  if (!judges() || !have_program("shnsplit")) GTEST_SKIP() << "no sox or shntool";
  TempDir dir;
  make_image(dir.path("image.wav"), CUTS, LENGTH);
  dir.file("disc.cue", DISC);
  fs::create_directory(dir.path("shn"));
  ASSERT_EQ(run({"/usr/bin/env", "shnsplit", "-q", "-f", dir.path("disc.cue"), "-o", "wav", "-d", dir.path("shn"), dir.path("image.wav")})
                .status,
            0);
  // shnsplit cuts at INDEX 01, the gap with the track before.
  const Result r = run({TRACKCUT, "-q", "-g", "append", "-o", "template=%n", "-f", dir.path("disc.cue")});
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* n : {"01", "02", "03"}) {
    const std::string cut = samples_of(dir.path(std::string(n) + ".wav"));
    const std::string judged = samples_of(dir.path("shn/split-track" + std::string(n) + ".wav"));
    EXPECT_EQ(cut.size(), judged.size()) << n;
    EXPECT_TRUE(cut == judged) << n;
  }
}

TEST(Trackcut, FaultsLeaveTheDirectoryAsItWas) {
  if (!judges()) GTEST_SKIP() << "no sox";
  struct Case {
    const char* what;
    const char* error;
  } cases[] = {
      {"an existing target", "File exists"},
      {"a read-only directory", "cannot write into"},
      {"a point past the end", "past the end of \"image.wav\""},
  };
  for (const auto& c : cases) {
    TempDir dir;
    make_image(dir.path("image.wav"), CUTS, LENGTH);
    std::string sheet = DISC;
    if (std::string(c.what) == "a point past the end") sheet += "TRACK 04 AUDIO\nINDEX 01 09:00:00\n";
    dir.file("disc.cue", sheet);
    if (std::string(c.what) == "an existing target") dir.file("02 - 夜の歌.wav", "mine");
    const bool read_only = std::string(c.what) == "a read-only directory";
    if (read_only) {
      if (::geteuid() == 0) continue;  // root writes anywhere
      ::chmod(dir.path().c_str(), 0555);
    }
    const auto before = listing(dir.path());
    const Result r = run({TRACKCUT, "-q", "-f", dir.path("disc.cue")});
    if (read_only) ::chmod(dir.path().c_str(), 0755);
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_NE(r.err.find(c.error), std::string::npos) << c.what << ": " << r.err;
    EXPECT_EQ(listing(dir.path()), before) << c.what;
  }
}

TEST(Trackcut, FullDiskLeavesNothing) {
  if (!judges() || ::geteuid() != 0) GTEST_SKIP() << "no sox, or not root to mount a tmpfs";
  TempDir dir;
  make_image(dir.path("image.wav"), CUTS, LENGTH);
  dir.file("disc.cue", DISC);
  fs::create_directory(dir.path("small"));
  if (run({"/usr/bin/env", "mount", "-t", "tmpfs", "-o", "size=1m", "tmpfs", dir.path("small")}).status != 0) GTEST_SKIP() << "no mount";
  const auto before = listing(dir.path("small"));
  const Result r = run({TRACKCUT, "-q", "-d", dir.path("small"), "-f", dir.path("disc.cue")});
  const auto after = listing(dir.path("small"));
  run({"/usr/bin/env", "umount", dir.path("small")});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
  EXPECT_EQ(after, before);
}

TEST(Trackcut, SignalInTheMiddleLeavesNothing) {
  if (!judges()) GTEST_SKIP() << "no sox";
  for (const int sig : {SIGINT, SIGTERM}) {
    TempDir dir;
    // A long image, cut into many pieces, one job, so that the signal
    // comes while the pieces are being written.
    std::string sheet = "FILE \"image.wav\" WAVE\n";
    std::vector<long> cuts;
    for (int t = 1; t <= 40; ++t) {
      char line[64];
      std::snprintf(line, sizeof line, "TRACK %02d AUDIO\nINDEX 01 %02d:%02d:00\n", t, (t - 1) * 10 / 60, (t - 1) * 10 % 60);
      sheet += line;
      if (t > 1) cuts.push_back((t - 1) * 10L * 44100);
    }
    make_image(dir.path("image.wav"), cuts, 40L * 10 * 44100);
    dir.file("disc.cue", sheet);
    const auto before = listing(dir.path());
    DirectoryWatch watch(dir.path());
    Running cut({TRACKCUT, "-q", "-o", "jobs=1", "-f", dir.path("disc.cue")}, {}, "/tmp");
    const bool begun = watch.wait_for(".05");  // a few pieces' temporaries made
    cut.signal(sig);
    const Result r = cut.wait();
    ASSERT_TRUE(begun) << r.err;
    EXPECT_EQ(r.status, 128 + sig) << r.err;
    EXPECT_EQ(listing(dir.path()), before) << sig;
  }
}

TEST(Trackcut, SetSheetHasTheImagesLayoutForCdrdao) {
  if (!judges() || !have_program("cdrdao")) GTEST_SKIP() << "no sox or cdrdao";
  for (const char* gaps : {"prepend", "append"}) {
    TempDir dir;
    make_image(dir.path("image.wav"), CUTS, 264600 + 588 * 300);  // whole CD frames
    dir.file("disc.cue", DISC);
    const Result r = run({TRACKCUT, "-q", "-g", gaps, "--sheet", "set.cue", "-f", dir.path("disc.cue")});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(run({SHEETFLIP, "-f", dir.path("disc.cue"), "-f", dir.path("image.toc")}).status, 0);
    ASSERT_EQ(run({SHEETFLIP, "-f", dir.path("set.cue"), "-f", dir.path("set.toc")}).status, 0);
    Options in_dir;
    in_dir.cwd = dir.path();
    const Result image = run({"/usr/bin/env", "cdrdao", "show-toc", "image.toc"}, in_dir);
    const Result set = run({"/usr/bin/env", "cdrdao", "show-toc", "set.toc"}, in_dir);
    ASSERT_EQ(image.status, 0) << image.err;
    ASSERT_EQ(set.status, 0) << set.err;
    // The lines of the layout (track starts, pregaps, lengths), not the
    // file names.
    auto layout = [](const std::string& text) {
      std::string kept;
      std::size_t from = 0;
      for (std::size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1) {
        const std::string line = text.substr(from, end - from);
        if (line.find("TRACK") != std::string::npos || line.find("PREGAP") != std::string::npos ||
            line.find("START") != std::string::npos || line.find("END") != std::string::npos ||
            line.find("INDEX") != std::string::npos) {
          kept += line + "\n";
        }
      }
      return kept;
    };
    EXPECT_FALSE(layout(image.out).empty());
    EXPECT_EQ(layout(set.out), layout(image.out)) << gaps << "\n" << set.out << "\n" << image.out;
  }
}

// A hidden track (INDEX 00 at the start of the file before track 1's
// INDEX 01) and a gap before track 2.
const char* const HIDDEN_DISC =
    "TITLE \"Album\"\nFILE \"image.wav\" WAVE\n"
    "TRACK 01 AUDIO\nTITLE \"One\"\nINDEX 00 00:00:00\nINDEX 01 00:02:00\n"
    "TRACK 02 AUDIO\nTITLE \"Two\"\nINDEX 00 00:05:00\nINDEX 01 00:06:00\n"
    "TRACK 03 AUDIO\nTITLE \"Three\"\nINDEX 01 00:09:00\n";
// Its points in samples (2, 5, 6, 9 s), and a length of no whole CD frames.
const std::vector<long> HIDDEN_CUTS = {88200, 220500, 264600, 396900};
constexpr long HIDDEN_LENGTH = 529200 + 1234;

// With -g append a hidden track is a piece of its own, track 0, without
// a title; --no-htoa keeps it with track 1; with -g prepend it is track
// 1's gap and goes with it.
TEST(Trackcut, HiddenTrack) {
  if (!judges() || !have_program("metaflac")) GTEST_SKIP() << "no sox or metaflac";
  struct Case {
    std::vector<std::string> options;
    std::vector<std::string> names;
    std::vector<long> starts;
    std::vector<std::string> numbers;  // each piece's TRACKNUMBER and TITLE tags
  } cases[] = {
      {{"-g", "append"},
       {"01 - One (hidden track).flac", "01 - One.flac", "02 - Two.flac", "03 - Three.flac"},
       {0, 88200, 264600, 396900},
       {"TRACKNUMBER=0\n", "TITLE=One\nTRACKNUMBER=1\n", "TITLE=Two\nTRACKNUMBER=2\n", "TITLE=Three\nTRACKNUMBER=3\n"}},
      {{"-g", "append", "--no-htoa"},
       {"01 - One.flac", "02 - Two.flac", "03 - Three.flac"},
       {0, 264600, 396900},
       {"TITLE=One\nTRACKNUMBER=1\n", "TITLE=Two\nTRACKNUMBER=2\n", "TITLE=Three\nTRACKNUMBER=3\n"}},
      {{"-g", "prepend"},
       {"01 - One.flac", "02 - Two.flac", "03 - Three.flac"},
       {0, 220500, 396900},
       {"TITLE=One\nTRACKNUMBER=1\n", "TITLE=Two\nTRACKNUMBER=2\n", "TITLE=Three\nTRACKNUMBER=3\n"}},
  };
  for (const auto& c : cases) {
    TempDir dir;
    make_image(dir.path("image.wav"), HIDDEN_CUTS, HIDDEN_LENGTH);
    dir.file("disc.cue", HIDDEN_DISC);
    std::vector<std::string> argv = {TRACKCUT, "-q", "--to", "flac"};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    argv.insert(argv.end(), {"-f", dir.path("disc.cue")});
    const Result r = run(argv);
    ASSERT_EQ(r.status, 0) << r.err;
    std::set<std::string> expected = {"disc.cue", "image.wav"};
    for (std::size_t k = 0; k < c.names.size(); ++k) {
      expected.insert(c.names[k]);
      const long from = c.starts[k], to = k + 1 < c.starts.size() ? c.starts[k + 1] : HIDDEN_LENGTH;
      const std::string piece = dir.path(c.names[k]);
      EXPECT_TRUE(samples_of(piece) ==
                  samples_of(dir.path("image.wav"), {"trim", std::to_string(from) + "s", std::to_string(to - from) + "s"}))
          << c.options.back() << " " << c.names[k];
      EXPECT_EQ(run({"/usr/bin/env", "metaflac", "--show-tag=TITLE", "--show-tag=TRACKNUMBER", piece}).out, c.numbers[k])
          << c.options.back() << " " << c.names[k];
    }
    std::set<std::string> made;
    for (const auto& e : fs::directory_iterator(dir.path())) made.insert(e.path().filename().string());
    EXPECT_EQ(made, expected) << c.options.back();
  }
}

// --accuraterip prints the checksums of the disc's tracks as AccurateRip
// has them, from INDEX 01 to INDEX 01 with the hidden audio in none,
// whatever -g cuts; accuraterip-checksum, given the tracks so cut (-g
// append), is the judge, and sheetflip's disc IDs give the ID.
TEST(Trackcut, AccurateRipAgreesWithAccurateripChecksum) {
  if (!judges() || !have_program("accuraterip-checksum")) GTEST_SKIP() << "no sox or accuraterip-checksum";
  TempDir dir;
  make_image(dir.path("image.wav"), HIDDEN_CUTS, HIDDEN_LENGTH);
  dir.file("disc.cue", HIDDEN_DISC);
  fs::create_directory(dir.path("judged"));
  ASSERT_EQ(run({TRACKCUT, "-q", "-g", "append", "-o", "template=%n", "-d", dir.path("judged"), "-f", dir.path("disc.cue")}).status, 0);
  const Result ids = run({SHEETFLIP, "-f", dir.path("disc.cue"), "-t", "discid", "-f", "-"});
  ASSERT_EQ(ids.status, 0) << ids.err;
  const std::size_t line3 = ids.out.find('\n', ids.out.find('\n') + 1) + 1;
  std::string expected = "AccurateRip ID " + ids.out.substr(line3, ids.out.find('\n', line3) + 1 - line3);
  for (int t = 1; t <= 3; ++t) {
    const std::string where = dir.path("judged/0" + std::to_string(t) + ".wav");
    const std::string v1 = run({"/usr/bin/env", "accuraterip-checksum", "--accuraterip-v1", where, std::to_string(t), "3"}).out;
    const std::string v2 = run({"/usr/bin/env", "accuraterip-checksum", "--accuraterip-v2", where, std::to_string(t), "3"}).out;
    ASSERT_EQ(v1.size(), 9u) << v1;
    ASSERT_EQ(v2.size(), 9u) << v2;
    expected += "track 0" + std::to_string(t) + " v1 " + v1.substr(0, 8) + " v2 " + v2;
  }
  const std::vector<std::vector<std::string>> cuts = {
      {"-g", "prepend"}, {"-g", "append"}, {"-g", "split"}, {"-g", "append", "--no-htoa"}, {"-g", "split", "--to", "flac"}};
  for (std::size_t k = 0; k < cuts.size(); ++k) {
    const std::string out = dir.path("out" + std::to_string(k));
    fs::create_directory(out);
    std::vector<std::string> argv = {TRACKCUT, "-q", "--accuraterip", "-d", out};
    argv.insert(argv.end(), cuts[k].begin(), cuts[k].end());
    argv.insert(argv.end(), {"-f", dir.path("disc.cue")});
    const Result r = run(argv);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, expected) << k;
  }
}

// AccurateRip has checksums of CD audio alone: another rate is refused
// before anything is written, and says why.
TEST(Trackcut, AccurateRipRefusesOtherThanCdAudio) {
  if (!judges()) GTEST_SKIP() << "no sox";
  TempDir dir;
  ASSERT_EQ(run({"/usr/bin/env", "sox", "-n", "-r", "48000", "-c", "2", "-b", "16", dir.path("image.wav"), "synth", "10",
                 "sine", "300", "vol", "0.5"})
                .status,
            0);
  dir.file("disc.cue", DISC);
  const auto before = listing(dir.path());
  const Result r = run({TRACKCUT, "-q", "--accuraterip", "-f", dir.path("disc.cue")});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("error: --accuraterip: track 1: AccurateRip has checksums of CD audio alone (44100 Hz, 2 "
                       "channels of 16 bits), not of 48000 Hz"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(listing(dir.path()), before);
}

// Several files on one timeline, as a per-track rip with the gaps
// appended lays them: the gap at the end of the first file goes with
// track 2 (-g prepend), a piece joined from both; the pieces are the
// joined files' samples as sox trims them.
TEST(Trackcut, SeveralFilesOnOneTimeline) {
  if (!judges()) GTEST_SKIP() << "no sox";
  TempDir dir;
  // 1.wav holds track 1 and track 2's gap (from 2 s), 2.wav track 2 from
  // its INDEX 01 and track 3 (from 3 s).
  make_image(dir.path("1.wav"), {88200}, 132300);
  make_image(dir.path("2.wav"), {132300}, 220500);
  ASSERT_EQ(run({"/usr/bin/env", "sox", dir.path("1.wav"), dir.path("2.wav"), dir.path("whole.wav")}).status, 0);
  dir.file("disc.cue",
           "FILE \"1.wav\" WAVE\nTRACK 01 AUDIO\nTITLE \"A\"\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nTITLE \"B\"\nINDEX 00 00:02:00\n"
           "FILE \"2.wav\" WAVE\nINDEX 01 00:00:00\nTRACK 03 AUDIO\nTITLE \"C\"\nINDEX 01 00:03:00\n");
  const Result r = run({TRACKCUT, "-q", "-f", dir.path("disc.cue")});
  ASSERT_EQ(r.status, 0) << r.err;
  const struct {
    const char* name;
    long from, to;  // on the joined timeline
  } pieces[] = {{"01 - A.wav", 0, 88200}, {"02 - B.wav", 88200, 264600}, {"03 - C.wav", 264600, 352800}};
  for (const auto& p : pieces) {
    EXPECT_TRUE(samples_of(dir.path(p.name)) ==
                samples_of(dir.path("whole.wav"), {"trim", std::to_string(p.from) + "s", std::to_string(p.to - p.from) + "s"}))
        << p.name;
  }
}

// -v lists each file written with its length in samples and as a time,
// and the checksum of its samples: the same samples in another codec have
// the same checksum, other samples another.
TEST(Trackcut, VerboseListsEachFile) {
  if (!judges()) GTEST_SKIP() << "no sox";
  TempDir dir;
  make_image(dir.path("image.wav"), CUTS, LENGTH);
  dir.file("disc.cue", DISC);
  std::vector<std::string> sums[2];
  int n = 0;
  for (const char* codec : {"wav", "flac"}) {
    const std::string out = dir.path(codec);
    fs::create_directory(out);
    const Result r = run({TRACKCUT, "-q", "-v", "--to", codec, "-d", out, "-f", dir.path("disc.cue")});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string suffix = std::string(".") + codec;
    const std::string expected_prefix[] = {
        out + "/01 - One" + suffix + ": 88200 samples (0:02.000), checksum ",
        out + "/02 - 夜の歌" + suffix + ": 176400 samples (0:04.000), checksum ",
        out + "/03 - Three" + suffix + ": 135400 samples (0:03.070), checksum ",
    };
    std::size_t from = 0;
    for (const auto& prefix : expected_prefix) {
      const std::size_t end = r.out.find('\n', from);
      ASSERT_NE(end, std::string::npos) << r.out;
      const std::string line = r.out.substr(from, end - from);
      EXPECT_EQ(line.substr(0, prefix.size()), prefix) << line;
      EXPECT_EQ(line.size(), prefix.size() + 16) << line;
      sums[n].push_back(line.substr(prefix.size()));
      from = end + 1;
    }
    EXPECT_EQ(from, r.out.size()) << r.out;
    ++n;
  }
  EXPECT_EQ(sums[0], sums[1]);
  EXPECT_NE(sums[0][0], sums[0][1]);
  EXPECT_NE(sums[0][1], sums[0][2]);
}

// A disc with all a join must give back: a hidden track before track 1's
// INDEX 01, a gap, an INDEX 02, CD-TEXT of two-byte text, REM; the image
// ends within a CD frame, as the last file of a set may.
// (The image of the join-then-cut test ends within a CD frame, as the last
// file of a set may.)
const char* const JOIN_DISC =
    "PERFORMER \"Band\"\nTITLE \"Album\"\nREM DATE 1999\nREM GENRE Rock\nFILE \"image.wav\" WAVE\n"
    "TRACK 01 AUDIO\nTITLE \"One\"\nPERFORMER \"Singer\"\nINDEX 00 00:00:00\nINDEX 01 00:01:00\n"
    "TRACK 02 AUDIO\nTITLE \"夜の歌\"\nINDEX 00 00:03:00\nINDEX 01 00:04:00\nINDEX 02 00:05:00\n"
    "TRACK 03 AUDIO\nTITLE \"Three\"\nINDEX 01 00:06:00\n";
const std::vector<long> JOIN_CUTS = {44100, 132300, 176400, 220500, 264600};

/// The -v lines' names without their directories and the lines' order
/// kept: "NAME: N samples (...), checksum X".
std::vector<std::string> checksums(const std::string& out) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t end; (end = out.find('\n', from)) != std::string::npos; from = end + 1) {
    const std::string line = out.substr(from, end - from);
    lines.push_back(line.substr(line.rfind('/', line.find(':')) + 1));
  }
  return lines;
}

/// The INDEX lines of a CUE sheet, in order, as "INDEX 01 00:01:00".
std::string index_lines(const std::string& cue) {
  std::string kept;
  std::size_t from = 0;
  for (std::size_t end; (end = cue.find('\n', from)) != std::string::npos; from = end + 1) {
    const std::string line = cue.substr(from, end - from);
    const auto at = line.find("INDEX ");
    if (at != std::string::npos) kept += line.substr(at) + "\n";
  }
  return kept;
}

std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(TrackcutJoin, CutThenJoinedIsTheImageInEveryGapMode) {
  if (!judges() || !have_program("metaflac")) GTEST_SKIP() << "no sox or metaflac";
  TempDir dir;
  make_image(dir.path("image.wav"), JOIN_CUTS, 441000);  // whole CD frames, as a CUESHEET block takes them
  dir.file("disc.cue", JOIN_DISC);
  // The image's own checksum: a sheet of one file joined is that file.
  fs::create_directory(dir.path("whole"));
  const Result whole = run({TRACKCUT, "-j", "-v", "--to", "wav", "-d", dir.path("whole"), "-f", dir.path("disc.cue")});
  ASSERT_EQ(whole.status, 0) << whole.err;
  const std::vector<std::string> whole_sums = checksums(whole.out);
  ASSERT_EQ(whole_sums.size(), 2u) << whole.out;
  const std::string image_sum = whole_sums[0].substr(whole_sums[0].find(':'));
  EXPECT_EQ(whole_sums[1].substr(whole_sums[1].find(':')), image_sum);
  const std::string image_samples = samples_of(dir.path("image.wav"));
  const Result sheet_before = run({SHEETFLIP, "-f", dir.path("disc.cue"), "-f", "-", "-t", "cue"});
  for (const char* gaps : {"prepend", "append", "split"}) {
    const std::string cut = dir.path(std::string("cut-") + gaps), joined = dir.path(std::string("joined-") + gaps);
    fs::create_directory(cut);
    fs::create_directory(joined);
    const Result c = run({TRACKCUT, "-q", "-g", gaps, "--to", "flac", "--sheet", "set.cue", "-d", cut, "-f", dir.path("disc.cue")});
    ASSERT_EQ(c.status, 0) << c.err;
    const Result j = run({TRACKCUT, "-j", "-v", "-d", joined, "-f", cut + "/set.cue"});
    ASSERT_EQ(j.status, 0) << gaps << ": " << j.err;
    const std::string image = joined + "/Band - Album.flac", sheet = joined + "/Band - Album.cue";
    ASSERT_TRUE(fs::exists(image)) << gaps;
    ASSERT_TRUE(fs::exists(sheet)) << gaps;
    // The same samples: the checksum -v prints, and sox's decoding.
    const std::vector<std::string> sums = checksums(j.out);
    ASSERT_FALSE(sums.empty());
    EXPECT_EQ(sums.back(), "Band - Album.flac" + image_sum) << gaps;
    EXPECT_TRUE(samples_of(image) == image_samples) << gaps;
    // The same points by splitmarks, in samples, in every gap mode.
    for (const char* mode : {"prepend", "append", "split"}) {
      const Result before = run({SPLITMARKS, "-g", mode, "-F", "samples", "-f", dir.path("disc.cue")});
      const Result after = run({SPLITMARKS, "-g", mode, "-F", "samples", "-f", sheet});
      ASSERT_EQ(after.status, 0) << after.err;
      EXPECT_EQ(after.out, before.out) << gaps << " then splitmarks -g " << mode;
    }
    // The same sheet, CD-TEXT and REM, but for the image's name.
    const Result sheet_after = run({SHEETFLIP, "-f", sheet, "-f", "-", "-t", "cue"});
    std::string want = sheet_before.out;
    want.replace(want.find("\"image.wav\""), 11, "\"Band - Album.flac\"");
    EXPECT_EQ(sheet_after.out, want) << gaps;
    // The FLAC image holds the sheet: its CUESHEET block has the points.
    const Result block = run({"/usr/bin/env", "metaflac", "--export-cuesheet-to=-", image});
    ASSERT_EQ(block.status, 0) << block.err;
    EXPECT_EQ(index_lines(block.out), index_lines(read_all(sheet))) << block.out;
    const Result tag = run({"/usr/bin/env", "metaflac", "--show-tag=CUESHEET", image});
    EXPECT_EQ(tag.out, "CUESHEET=" + read_all(sheet) + "\n") << gaps;
    // The tags all pieces share are the image's; a track's own are not.
    const Result tags = run({"/usr/bin/env", "metaflac", "--show-tag=ALBUM", "--show-tag=TITLE", image});
    EXPECT_EQ(tags.out, "ALBUM=Album\n") << gaps;
  }
}

TEST(TrackcutJoin, JoinedThenCutGivesThePiecesBack) {
  if (!judges()) GTEST_SKIP() << "no sox";
  for (const char* gaps : {"prepend", "append", "split"}) {
    TempDir dir;
    make_image(dir.path("image.wav"), JOIN_CUTS, LENGTH);
    dir.file("disc.cue", JOIN_DISC);
    for (const char* d : {"set", "joined", "again"}) fs::create_directory(dir.path(d));
    const Result c = run({TRACKCUT, "-q", "-v", "-g", gaps, "--sheet", "set.cue", "-d", dir.path("set"), "-f", dir.path("disc.cue")});
    ASSERT_EQ(c.status, 0) << c.err;
    const Result j = run({TRACKCUT, "-j", "--to", "wavpack", "-d", dir.path("joined"), "-f", dir.path("set/set.cue")});
    ASSERT_EQ(j.status, 0) << j.err;
    const Result again = run({TRACKCUT, "-q", "-v", "-g", gaps, "--to", "wav", "-d", dir.path("again"), "-f",
                              dir.path("joined/Band - Album.cue")});
    ASSERT_EQ(again.status, 0) << again.err;
    // The same pieces, named alike, of the same samples.
    EXPECT_EQ(checksums(again.out), checksums(c.out)) << gaps;
    for (const auto& e : fs::directory_iterator(dir.path("set"))) {
      if (e.path().extension() != ".wav") continue;
      const std::string back = dir.path("again/" + e.path().filename().string());
      ASSERT_TRUE(fs::exists(back)) << gaps << " " << back;
      EXPECT_EQ(run({"/usr/bin/env", "cmp", e.path().string(), back}).status, 0) << gaps << " " << back;
    }
  }
}

TEST(TrackcutJoin, FaultsLeaveTheDirectoryAsItWas) {
  if (!judges()) GTEST_SKIP() << "no sox";
  struct Case {
    const char* what;
    const char* error;
  } cases[] = {
      {"a file of another shape", "the file is of 48000 Hz, 2 channels of 16 bits, \"one.wav\" of 44100 Hz"},
      {"a missing file", "two.wav"},
      {"a file before the last of no whole CD frames", "\"one.wav\" is 44101 samples long, no whole number of CD frames"},
      {"an image name taken", "File exists"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string what = c.what;
    auto make = [&](const std::string& name, long samples, const char* rate) {
      ASSERT_EQ(run({"/usr/bin/env", "sox", "-r", rate, "-c", "2", "-n", "-b", "16", dir.path(name), "synth",
                     std::to_string(samples) + "s", "sine", "440"})
                    .status,
                0);
    };
    make("one.wav", what == "a file before the last of no whole CD frames" ? 44101 : 44100, "44100");
    if (what != "a missing file") make("two.wav", 44100, what == "a file of another shape" ? "48000" : "44100");
    dir.file("set.cue", "TITLE \"Album\"\nFILE \"one.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
                        "FILE \"two.wav\" WAVE\nTRACK 02 AUDIO\nINDEX 01 00:00:00\n");
    if (what == "an image name taken") dir.file("Album.wav", "mine");
    const auto before = listing(dir.path());
    const Result r = run({TRACKCUT, "-j", "-f", dir.path("set.cue")});
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_NE(r.err.find(c.error), std::string::npos) << c.what << ": " << r.err;
    EXPECT_EQ(listing(dir.path()), before) << c.what;
  }
}

TEST(TrackcutJoin, SignalInTheMiddleLeavesNothing) {
  if (!judges()) GTEST_SKIP() << "no sox";
  TempDir dir;
  // A long set, joined into FLAC at the slowest level, so that the signal
  // comes while the image is written.
  std::string sheet = "TITLE \"Album\"\n";
  for (int t = 1; t <= 8; ++t) {
    const std::string name = std::to_string(t) + ".wav";
    ASSERT_EQ(run({"/usr/bin/env", "sox", "-r", "44100", "-c", "2", "-n", "-b", "16", dir.path(name), "synth", "60",
                   "whitenoise", "vol", "0.5"})
                  .status,
              0);
    char track[64];
    std::snprintf(track, sizeof track, "TRACK %02d AUDIO\nINDEX 01 00:00:00\n", t);
    sheet += "FILE \"" + name + "\" WAVE\n" + track;
  }
  dir.file("set.cue", sheet);
  const auto before = listing(dir.path());
  DirectoryWatch watch(dir.path());
  Running join({TRACKCUT, "-j", "--to", "flac", "-o", "level=8", "-f", dir.path("set.cue")}, {}, "/tmp");
  const bool begun = watch.wait_for(".Album.flac");
  join.signal(SIGTERM);
  const Result r = join.wait();
  ASSERT_TRUE(begun) << r.err;
  EXPECT_EQ(r.status, 128 + SIGTERM) << r.err;
  EXPECT_EQ(listing(dir.path()), before);
}

TEST(TrackcutJoin, Face) {
  const Result usage = run({TRACKCUT});
  EXPECT_NE(usage.out.find("\n   or: trackcut [-v] [-o options] [--to flac|wav|wavpack] [-d DIR] [--sheet NAME] -j -f SHEET\n"),
            std::string::npos)
      << usage.out;
  // The cut's own options have no part in a join, which keeps the gaps.
  for (const char* option : {"-g", "--no-htoa"}) {
    std::vector<std::string> argv = {TRACKCUT, "-j", option};
    if (std::string(option) == "-g") argv.push_back("append");
    argv.insert(argv.end(), {"-f", "x.cue"});
    const Result r = run(argv);
    EXPECT_EQ(r.status, 1) << option;
    EXPECT_NE(r.err.find("not with -j"), std::string::npos) << option << ": " << r.err;
  }
}

TEST(Trackcut, Face) {
  const Result usage = run({TRACKCUT});
  EXPECT_EQ(usage.status, 0);
  EXPECT_EQ(usage.out.substr(0, usage.out.find('\n')),
            "usage: trackcut [-v] [-q] [-g prepend|append|split] [--no-htoa] [-o options] [--to flac|wav|wavpack] [-d "
            "DIR] [--sheet NAME] [--accuraterip] -f SHEET");
  const Result bad = run({TRACKCUT, "--to", "mp3", "-f", "x.cue"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find("trackcut: --to: unknown codec 'mp3'"), std::string::npos) << bad.err;
  const Result version = run({TRACKCUT, "--version"});
  EXPECT_NE(version.out.find(SHEETTOOLS_VERSION), std::string::npos);
}

}  // namespace
}  // namespace e2e
