#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "peers.hpp"
#include "run.hpp"
#include "sheet/disc.hpp"
#include "wave.hpp"

namespace {

using e2e::run;
namespace fs = std::filesystem;

const std::string tool = SPLITMARKS;
const std::string fixtures = FIXTURES;

const char* const USAGE_ERROR =
    SPLITMARKS ": syntax error\nrun `" SPLITMARKS "' for usage\n";

TEST(Splitmarks, PrintsTrackStartsAfterTheFirst) {
  const struct {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"-f", fixtures + "/single.cue"}, "3:10.20\n7:45.74\n"},
      {{"-v", "-f", fixtures + "/single.cue"}, "3:10.20\n7:45.74\n"},
      // INDEX 00 is the start; 100 minutes keep all digits; a malformed time
      // is -1; a track without index points gives no line. CRLF line ends.
      {{"-f", fixtures + "/pregaps.cue"}, "0:00.32\n3:08.00\n100:00.00\n"},
      {{"-f", fixtures + "/per-track.cue"}, ""},
      {{"-f", fixtures + "/disc.toc"}, "2:14.51\n"},
      {{"-ttoc", "-f", fixtures + "/single.cue", "-f", fixtures + "/disc.toc"}, "2:14.51\n"},
      {{"-t", "TOC", "-f", fixtures + "/disc.toc"}, "2:14.51\n"},  // -t in any case
      {{"-f", EXAMPLES "/album.cue"}, "4:11.40\n8:02.70\n12:40.00\n"},
      {{"-f", EXAMPLES "/album.toc"}, "4:11.40\n8:02.70\n12:40.00\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> argv{tool};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const auto r = run(argv);
    EXPECT_EQ(r.out, c.out) << c.args.back();
    // The one bad time in pregaps.cue is said, and its point left out.
    EXPECT_EQ(r.err, c.args.back().find("pregaps") != std::string::npos ? "10: format error: INDEX\n" : "")
        << c.args.back();
    EXPECT_EQ(r.status, 0) << c.args.back();
  }
}

TEST(Splitmarks, ReadsStandardInputWithAFormat) {
  const auto r = run({tool, "-f", "-", "-t", "toc"}, e2e::input(e2e::slurp(fixtures + "/disc.toc")));
  EXPECT_EQ(r.out, "2:14.51\n");
  EXPECT_EQ(r.status, 0);
  const auto cue = run({tool, "-tcue", "-f-"}, e2e::input(e2e::slurp(fixtures + "/single.cue")));
  EXPECT_EQ(cue.out, "3:10.20\n7:45.74\n");
}

