// trackcut on whole discs: an hour of CD audio in FLAC with a hidden track,
// gaps and titles in two-byte text, cut into tagged FLAC pieces that sox
// joins back to the image, with AccurateRip sums that accuraterip-checksum
// agrees with; and the peak resident size of a cut of a long WAV image.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "run.hpp"
#include "sox_images.hpp"

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr int TRACKS = 15;
constexpr long SECOND = 44100;
/// Track 1's INDEX 01 after 32 s of hidden audio; each track 4 minutes,
/// every even one with a gap of 2 s before its INDEX 01.
constexpr long HIDDEN = 32 * SECOND, TRACK = 240 * SECOND, GAP = 2 * SECOND;
constexpr long LENGTH = HIDDEN + TRACKS * TRACK + 1234;

/// Where track t (from 1) begins: its INDEX 01, and its INDEX 00 where it
/// has a gap.
long index01(int t) { return HIDDEN + (t - 1) * TRACK; }
bool has_gap(int t) { return t > 1 && t % 2 == 0; }

std::string msf(long samples) {
  const long frames = samples / (SECOND / 75);
  char text[32];
  std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", frames / 75 / 60, frames / 75 % 60, frames % 75);
  return text;
}

std::string title(int t) { return "夜の歌 第" + std::to_string(t) + "番"; }

std::string disc_sheet() {
  std::string cue = "REM DATE 2001\nPERFORMER \"山田花子\"\nTITLE \"東京の夜\"\nFILE \"image.flac\" WAVE\n";
  for (int t = 1; t <= TRACKS; ++t) {
    char number[16];
    std::snprintf(number, sizeof number, "%02d", t);
    cue += "TRACK " + std::string(number) + " AUDIO\nTITLE \"" + title(t) + "\"\n";
    if (t == 1) cue += "INDEX 00 00:00:00\n";
    if (has_gap(t)) cue += "INDEX 00 " + msf(index01(t) - GAP) + "\n";
    cue += "INDEX 01 " + msf(index01(t)) + "\n";
  }
  return cue;
}

/// The MD5 of the raw samples sox decodes of `files` one after another.
std::string joined_md5(const std::vector<std::string>& files) {
  std::string command = "sox";
  for (const auto& f : files) command += " '" + f + "'";
  const Result r = run({"/bin/sh", "-c", command + " -t raw - | md5sum"});
  EXPECT_EQ(r.status, 0) << r.err;
  return r.out;
}

bool long_tests() { return std::getenv("SHEETTOOLS_LONG_TESTS") != nullptr; }

