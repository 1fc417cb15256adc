// trackcut on sox-made images whose tone changes at every track boundary,
// judged by sox (the samples of each piece are those of `sox trim` at the
// same positions), shntool's split of a WAV image, and cdrdao show-toc of
// the set's sheet.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "run.hpp"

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

/// A 16-bit stereo 44.1 kHz WAV image of exactly `samples` frames whose
/// tone steps up at each of `cuts` (in samples), so that a piece cut in
/// the wrong place holds another tone than sox's.
void make_image(const std::string& path, const std::vector<long>& cuts, long samples) {
  std::vector<std::string> parts;
  long from = 0;
  std::vector<long> ends = cuts;
  ends.push_back(samples);
  int k = 0;
  for (const long end : ends) {
    const std::string part = path + ".part" + std::to_string(k) + ".wav";
    ASSERT_EQ(run({"/usr/bin/env", "sox", "-r", "44100", "-c", "2", "-n", "-r", "44100", "-c", "2", "-b", "16", part, "synth", std::to_string(end - from) + "s",
                   "sine", std::to_string(300 + 150 * k), "vol", "0.5"})
                  .status,
              0);
    parts.push_back(part);
    from = end;
    ++k;
  }
  std::vector<std::string> argv = {"/usr/bin/env", "sox"};
  argv.insert(argv.end(), parts.begin(), parts.end());
  argv.push_back(path);
  ASSERT_EQ(run(argv).status, 0);
  for (const auto& p : parts) fs::remove(p);
  ASSERT_EQ(run({"/usr/bin/env", "soxi", "-s", path}).out, std::to_string(samples) + "\n");
}

/// The raw samples of an audio file, as sox decodes it.
std::string samples_of(const std::string& path, const std::vector<std::string>& effects = {}) {
  std::vector<std::string> argv = {"/usr/bin/env", "sox", path, "-t", "raw", "-"};
  argv.insert(argv.end(), effects.begin(), effects.end());
  return run(argv).out;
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