// Without -t, standard input and a name of no sheet suffix are told by
// their first lines.
TEST(Splitmarks, ReadsASheetToldByItsContent) {
  e2e::TempDir dir;
  const std::string cue = e2e::slurp(fixtures + "/single.cue");
  const std::string toc = e2e::slurp(fixtures + "/disc.toc");
  const struct {
    std::vector<std::string> args;
    std::string input;
    std::string out;
  } cases[] = {
      {{"-f", "-"}, cue, "3:10.20\n7:45.74\n"},
      {{"-f", "-"}, toc, "2:14.51\n"},
      {{"-f", dir.file("single.cue.txt", cue)}, "", "3:10.20\n7:45.74\n"},
      {{"-f", dir.file("disc", toc)}, "", "2:14.51\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> argv{tool};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const auto r = run(argv, e2e::input(c.input));
    EXPECT_EQ(r.out, c.out) << c.args.back();
    EXPECT_EQ(r.err, "") << c.args.back();
    EXPECT_EQ(r.status, 0) << c.args.back();
  }
}

TEST(Splitmarks, SheetWarningsKeepStatusZero) {
  const auto r = run({tool, "-f", fixtures + "/warnings.cue"});
  EXPECT_EQ(r.out, "1:00.00\n");
  EXPECT_EQ(r.err, "1: not allowed in global section: POSTGAP\n6: format error: FLAGS\n");
  EXPECT_EQ(r.status, 0);
}

TEST(Splitmarks, Usage) {
  const auto r = run({tool});
  EXPECT_EQ(r.out, "usage: splitmarks [-v] [-g prepend|append|split] [-F msf|seconds|samples|bytes] [--rate N] [--no-htoa] "
                   "[--file name] [--ends] [-e encoding] [-t cue|toc] -f <file>\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
}

// Where the gaps go and how the points are written, on small sheets.
// --help and --version of every tool: on stdout, status 0, whatever
// else the command line holds.
TEST(Splitmarks, EveryToolHasHelpAndVersion) {
  for (const char* program : {SPLITMARKS, SHEETFLIP, TRACKMOVE}) {
    const std::string name = fs::path(program).filename().string();
    const auto version = run({program, "--version"});
    EXPECT_EQ(version.out, name + " " SHEETTOOLS_VERSION "\n");
    EXPECT_EQ(version.err, "");
    EXPECT_EQ(version.status, 0);
    const auto help = run({program, "-v", "--help", "-f", "whatever"});
    EXPECT_EQ(help.out.rfind("usage: " + name + " ", 0), 0u) << help.out;
    for (const char* line : {"  -f file ", "  -e, --encoding encoding ", "  --help ", "  --version "}) {
      EXPECT_NE(help.out.find(line), std::string::npos) << name << ": " << line;
    }
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(help.status, 0);
  }
}

TEST(Splitmarks, GapModesAndFormats) {
  e2e::TempDir dir;
  // Track one with a hidden track (INDEX 00 at 0, INDEX 01 at 0:01), a
  // gap before track two, INDEX 02 in track three, a point past 100 minutes.
  const std::string single = dir.file("s.cue",
                                      "FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 00 00:00:00\nINDEX 01 00:01:00\n"
                                      "TRACK 02 AUDIO\nINDEX 00 02:58:00\nINDEX 01 03:00:00\n"
                                      "TRACK 03 AUDIO\nINDEX 01 04:00:01\nINDEX 02 05:00:00\n"
                                      "TRACK 04 AUDIO\nINDEX 00 99:59:74\nINDEX 01 100:00:37\n");
  // One file per track, each gap at the end of the file before (EAC's
  // "gaps appended"), and a track of its own file with its gap at its start.
  const std::string multi = dir.file("m.cue",
                                     "FILE \"1.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
                                     "TRACK 02 AUDIO\nINDEX 00 03:58:00\nFILE \"2.wav\" WAVE\nINDEX 01 00:00:00\n"
                                     "FILE \"3.wav\" WAVE\nTRACK 03 AUDIO\nINDEX 00 00:00:00\nINDEX 01 00:02:00\n");
  const struct {
    std::vector<std::string> args;
    const char* out;
  } cases[] = {
      {{"-f", single}, "2:58.00\n4:00.01\n99:59.74\n"},
      {{"-g", "prepend", "-f", single}, "2:58.00\n4:00.01\n99:59.74\n"},
      {{"-g", "append", "-f", single}, "0:01.00\n3:00.00\n4:00.01\n100:00.37\n"},
      {{"--gaps=append", "--no-htoa", "-f", single}, "3:00.00\n4:00.01\n100:00.37\n"},
      {{"-g", "split", "-f", single}, "0:01.00\n2:58.00\n3:00.00\n4:00.01\n99:59.74\n100:00.37\n"},
      {{"-g", "split", "--no-htoa", "-f", single}, "2:58.00\n3:00.00\n4:00.01\n99:59.74\n100:00.37\n"},
      {{"-f", multi}, "3:58.00\n"},
      {{"-g", "append", "-f", multi}, "0:02.00\n"},
      {{"-g", "split", "-f", multi}, "3:58.00\n0:02.00\n"},  // in two files, which is said
      // Seconds exact to the microsecond; samples at 44,100 Hz, or another
      // rate, rounded down where the rate is not a multiple of 75.
      {{"-F", "seconds", "-g", "append", "-f", single}, "1.000000\n180.000000\n240.013333\n6000.493333\n"},
      {{"--format", "samples", "-g", "append", "-f", single}, "44100\n7938000\n10584588\n264621756\n"},
      {{"-F", "samples", "--rate", "48000", "-f", single}, "8544000\n11520640\n287999360\n"},
      {{"-F", "samples", "--rate", "22050", "-g", "append", "-f", single}, "22050\n3969000\n5292294\n132310878\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> argv{tool};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const auto r = run(argv);
    EXPECT_EQ(r.out, c.out) << c.args[0] << " " << c.args[1];
    const bool two_files = std::string(c.out) == "3:58.00\n0:02.00\n";
    EXPECT_EQ(r.err, two_files ? "warning: these points lie in 2 files, each counted from its own start: \"1.wav\", "
                                 "\"3.wav\"; --file NAME prints one file's\n"
                               : "");
    EXPECT_EQ(r.status, 0);
  }
}

TEST(Splitmarks, SyntaxErrors) {
  const std::string sheet = fixtures + "/single.cue";
  // Each bad command line: the line that names the problem, then the
  // syntax error.
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"-v"}, "no sheet: -f names it"},
      {{"-f", sheet, "extra"}, "unexpected argument 'extra'"},
      {{"--", "-f", sheet}, "unexpected argument '-f'"},  // "--" ends the options
      {{"extra", "-f", sheet}, "unexpected argument 'extra'"},  // no permutation
      {{"-f", sheet, "-"}, "unexpected argument '-'"},  // a lone "-" is an operand
      {{"-g", "before", "-f", sheet}, "-g: unknown gap mode 'before' (prepend, append, split)"},
      {{"--gaps=Append", "-f", sheet}, "-g: unknown gap mode 'Append' (prepend, append, split)"},
      {{"-F", "hms", "-f", sheet}, "-F: unknown time format 'hms' (msf, seconds, samples, bytes)"},
      {{"--rate", "0", "-f", sheet}, "--rate: '0' is not a sample rate (1 to 100000000)"},
      {{"--rate", "44.1k", "-f", sheet}, "--rate: '44.1k' is not a sample rate (1 to 100000000)"},
      {{"-t", "wav", "-f", sheet}, "-t: unknown sheet format 'wav' (cue, toc)"},
      {{"-t", "flac", "-f", "-"}, "-t: unknown sheet format 'flac' (cue, toc)"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> argv{tool};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const auto r = run(argv);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, std::string("splitmarks: ") + c.says + "\n" + USAGE_ERROR) << c.args[0];
    EXPECT_EQ(r.status, 1);
  }
  // Options the parser rejects are reported in its words first.
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"-x", "-f", sheet}, {"-f"}, {"-f", sheet, "-t"},
                                             {"-o", "x", "-f", sheet}}) {
    std::vector<std::string> argv{tool};
    argv.insert(argv.end(), args.begin(), args.end());
    const auto r = run(argv);
    EXPECT_EQ(r.out, "");
    ASSERT_GT(r.err.size(), std::string(USAGE_ERROR).size());
    EXPECT_EQ(r.err.substr(r.err.size() - std::string(USAGE_ERROR).size()), USAGE_ERROR);
    EXPECT_EQ(r.err.rfind(SPLITMARKS ": ", 0), 0u) << r.err;
    EXPECT_EQ(r.status, 1);
  }
}