// The whole disc: `trackcut -f disc.cue` of a FLAC image gives one
// FLAC a track (the hidden audio and each gap with their track, as -g
// prepend has them), each named and tagged from the sheet's two-byte text,
// which sox joins to the image's samples exactly; its --accuraterip sums
// are accuraterip-checksum's of the tracks cut from INDEX 01 to INDEX 01.
TEST(TrackcutDisc, AnHourWithAHiddenTrackGapsAndTwoByteText) {
  if (!long_tests()) GTEST_SKIP() << "an hour of audio: set SHEETTOOLS_LONG_TESTS to run it";
  for (const char* p : {"sox", "soxi", "flac", "metaflac", "accuraterip-checksum"}) {
    if (!have_program(p)) GTEST_SKIP() << "no " << p;
  }
  TempDir dir;
  std::vector<long> cuts = {HIDDEN};
  for (int t = 2; t <= TRACKS; ++t) cuts.push_back(index01(t) - (has_gap(t) ? GAP : 0));
  make_image(dir.path("image.wav"), cuts, LENGTH);
  ASSERT_EQ(run({"/usr/bin/env", "flac", "-s", "-0", "-o", dir.path("image.flac"), dir.path("image.wav")}).status, 0);
  fs::remove(dir.path("image.wav"));
  dir.file("disc.cue", disc_sheet());

  const Result r = run({TRACKCUT, "-q", "--accuraterip", "-f", dir.path("disc.cue")});
  ASSERT_EQ(r.status, 0) << r.err;
  std::set<std::string> expected = {"disc.cue", "image.flac"}, made;
  std::vector<std::string> pieces;
  for (int t = 1; t <= TRACKS; ++t) {
    char number[16];
    std::snprintf(number, sizeof number, "%02d", t);
    const std::string name = std::string(number) + " - " + title(t) + ".flac";
    expected.insert(name);
    pieces.push_back(dir.path(name));
    // Each piece from its track's first point (the hidden audio's start,
    // its gap) to the next track's.
    const long from = t == 1 ? 0 : index01(t) - (has_gap(t) ? GAP : 0);
    const long to = t == TRACKS ? LENGTH : index01(t + 1) - (has_gap(t + 1) ? GAP : 0);
    EXPECT_EQ(run({"/usr/bin/env", "soxi", "-s", pieces.back()}).out, std::to_string(to - from) + "\n") << name;
    EXPECT_EQ(run({"/usr/bin/env", "metaflac", "--show-tag=TITLE", "--show-tag=ARTIST", "--show-tag=ALBUM",
                   "--show-tag=TRACKNUMBER", "--show-tag=TRACKTOTAL", "--show-tag=DATE", pieces.back()})
                  .out,
              "TITLE=" + title(t) + "\nARTIST=山田花子\nALBUM=東京の夜\nTRACKNUMBER=" + std::to_string(t) +
                  "\nTRACKTOTAL=" + std::to_string(TRACKS) + "\nDATE=2001\n")
        << name;
  }
  for (const auto& e : fs::directory_iterator(dir.path())) made.insert(e.path().filename().string());
  EXPECT_EQ(made, expected);
  EXPECT_EQ(joined_md5(pieces), joined_md5({dir.path("image.flac")}));

  // The judge's tracks: INDEX 01 to INDEX 01, the hidden audio in none.
  fs::create_directory(dir.path("judged"));
  const Result judged = run({TRACKCUT, "-q", "-g", "append", "--to", "wav", "-o", "template=%n", "-d",
                             dir.path("judged"), "-f", dir.path("disc.cue")});
  ASSERT_EQ(judged.status, 0) << judged.err;
  const std::size_t first_line = r.out.find('\n') + 1;
  EXPECT_EQ(r.out.substr(0, 15), "AccurateRip ID ");
  std::string sums;
  for (int t = 1; t <= TRACKS; ++t) {
    char number[16];
    std::snprintf(number, sizeof number, "%02d", t);
    const std::string where = dir.path("judged/" + std::string(number) + ".wav");
    std::string v[2];
    for (int k = 0; k < 2; ++k) {
      v[k] = run({"/usr/bin/env", "accuraterip-checksum", k == 0 ? "--accuraterip-v1" : "--accuraterip-v2", where,
                  std::to_string(t), std::to_string(TRACKS)})
                 .out;
      ASSERT_EQ(v[k].size(), 9u) << v[k];
    }
    sums += "track " + std::string(number) + " v1 " + v[0].substr(0, 8) + " v2 " + v[1];
  }
  EXPECT_EQ(r.out.substr(first_line), sums);
}

// The memory stays flat in the image's length: a cut of a 20-minute WAV
// image (about 200 MB) into FLAC and into WAV, on every processor, peaks
// under 64 MiB.
TEST(TrackcutDisc, PeakSizeOfALongImage) {
  if (!have_program("sox")) GTEST_SKIP() << "no sox";
  TempDir dir;
  // A minute's sweep twenty times over, which sox joins faster than it
  // makes twenty minutes.
  ASSERT_EQ(run({"/usr/bin/env", "sox", "-n", "-r", "44100", "-c", "2", "-b", "16", dir.path("minute.wav"), "synth",
                 "60", "sine", "200-2000", "vol", "0.5"})
                .status,
            0);
  std::vector<std::string> join = {"/usr/bin/env", "sox"};
  for (int k = 0; k < 20; ++k) join.push_back(dir.path("minute.wav"));
  join.push_back(dir.path("image.wav"));
  ASSERT_EQ(run(join).status, 0);
  std::string cue = "FILE \"image.wav\" WAVE\n";
  for (int t = 1; t <= 5; ++t) cue += "TRACK 0" + std::to_string(t) + " AUDIO\nINDEX 01 " + msf((t - 1) * TRACK) + "\n";
  dir.file("disc.cue", cue);
  for (const char* codec : {"flac", "wav"}) {
    const std::string out = dir.path(codec);
    fs::create_directory(out);
    const long kib = peak_rss_kb({TRACKCUT, "-q", "--to", codec, "-d", out, "-f", dir.path("disc.cue")});
    EXPECT_GT(kib, 0) << codec;
    EXPECT_LT(kib, 64 * 1024) << codec;
  }
}

}  // namespace
}  // namespace e2e