TEST(Splitmarks, SheetFileErrors) {
  e2e::TempDir dir;
  const std::string wav = dir.file("a.wav", "FILE x\n");
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"-f", "/nonexistent/a.cue"}, "error: unable to open file for reading: /nonexistent/a.cue: No such file or directory\n"},
      {{"-f", wav}, "error: ambiguous file (give -t cue or -t toc): " + wav + "\n"},
      {{"-f", "-"}, "error: ambiguous file (give -t cue or -t toc): -\n"},
      {{"-f", dir.path(), "-t", "cue"}, "error: unable to read file: " + dir.path() + ": Is a directory\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> argv{tool};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const auto r = run(argv);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, 1);
  }
}

TEST(Splitmarks, FullStandardOutputIsAnError) {
  e2e::Options full;
  full.stdout_path = "/dev/full";
  const auto r = run({tool, "-f", fixtures + "/single.cue"}, full);
  EXPECT_EQ(r.err, "error: unable to write to standard output: No space left on device\n");
  EXPECT_EQ(r.status, 1);
  // The usage text is a product too.
  const auto usage = run({tool}, full);
  EXPECT_EQ(usage.status, 1);
}

}  // namespace

namespace {

// The names in a warning are shown, never obeyed by a terminal.
TEST(Splitmarks, WarningsShowTheFilesNames) {
  e2e::TempDir dir;
  const std::string sheet = dir.file("h.cue", "FILE \"a\x1b[2J.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
                                              "TRACK 02 AUDIO\nINDEX 01 01:00:00\nFILE \"b\t\xc2\x9b.wav\" WAVE\n"
                                              "TRACK 03 AUDIO\nINDEX 01 00:30:00\n");
  const auto r = run({SPLITMARKS, "--ends", "-f", sheet});
  EXPECT_EQ(r.out, "0:00.00 1:00.00\n1:00.00\n0:30.00\n");
  EXPECT_EQ(r.err,
            "warning: these points lie in 2 files, each counted from its own start: \"a\\033[2J.wav\", "
            "\"b\\011\\x9b.wav\"; --file NAME prints one file's\n"
            "warning: the end of \"a\\033[2J.wav\" is not known: it is missing\n"
            "warning: the end of \"b\\011\\x9b.wav\" is not known: it is missing\n");
  EXPECT_EQ(r.status, 0);
}

TEST(Splitmarks, PointsThatGoBackAreSaidOnceAndPrinted) {
  // A podcast sheet whose times start again: shnsplit would fail on it.
  e2e::TempDir dir;
  const std::string sheet = dir.file("p.cue", "FILE \"a.mp3\" MP3\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
                                              "TRACK 02 AUDIO\nINDEX 01 10:00:00\nTRACK 03 AUDIO\nINDEX 01 05:00:00\n"
                                              "TRACK 04 AUDIO\nINDEX 01 02:00:00\n"
                                              "FILE \"b.mp3\" MP3\nTRACK 05 AUDIO\nINDEX 01 01:00:00\n");
  const auto r = run({SPLITMARKS, "-f", sheet});
  EXPECT_EQ(r.out, "10:00.00\n5:00.00\n2:00.00\n1:00.00\n");
  EXPECT_EQ(r.err,
            "warning: these points lie in 2 files, each counted from its own start: \"a.mp3\", \"b.mp3\"; --file NAME "
            "prints one file's\nwarning: track 3 begins before track 2\n");
  EXPECT_EQ(r.status, 0);
}

}  // namespace

namespace {

// A sheet of two files: a.wav of 2:00 holds tracks 1 and 2, CD1\b.wav
// (a Windows folder) tracks 3 and 4.
class SeveralFiles : public testing::Test {
 protected:
  void SetUp() override {
    sheet_ = dir_.file("two.cue",
                       "FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 00 00:58:00\n"
                       "INDEX 01 01:00:00\nFILE \"CD1\\b.wav\" WAVE\nTRACK 03 AUDIO\nINDEX 01 00:00:00\n"
                       "TRACK 04 AUDIO\nINDEX 01 03:00:00\n");
    test_support::write_wave(dir_.path("a.wav"), 2 * 4500 * 2352);
  }
  e2e::Result marks(std::vector<std::string> args) {
    args.insert(args.begin(), tool);
    args.push_back("-f");
    args.push_back(sheet_);
    return run(args);
  }
  e2e::TempDir dir_;
  std::string sheet_;
};

TEST_F(SeveralFiles, TheListSaysItsFilesAndFileTakesOne) {
  const char* const warning =
      "warning: these points lie in 2 files, each counted from its own start: \"a.wav\", \"CD1\\b.wav\"; --file NAME "
      "prints one file's\n";
  const struct {
    std::vector<std::string> args;
    const char* out;
    std::string err;
  } cases[] = {
      {{}, "0:58.00\n3:00.00\n", warning},
      {{"-g", "append"}, "1:00.00\n3:00.00\n", warning},
      {{"--file", "a.wav"}, "0:58.00\n", ""},
      {{"--file", "b.wav", "-F", "samples"}, "7938000\n", ""},  // by its base name
      {{"--file", "CD1\\b.wav"}, "3:00.00\n", ""},
      // Each piece's start and end; a file's last piece ends where the
      // file does, where it can be measured.
      {{"--ends", "--file", "a.wav", "-F", "seconds"}, "0.000000 58.000000\n58.000000 120.000000\n", ""},
      {{"--ends", "-g", "split", "--file", "a.wav"}, "0:00.00 0:58.00\n0:58.00 1:00.00\n1:00.00 2:00.00\n", ""},
      {{"--ends", "--file", "b.wav"}, "0:00.00 3:00.00\n3:00.00\n",
       "warning: the end of \"CD1\\b.wav\" is not known: it is missing\n"},
  };
  for (const auto& c : cases) {
    const auto r = marks(c.args);
    EXPECT_EQ(r.out, c.out) << testing::PrintToString(c.args);
    EXPECT_EQ(r.err, c.err) << testing::PrintToString(c.args);
    EXPECT_EQ(r.status, 0);
  }
  const auto none = marks({"--file", "c.wav"});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(none.err, "error: the sheet names no file c.wav: " + sheet_ + "\n");
  // A file shorter than its last piece gives that piece no end.
  test_support::write_wave(dir_.path("a.wav"), 30 * 75 * 2352);
  const auto short_file = marks({"--ends", "--file", "a.wav"});
  EXPECT_EQ(short_file.out, "0:00.00 0:58.00\n0:58.00\n");
  EXPECT_EQ(short_file.err, "warning: the end of \"a.wav\" is not known: the file ends before its last piece begins\n");
}

}  // namespace

namespace {

/// The sample count of an audio file, as soxi says it; -1 where it fails.
long long soxi_samples(const std::string& path) {
  const auto r = run({"/usr/bin/env", "soxi", "-s", path});
  return r.status == 0 && !r.out.empty() ? std::stoll(r.out) : -1;
}

/// The decoded samples of an audio file, as raw bytes (sox).
std::string raw_samples(const std::string& path) {
  return run({"/usr/bin/env", "sox", path, "-t", "raw", "-"}).out;
}

// The README's pipeline on images at rates other than the CD's: each
// track a tone of its own, made with sox to the sample; shnsplit cuts at
// -F bytes into pieces of each track's samples, its tone alone, where
// M:SS.FF (which shnsplit reads as CD frames) is said to cut wrong.
TEST(Splitmarks, BytesCutAnImageOfAnyRateWhereItsSheetSays) {
  for (const char* program : {"sox", "soxi", "shnsplit", "flac"}) {
    if (!e2e::have_program(program)) GTEST_SKIP() << program << " is not installed";
  }
  const struct {
    int rate, bits, channels;
    const char* image;  ///< a FLAC image holds its sheet; a WAVE one has image.cue
  } cases[] = {
      {48000, 16, 2, "d48.flac"}, {48000, 16, 2, "d48.wav"}, {96000, 16, 2, "d96.flac"},
      {22050, 16, 1, "d22.wav"},  {32000, 8, 2, "d32.wav"},  {44100, 16, 2, "d44.flac"},
  };
  // Each track's length in CD frames; track 2 has a gap (INDEX 00) a
  // second long, which -g append gives to track 1.
  const sheet::frames lengths[] = {1500, 1125, 381};
  const char* const tones[] = {"440", "660", "880"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.image);
    e2e::TempDir dir;
    const std::string image = dir.path(c.image);
    const bool flac = fs::path(image).extension() == ".flac";
    std::vector<std::string> join{"/usr/bin/env", "sox"};
    std::vector<long long> samples;
    for (int k = 0; k < 3; ++k) {
      samples.push_back(static_cast<long long>(lengths[k]) * c.rate / 75);
      const std::string tone = dir.path("tone" + std::to_string(k + 1) + ".wav");
      const auto made = run({"/usr/bin/env", "sox", "-r", std::to_string(c.rate), "-n", "-b", std::to_string(c.bits), "-c",
                             std::to_string(c.channels), tone, "synth", std::to_string(samples.back()) + "s", "sine",
                             tones[k], "vol", "0.5"});
      ASSERT_EQ(made.status, 0) << made.err;
      ASSERT_EQ(soxi_samples(tone), samples.back());
      join.push_back(tone);
    }
    join.push_back(image);
    ASSERT_EQ(run(join).status, 0);
    const std::string cue = "FILE \"" + std::string(c.image) +
                            "\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 00 00:19:00\n"
                            "INDEX 01 00:20:00\nTRACK 03 AUDIO\nINDEX 01 00:35:00\n";
    dir.file("image.cue", cue);
    std::string sheet = "image.cue";
    if (flac) {
      const auto put = run({SHEETFLIP, "-f", "image.cue", "-t", "flac", "-f", c.image}, e2e::in_dir(dir.path()));
      ASSERT_EQ(put.status, 0) << put.err;
      sheet = c.image;
    }
    // The points in bytes of the decoded audio: whole samples of every channel.
    const long long sample_bytes = c.bits / 8 * c.channels;
    const auto bytes = run({SPLITMARKS, "-g", "append", "-F", "bytes", "-f", sheet}, e2e::in_dir(dir.path()));
    EXPECT_EQ(bytes.out, std::to_string(samples[0] * sample_bytes) + "\n" +
                             std::to_string((samples[0] + samples[1]) * sample_bytes) + "\n");
    EXPECT_EQ(bytes.err, "");
    EXPECT_EQ(bytes.status, 0);
    // M:SS.FF is right at the CD's rate alone; elsewhere it says so.
    const auto msf = run({SPLITMARKS, "-g", "append", "-f", sheet}, e2e::in_dir(dir.path()));
    EXPECT_EQ(msf.out, "0:20.00\n0:35.00\n");
    EXPECT_EQ(msf.err, c.rate == 44100 ? std::string()
                                       : "warning: \"" + std::string(c.image) + "\" is " + std::to_string(c.rate) +
                                             " Hz audio: M:SS.FF counts CD frames of 44100 Hz audio, and a splitter "
                                             "cuts it in the wrong places; -F bytes gives its points at any rate\n");
    // shnsplit cuts where the points say: each piece is its track's tone.
    fs::create_directory(dir.path("pieces"));
    const auto split = run({"/bin/sh", "-c",
                            std::string(SPLITMARKS) + " -g append -F bytes -f " + sheet +
                                " | shnsplit -q -O always -d pieces -o wav " + c.image},
                           e2e::in_dir(dir.path()));
    ASSERT_EQ(split.status, 0) << split.err;
    for (int k = 0; k < 3; ++k) {
      const std::string piece = dir.path("pieces/split-track0" + std::to_string(k + 1) + ".wav");
      EXPECT_EQ(soxi_samples(piece), samples[k]) << "piece " << k + 1;
      EXPECT_TRUE(raw_samples(piece) == raw_samples(dir.path("tone" + std::to_string(k + 1) + ".wav")))
          << "piece " << k + 1 << " is not track " << k + 1 << "'s tone";
    }
    EXPECT_FALSE(fs::exists(dir.path("pieces/split-track04.wav")));
  }
}

// -F bytes needs the decoded form of every file a point lies in: where it
// cannot be measured, nothing is printed and the error says why.
TEST(Splitmarks, BytesOfAFileThatCannotBeMeasuredAreAnError) {
  e2e::TempDir dir;
  test_support::write_wave(dir.path("cd.wav"), 3000 * 2352);
  dir.file("noise.wav", "no RIFF header");
  std::ofstream(dir.path("data.bin")).flush();
  fs::resize_file(dir.path("data.bin"), 3000 * 2048);
  std::ofstream(dir.path("audio.bin")).flush();
  fs::resize_file(dir.path("audio.bin"), 3000 * 2352);
  const auto sheet_of = [&](const std::string& file, const char* type, const char* mode) {
    return dir.file("s.cue", "FILE \"" + file + "\" " + type + "\nTRACK 01 " + mode + "\nINDEX 01 00:00:00\nTRACK 02 " +
                                 mode + "\nINDEX 01 00:20:00\n");
  };
  const struct {
    const char* file;
    const char* type;
    const char* mode;
    const char* out;  ///< null for the error
    const char* why;
  } cases[] = {
      {"cd.wav", "WAVE", "AUDIO", "3528000\n", ""},
      // Raw audio is CD audio: 2352 bytes a frame.
      {"audio.bin", "BINARY", "AUDIO", "3528000\n", ""},
      {"gone.wav", "WAVE", "AUDIO", nullptr, "there is no such file"},
      {"noise.wav", "WAVE", "AUDIO", nullptr, "libsndfile reads no audio in it"},
      {"data.bin", "BINARY", "MODE1/2048", nullptr, "its sample format is not known"},
  };
  for (const auto& c : cases) {
    const std::string sheet = sheet_of(c.file, c.type, c.mode);
    const auto r = run({SPLITMARKS, "-F", "bytes", "-f", sheet});
    if (c.out != nullptr) {
      EXPECT_EQ(r.out, c.out) << c.file;
      EXPECT_EQ(r.err, "") << c.file;
      EXPECT_EQ(r.status, 0) << c.file;
      continue;
    }
    EXPECT_EQ(r.out, "") << c.file;
    EXPECT_EQ(r.err, "error: -F bytes: the audio of \"" + std::string(c.file) + "\" cannot be measured (" + c.why +
                         "): " + sheet + "\n");
    EXPECT_EQ(r.status, 1) << c.file;
    // M:SS.FF needs no measure: the points as ever, nothing said.
    const auto msf = run({SPLITMARKS, "-f", sheet});
    EXPECT_EQ(msf.out, "0:20.00\n") << c.file;
    EXPECT_EQ(msf.err, "") << c.file;
  }
}

}  // namespace
