#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "peers.hpp"
#include "run.hpp"
#include "wave.hpp"

namespace {

namespace fs = std::filesystem;
using e2e::run;

const std::string tool = SHEETFLIP;
const std::string fixtures = FIXTURES;
const std::string examples = EXAMPLES;
// Built from tool, which must stay above it: globals in one file are initialized in the order they
// are written.
const std::string USAGE_ERROR = tool + ": syntax error\nrun `" + tool + "' for usage\n";

// The arguments are taken by value, so the tool's path can be put in front as argv[0], the program
// that run executes.
e2e::Result flip(std::vector<std::string> args, const e2e::Options& options = {}) {
  args.insert(args.begin(), tool);
  return run(args, options);
}

TEST(Sheetflip, ConvertsBothWays) {
  e2e::TempDir dir;
  const std::string toc = dir.path() + "/album.toc";
  const std::string cue = dir.path() + "/album.cue";
  const auto to_toc = flip({"-f", examples + "/album.cue", "-f", toc});
  EXPECT_EQ(to_toc.out, "");
  EXPECT_EQ(to_toc.err, "");  // REM lines are kept as comments: no loss
  EXPECT_EQ(to_toc.status, 0);
  EXPECT_EQ(e2e::slurp(toc), e2e::slurp(fixtures + "/album.cue.toc"));

  // The last track's length ends its data where a CUE track cannot say,
  // unless the audio is there to show that its file ends there too.
  const auto to_cue = flip({"-f", examples + "/album.toc", "-f", cue});
  EXPECT_EQ(to_cue.err,
            "warning: track 4: the data of Songs for a Quiet Harbour.wav ends at 17:42:00 of it, which a CUE sheet "
            "cannot say: it runs to the end of the file, whose length is not known\n");
  EXPECT_EQ(to_cue.status, 0);
  EXPECT_EQ(e2e::slurp(cue), e2e::slurp(fixtures + "/album.toc.cue"));

  // Through standard input and output.
  const auto piped =
      flip({"-t", "cue", "-f", "-", "-t", "toc", "-f", "-"}, e2e::input(e2e::slurp(examples + "/album.cue")));
  EXPECT_EQ(piped.out, e2e::slurp(fixtures + "/album.cue.toc"));
  EXPECT_EQ(piped.status, 0);
}

TEST(Sheetflip, SidesOfTheOptions) {
  e2e::TempDir dir;
  const std::string a = fixtures + "/single.cue";
  const std::string b = dir.path() + "/b.toc";
  const std::string c = dir.path() + "/c.cue";
  // The last -f is the output; b.toc is not touched.
  EXPECT_EQ(flip({"-f", a, "-f", b, "-f", c}).status, 0);
  EXPECT_FALSE(fs::exists(b));
  // 26 characters reach just past the word TRACK: 20 for the FILE line, 1 for its newline and 5
  // for TRACK.
  EXPECT_EQ(e2e::slurp(c).substr(0, 26), "FILE \"disc.wav\" WAVE\nTRACK");

  // The second -t wins for the input: a TOC file read as a CUE sheet.
  const auto as_cue = flip({"-t", "toc", "-t", "cue", "-f", fixtures + "/disc.toc", "-f", "-", "-t", "cue"});
  EXPECT_EQ(as_cue.status, 0);
  // rfind with position 0 can match only at the very start, so this is a test for a prefix; later
  // warnings may follow it.
  EXPECT_EQ(as_cue.err.rfind("1: warning: unrecognized keyword: CD_DA\n", 0), 0u) << as_cue.err;

  // -t takes its word in any case.
  EXPECT_EQ(flip({"-f", a, "-t", "TOC", "-f", c}).status, 0);
  EXPECT_EQ(e2e::slurp(c).substr(0, 6), "CD_DA\n");

  // -f a.cue -t toc -f - writes a TOC file to stdout.
  const auto to_stdout = flip({"-f", a, "-ttoc", "-f-"});
  // Option values may be attached to their letter, "-ttoc" and "-f-", with the same meaning as
  // separate words.
  EXPECT_EQ(to_stdout.out.substr(0, 6), "CD_DA\n");
}

TEST(Sheetflip, UsageAndSyntaxErrors) {
  const auto usage = flip({});
  EXPECT_EQ(usage.out,
            "usage: sheetflip [-v] [-s] [--bom] [-e encoding] [--layout single|appended|prepended] [-t cue|toc] -f <infile> "
            "[-t cue|toc] -f <outfile>\n"
            "   or: sheetflip [-v] [-e encoding] [-W] [--for burn|play] [--json] -c [-t cue|toc] -f <file>\n"
            "   or: sheetflip [-v] [-s] [-e encoding] [-g prepend|append|split] [--no-htoa] [--title template] "
            "[--length time] [-t <format>] -f <infile> -t ffmetadata|mkvxml|ogm|podcast|audacity|timestamps -f "
            "<outfile>\n"
            "   or: sheetflip [-v] [-e encoding] [-t <format>] -f <infile> -t discid -f <outfile>\n"
            "   or: sheetflip [-v] [-s] [-e encoding] [-t <format>] -f <infile> -t flac|tag -f <file.flac>\n"
            "   or: sheetflip [-v] [-s] [--bom] [--title template] -m [-c] "
            "[-t cue|toc|ffmetadata|mkvxml|ogm|podcast|audacity|timestamps|discid] -f <outfile> <audiofile>...\n");
  EXPECT_EQ(usage.status, 0);

  e2e::TempDir dir;
  const std::string a = fixtures + "/single.cue";
  const std::string b = dir.path() + "/b.toc";
  // Each bad command line: the line that names the problem, then the
  // syntax error; nothing is read or written.
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"-v"}, "no input: -f names it"},
      {{"-f", a}, "no output: a second -f names it"},
      {{"-f", a, "-f", b, "extra"}, "unexpected argument 'extra'"},
      {{"-o", "x", "-f", a, "-f", b}, "-o: trackmove's option string has no part here"},
      {{"-f", a, "-o", "x", "-f", b}, "-o: trackmove's option string has no part here"},
      {{"-f", a, "--", "-f", b}, "unexpected argument '-f'"},
      {{"-c", "--for", "cd", "-f", a}, "--for: unknown purpose 'cd' (burn, play)"},
      {{"-c", "-f", a, "-f", b}, "-c: checks one sheet and writes none: one -f"},
      {{"-t", "CUE", "-f", a, "-t", "wav", "-f", b}, "-t: unknown sheet format 'wav' (cue, toc, ffmetadata, mkvxml, ogm, podcast, audacity, timestamps, discid, flac, tag)"},
  };
  for (const auto& c : cases) {
    const auto r = flip(c.args);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, std::string("sheetflip: ") + c.says + "\n" + USAGE_ERROR) << c.says;
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(fs::exists(b));
  }
  const auto bad = flip({"-f", a, "-q", "-f", b});
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find(USAGE_ERROR), std::string::npos);
  EXPECT_FALSE(fs::exists(b));
}

TEST(Sheetflip, SheetFileErrors) {
  e2e::TempDir dir;
  const std::string a = fixtures + "/single.cue";
  const auto dash = flip({"-f", "-", "-f", dir.path() + "/out.toc"});
  EXPECT_EQ(dash.err, "error: ambiguous file (give -t cue or -t toc): -\n");
  EXPECT_EQ(dash.status, 1);

  const std::string out = dir.path() + "/out";
  const auto no_suffix = flip({"-f", a, "-f", out});
  EXPECT_EQ(no_suffix.err, "error: ambiguous file: " + out + "\n");
  EXPECT_EQ(no_suffix.status, 1);
  EXPECT_FALSE(fs::exists(out));

  const auto missing = flip({"-f", dir.path() + "/none.toc", "-f", dir.path() + "/x.cue"});
  EXPECT_EQ(missing.err, "error: unable to open file for reading: " + dir.path() + "/none.toc: No such file or directory\n");
  EXPECT_EQ(missing.status, 1);

  const std::string nowhere = dir.path() + "/no/dir/x.cue";
  const auto no_dir = flip({"-f", a, "-f", nowhere});
  EXPECT_EQ(no_dir.err, "error: unable to open file for writing: " + nowhere + ": No such file or directory\n");
  EXPECT_EQ(no_dir.status, 1);
}

TEST(Sheetflip, FailedWritesAreErrors) {
  const std::string a = fixtures + "/single.cue";
  // /dev/full can be opened, but every write to it fails with ENOSPC. This reaches the error of
  // the write, not that of the open.
  const auto file = flip({"-f", a, "-t", "toc", "-f", "/dev/full"});
  EXPECT_EQ(file.err, "error: unable to write file: /dev/full: No space left on device\n");
  EXPECT_EQ(file.status, 1);
  e2e::Options full;
  // Here the tool writes to its standard output as usual, and run has connected that to /dev/full,
  // so the message names no file.
  full.stdout_path = "/dev/full";
  const auto out = flip({"-f", a, "-t", "toc", "-f", "-"}, full);
  EXPECT_EQ(out.err, "error: unable to write to standard output: No space left on device\n");
  EXPECT_EQ(out.status, 1);
}

TEST(Sheetflip, WarningsDoNotStopTheConversion) {
  const auto r = flip({"-f", fixtures + "/warnings.cue", "-t", "cue", "-f", "-"});
  // Both complaints carry the line number of the sheet, and the status below stays 0: the lines at
  // fault are dropped and the rest is converted.
  EXPECT_EQ(r.err, "1: not allowed in global section: POSTGAP\n6: format error: FLAGS\n");
  EXPECT_EQ(r.out,
            "FILE \"disc.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
            "\nTRACK 02 AUDIO\nINDEX 01 01:00:00\n");
  EXPECT_EQ(r.status, 0);
}

// A catalog line with more after the number: the conversion says it by
// its keyword, as it always has; the check says its line.
TEST(Sheetflip, TheCheckGivesACatalogLineItsNumber) {
  e2e::TempDir dir;
  const std::string sheet =
      dir.file("c.cue", "CATALOG 1234567890123 456\nFILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n");
  test_support::write_wave(dir.path("a.wav"), 4500 * 2352);
  const auto converted = flip({"-f", sheet, "-t", "cue", "-f", "-"});
  EXPECT_EQ(converted.err, "CATALOG: format error\n");
  EXPECT_EQ(converted.status, 0);
  e2e::Options here;
  here.cwd = dir.path();
  const auto checked = flip({"-c", "-f", "c.cue"}, here);
  EXPECT_EQ(checked.out, "c.cue:1: error: syntax: format error: CATALOG\n");
  EXPECT_EQ(checked.status, 1);
  const auto json = flip({"-c", "--json", "-f", "c.cue"}, here);
  EXPECT_EQ(json.out,
            "{\"file\":\"c.cue\",\"line\":1,\"severity\":\"error\",\"rule\":\"syntax\",\"message\":\"format "
            "error: CATALOG\"}\n");
}

TEST(Sheetflip, InputMayBeTheOutput) {
  e2e::TempDir dir;
  const std::string sheet = dir.file("a.cue", e2e::slurp(examples + "/album.cue"));
  // The input must be read in full before the output replaces it. The suffix gives CUE for
  // reading, and -t gives TOC for writing, so a.cue ends up holding a TOC file.
  EXPECT_EQ(flip({"-f", sheet, "-t", "toc", "-f", sheet}).status, 0);
  EXPECT_EQ(e2e::slurp(sheet), e2e::slurp(fixtures + "/album.cue.toc"));
}

// A write that fails half way leaves the old file as it was: a file-size
// limit, a full device, a directory that cannot be written.
TEST(Sheetflip, FailedWritesLeaveTheTargetIntact) {
  e2e::TempDir dir;
  const std::string original = e2e::slurp(examples + "/album.cue");
  const std::string sheet = dir.file("a.cue", original);
  // 1 block of 512 bytes: the sheet is longer.
  const auto limited = run({"/bin/sh", "-c", "ulimit -f 1; exec \"$0\" -f \"$1\" -t toc -f \"$1\"", tool, sheet});
  // The words after the script become $0 and $1, and exec puts the tool in the shell's place, so
  // this is the tool's own status. Going over the limit also raises SIGXFSZ, which by default
  // kills the process and would show as 128 plus the signal number; status 1 means that the tool
  // lived to report the error.
  EXPECT_EQ(limited.status, 1);
  EXPECT_NE(limited.err.find("error: unable to write file: " + sheet + ": File too large\n"), std::string::npos) << limited.err;
  EXPECT_EQ(e2e::slurp(sheet), original);
  // The sheet is the only entry left in the directory, so a failed write leaves no partial or
  // temporary file beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);

  const auto full = flip({"-f", sheet, "-f", "/dev/full", "-t", "cue"});
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.err, "error: unable to write file: /dev/full: No space left on device\n");

  if (geteuid() != 0) {  // root writes into any directory
    // Without write permission on the directory no entry can be created or renamed in it, though
    // the sheet itself can still be read.
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    const auto read_only = flip({"-f", sheet, "-f", sheet});
    // Permissions come back before the checks, since files in the directory can be removed only
    // while it is writable.
    fs::permissions(dir.path(), fs::perms::owner_all);
    EXPECT_EQ(read_only.status, 1);
    EXPECT_EQ(read_only.err, "error: unable to write file: " + sheet + ": Permission denied\n");
    EXPECT_EQ(e2e::slurp(sheet), original);
  }
}

TEST(Sheetflip, LossesAreSaidAndStrictRefuses) {
  e2e::TempDir dir;
  const std::string sheet = dir.file("b.toc",
                                     "CD_DA\nTRACK AUDIO\nFILE \"a.wav\" 0 01:00:00\nTRACK AUDIO\n"
                                     "FILE \"a.wav\" 01:00:00 01:00:00\nSILENCE 00:00:10\nFILE \"a.wav\" 02:00:00 01:00:00\n");
  test_support::write_wave(dir.path("a.wav"), 13500 * 2352);  // ending where the last track does
  const auto warned = flip({"-f", sheet, "-t", "cue", "-f", "-"});
  EXPECT_EQ(warned.status, 0);
  EXPECT_EQ(warned.err, "warning: track 2: silence inside the track is not written\n");
  EXPECT_NE(warned.out, "");
  const std::string out = dir.path() + "/b.cue";
  const auto strict = flip({"-s", "-f", sheet, "-f", out});
  EXPECT_EQ(strict.status, 1);
  EXPECT_EQ(strict.err, "error: track 2: silence inside the track is not written\n");
  EXPECT_FALSE(fs::exists(out));
  const auto strict_stdout = flip({"--strict", "-f", sheet, "-t", "cue", "-f", "-"});
  EXPECT_EQ(strict_stdout.out, "");
  EXPECT_EQ(strict_stdout.status, 1);
  // A conversion without loss is not refused.
  EXPECT_EQ(flip({"-s", "-f", fixtures + "/single.cue", "-t", "toc", "-f", "-"}).status, 0);
}

}  // namespace

namespace {

// A CUE sheet names a file: a TOC file whose tracks lie in none makes no
// CUE sheet, and nothing is written; one with a file somewhere does.
TEST(Sheetflip, ACueSheetNeedsAFile) {
  e2e::TempDir dir;
  const std::string refused = "error: a CUE sheet needs a file, and no track lies in one: ";
  const struct {
    const char* name;
    const char* sheet;
    bool written;
  } cases[] = {
      {"silence.toc", "CD_DA\nTRACK AUDIO\nSILENCE 00:10:00\n", false},
      {"zeros.toc", "CD_DA\nTRACK AUDIO\nZERO 00:10:00\nTRACK AUDIO\nPREGAP 00:02:00\nSILENCE 00:05:00\n", false},
      {"half.toc", "CD_DA\nTRACK AUDIO\nSILENCE 00:10:00\nTRACK AUDIO\nFILE \"a.wav\" 0 01:00:00\n", true},
      // A CUE sheet is written as it was read, FILE line or none.
      {"bare.cue", "TRACK 01 AUDIO\nINDEX 01 00:00:00\n", true},
  };
  for (const auto& c : cases) {
    const std::string sheet = dir.file(c.name, c.sheet);
    const std::string out = dir.path() + "/out.cue";
    fs::remove(out);
    for (const std::vector<std::string>& args : {std::vector<std::string>{"-f", sheet, "-f", out},
                                                 std::vector<std::string>{"-f", sheet, "-t", "cue", "-f", "-"}}) {
      const auto r = flip(args);
      if (c.written) {
        EXPECT_EQ(r.status, 0) << c.name << "\n" << r.err;
        EXPECT_EQ(r.err.find("error:"), std::string::npos) << c.name << "\n" << r.err;
      } else {
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_EQ(r.err, refused + sheet + "\n") << c.name;
        EXPECT_EQ(r.out, "") << c.name;
      }
    }
    EXPECT_EQ(fs::exists(out), c.written) << c.name;
  }
  // A TOC file is still written of such a sheet.
  const std::string sheet = dir.file("silence.toc", "CD_DA\nTRACK AUDIO\nSILENCE 00:10:00\n");
  const auto toc = flip({"-f", sheet, "-t", "toc", "-f", "-"});
  EXPECT_EQ(toc.status, 0);
  EXPECT_NE(toc.out.find("SILENCE"), std::string::npos);
}

// REM lines go into a TOC file as comments and come back out of it as
// they were, of the disc and of each track.
TEST(Sheetflip, RemLinesComeBackFromATocFileByteForByte) {
  const char* cases[] = {
      "REM DISCID 860B640B\nREM COMMENT \"ExactAudioCopy v0.99pb5\"\nREM DATE 2005\nTITLE \"T\"\n\n"
      "FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n",
      "REM DATE \"2008\"\n\nFILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nREM COMMENT \"a track's own\"\n"
      "INDEX 01 00:00:00\n\nTRACK 02 AUDIO\nREM DATE 1999\nREM X \"\"\nINDEX 01 01:00:00\n",
  };
  e2e::TempDir dir;
  test_support::write_wave(dir.path("a.wav"), 2352 * 9000);
  for (const char* sheet : cases) {
    dir.file("in.cue", sheet);
    const auto toc = flip({"-s", "-f", dir.path("in.cue"), "-f", dir.path("out.toc")});
    EXPECT_EQ(toc.status, 0) << toc.err;
    EXPECT_EQ(toc.err, "");
    const auto back = flip({"-s", "-f", dir.path("out.toc"), "-t", "cue", "-f", "-"});
    EXPECT_EQ(back.err, "");
    EXPECT_EQ(back.out, sheet) << e2e::slurp(dir.path("out.toc"));
    if (e2e::have_program("cdrdao")) {
      const auto judged = e2e::show_toc("out.toc", dir.path());
      EXPECT_EQ(judged.status, 0) << judged.err;
    }
  }
}

TEST(Sheetflip, StrictConvertsEveryEacSheetWithoutARealLoss) {
  // REM lines kept as TOC comments are no loss: -s takes a plain EAC rip,
  // as the README's burn recipe has it.
  const auto r = e2e::run({SHEETFLIP, "-s", "-f", EXAMPLES "/album.cue", "-t", "toc", "-f", "-"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out.find("// REM COMMENT"), std::string::npos);
}

}  // namespace

namespace {

TEST(Sheetflip, TextInEveryScriptSurvivesATocFile) {
  e2e::TempDir dir;
  // A hex escape takes in every hex digit that follows it, so a digit or a letter from a to f must
  // not be put directly after one of these bytes.
  const std::string title = "\xd0\x9f\xd0\xb5\xd1\x81\xd0\xbd\xd1\x8f \xe6\xad\x8c\xe5\xa3\xb0 Caf\xc3\xa9";
  const std::string sheet = dir.file("a.cue", "TITLE \"" + title + "\"\nFILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nTITLE \"" +
                                                  title + "\"\nINDEX 01 00:00:00\n");
  const auto toc = e2e::run({SHEETFLIP, "-f", sheet, "-f", dir.path("a.toc")});
  EXPECT_EQ(toc.status, 0);
  // The TOC file holds the UTF-8 bytes as escapes, which a disc cannot show.
  EXPECT_NE(toc.err.find("holds text that ISO-8859-1 cannot hold"), std::string::npos) << toc.err;
  const auto back = e2e::run({SHEETFLIP, "-f", dir.path("a.toc"), "-t", "cue", "-f", "-"});
  EXPECT_EQ(back.status, 0);
  // The title must come back byte for byte, both for the disc and for the track. The blank line
  // after the disc's title is added by the writer and was not in the sheet above.
  EXPECT_EQ(back.out, "TITLE \"" + title + "\"\n\nFILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nTITLE \"" + title +
                          "\"\nINDEX 01 00:00:00\n");
}

}  // namespace

namespace {

// A rip made on Windows names its files with backslashes for folders; on
// this system they are folders where only that finds the file.
TEST(Sheetflip, WindowsFoldersAreFoundWithSlashes) {
  e2e::TempDir dir;
  fs::create_directories(dir.path("CD1"));
  // One minute of CD audio: 60 seconds of 75 frames are 4500 frames, at 2352 bytes each.
  test_support::write_wave(dir.path("CD1/01 Intro.wav"), 4500 * 2352);
  // The doubled backslash is C++ spelling; the sheet itself holds a single one.
  const std::string sheet = dir.file("w.cue", "FILE \"CD1\\01 Intro.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n");
  const auto checked = flip({"-c", "-v", "-f", sheet});
  EXPECT_EQ(checked.status, 0) << checked.out;
  EXPECT_EQ(checked.out, "");
  // The note goes to stderr, and stdout stays empty because the check has no problem to list.
  EXPECT_EQ(checked.err, sheet + ": CD1\\01 Intro.wav is found as CD1/01 Intro.wav\n");
  const auto toc = flip({"-f", sheet, "-f", dir.path("w.toc")});
  EXPECT_EQ(toc.status, 0);
  EXPECT_EQ(toc.err, "");  // said only with -v
  EXPECT_NE(e2e::slurp(dir.path("w.toc")).find("FILE \"CD1/01 Intro.wav\" 00:00:00"), std::string::npos);
  // A CUE sheet keeps the name as the sheet gave it, for the programs of
  // the system it came from.
  EXPECT_NE(flip({"-f", sheet, "-t", "cue", "-f", "-"}).out.find("FILE \"CD1\\01 Intro.wav\" WAVE"), std::string::npos);
  // Where the name is not found either way, it stays, and the check says so.
  const std::string gone = dir.file("g.cue", "FILE \"CD2\\02.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n");
  // In a TOC string a backslash is written as the octal escape \134 (64 + 24 + 4 = 92, its ASCII
  // code), so CD2\02.wav becomes CD2\13402.wav, where the last two digits belong to the name.
  EXPECT_NE(flip({"-f", gone, "-t", "toc", "-f", "-"}).out.find("FILE \"CD2\\13402.wav\""), std::string::npos);
  // The check prints the name as the sheet has it, without the escape.
  EXPECT_NE(flip({"-c", "-f", gone}).out.find("file-missing: no file CD2\\02.wav beside the sheet"), std::string::npos);
}

// A sheet names its files as they were where it was made: on a Windows
// drive, in another folder, or before the audio was encoded again. Every
// tool takes the file of that base name, or of that stem with another audio
// suffix, beside the sheet, as it takes a sheet that names it directly; the
// check warns, and a TOC file names what was found, which cdrdao reads.
TEST(Sheetflip, FilesNamedElsewhereAreFoundBesideTheSheet) {
  const bool cdrdao = run({"/bin/sh", "-c", "command -v cdrdao"}).status == 0;
  const bool flac = run({"/bin/sh", "-c", "command -v flac"}).status == 0;
  const struct {
    const char* name;    // as the sheet gives it
    const char* beside;  // the file found
    const char* other;   // another file there, later in the order; "" for none
  } cases[] = {
      {"C:\\Users\\me\\Music\\disc image.wav", "disc image.wav", ""},
      {"/mnt/rips/disc image.wav", "disc image.wav", ""},
      {"album.wav", "album.flac", ""},
      {"E:\\Rips\\album.wav", "album.flac", ""},
      {"album.ape", "album.wav", "album.flac"},
      {"album", "album.flac", "album.mp3"},
  };
  const std::string points = "\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    INDEX 01 00:30:00\n";
  for (const auto& c : cases) {
    const std::string beside = c.beside, other = c.other;
    if (beside.ends_with(".flac") && !flac) GTEST_SKIP() << "flac is not installed (Debian's flac package)";
    e2e::TempDir dir;
    e2e::Options here;
    here.cwd = dir.path();
    // A minute of audio; the FLAC file is made of the same.
    test_support::write_wave(dir.path("audio.wav"), 4500 * 2352);
    for (const std::string& name : {beside, other}) {
      if (name.empty()) continue;
      if (name.ends_with(".flac")) {
        ASSERT_EQ(run({"/usr/bin/env", "flac", "-s", "-o", name, "audio.wav"}, here).status, 0) << name;
      } else {
        fs::copy_file(dir.path("audio.wav"), dir.path(name));
      }
    }
    fs::remove(dir.path("audio.wav"));
    dir.file("s.cue", std::string("FILE \"") + c.name + "\" WAVE" + points);
    dir.file("direct.cue", "FILE \"" + beside + "\" WAVE" + points);
    const auto checked = flip({"-c", "--for", "play", "-f", "s.cue"}, here);
    EXPECT_EQ(checked.status, 0) << c.name;
    EXPECT_EQ(checked.out, std::string("s.cue:1: warning: file-found-elsewhere: no file ") + c.name +
                               " beside the sheet; " + beside + " is taken\n");
    EXPECT_EQ(flip({"-c", "--for", "play", "-f", "direct.cue"}, here).out, "") << c.name;
    EXPECT_EQ(flip({"-c", "-v", "--for", "play", "-f", "s.cue"}, here).err,
              std::string("s.cue: ") + c.name + " is found as " + beside + "\n");
    for (const char* format : {"discid", "ffmetadata"}) {
      const auto ours = flip({"-f", "s.cue", "-t", format, "-f", "-"}, here);
      const auto direct = flip({"-f", "direct.cue", "-t", format, "-f", "-"}, here);
      EXPECT_EQ(direct.status, 0) << format << " " << direct.err;
      EXPECT_EQ(ours.status, 0) << c.name << " " << format << " " << ours.err;
      EXPECT_EQ(ours.out, direct.out) << c.name << " " << format;
      EXPECT_EQ(ours.err, "") << c.name << " " << format;
    }
    const auto ends = run({SPLITMARKS, "--ends", "-f", "s.cue"}, here);
    EXPECT_EQ(ends.out, "0:00.00 0:30.00\n0:30.00 1:00.00\n") << c.name << " " << ends.err;
    EXPECT_EQ(ends.status, 0) << c.name;
    // The TOC file names the file found, and says so only with -v.
    const auto direct_toc = flip({"-f", "direct.cue", "-f", "direct.toc"}, here);
    ASSERT_EQ(direct_toc.status, 0);
    const auto toc = flip({"-f", "s.cue", "-f", "s.toc"}, here);
    EXPECT_EQ(toc.status, 0) << c.name;
    EXPECT_EQ(toc.err, direct_toc.err) << c.name;  // a FLAC file must be decoded to be burnt
    EXPECT_EQ(flip({"-v", "-f", "s.cue", "-f", "v.toc"}, here).err,
              std::string("s.cue: ") + c.name + " is found as " + beside + "\n" + direct_toc.err);
    EXPECT_EQ(e2e::slurp(dir.path("s.toc")), e2e::slurp(dir.path("direct.toc"))) << c.name;
    EXPECT_NE(e2e::slurp(dir.path("s.toc")).find("FILE \"" + beside + "\" 00:00:00"), std::string::npos) << c.name;
    if (cdrdao && beside.ends_with(".wav")) {
      const auto shown = run({"/usr/bin/timeout", "10", "cdrdao", "show-toc", "s.toc"}, here);
      EXPECT_EQ(shown.status, 0) << c.name << " " << shown.err;
      EXPECT_NE(shown.out.find("TRACK  2"), std::string::npos) << shown.out;
    }
    // A CUE sheet keeps the name as the sheet gave it.
    EXPECT_NE(flip({"-f", "s.cue", "-t", "cue", "-f", "-"}, here).out.find(std::string("FILE \"") + c.name + "\""),
              std::string::npos);
  }
}

// Two names a sheet gives that are found as one file are one file to the
// conversion, as they are to the reader of what it writes: tracks that go
// back in it are points out of order, said, and refused under -s, where
// the sheet written read back as another disc.
TEST(Sheetflip, NamesFoundAsOneFileAreOneFile) {
  e2e::TempDir dir;
  e2e::Options here;
  here.cwd = dir.path();
  test_support::write_wave(dir.path("x.wav"), 4500 * 2352);
  // Half a minute of raw CD audio, taken whole by both tracks.
  dir.file("a.bin", std::string(2250 * 2352, '\0'));
  const struct {
    const char* sheet;
    const char* text;
    const char* to;
  } cases[] = {
      // A CUE sheet's other-suffix name found as the WAVE file it also names.
      {"s.cue", "FILE \"x.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nFILE \"x.flac\" WAVE\nTRACK 02 AUDIO\nINDEX 01 00:00:00\n",
       "toc"},
      // A TOC file's tracks may each take any stretch of any file; a CUE
      // sheet's reader finds "\a.bin" as a.bin.
      {"s.toc",
       "CD_DA\nTRACK AUDIO\nFILE \"a.bin\" 00:00:00 00:30:00\nTRACK AUDIO\nFILE \"\\\\a.bin\" 00:00:00 00:30:00\n", "cue"},
  };
  for (const auto& c : cases) {
    dir.file(c.sheet, c.text);
    const auto strict = flip({"-s", "-f", c.sheet, "-t", c.to, "-f", "-"}, here);
    EXPECT_EQ(strict.status, 1) << c.sheet << " " << strict.out;
    EXPECT_EQ(strict.out, "") << c.sheet;
    EXPECT_NE(strict.err.find("error: track 2 begins at 00:00:00, not after track 1 (00:00:00)"), std::string::npos)
        << c.sheet << " " << strict.err;
    const auto loose = flip({"-f", c.sheet, "-t", c.to, "-f", "-"}, here);
    EXPECT_EQ(loose.status, 0) << c.sheet;
    EXPECT_NE(loose.err.find("warning: track 2 begins at 00:00:00, not after track 1 (00:00:00)"), std::string::npos)
        << c.sheet << " " << loose.err;
  }
}

// Nothing but a regular file in the sheet's own folder is found for a name:
// not the root for "\", nor a system file for a Windows name that looks
// like one, nor a file above the folder, nor a directory.
TEST(Sheetflip, OnlyFilesInTheSheetsFolderAreFound) {
  const struct {
    const char* name;
    const char* toc_name;  // as the TOC file writes it
  } cases[] = {
      {"\\", "\\134"},
      {"\\etc\\hostname", "\\134etc\\134hostname"},
      {"\\tmp", "\\134tmp"},
      {"..\\up.wav", "..\\134up.wav"},
      {"folder.wav", "folder.wav"},
      {"sub\\", "sub\\134"},
  };
  for (const auto& c : cases) {
    e2e::TempDir dir;
    fs::create_directories(dir.path("sheet/folder.wav"));
    fs::create_directories(dir.path("sheet/sub"));
    test_support::write_wave(dir.path("up.wav"), 4500 * 2352);
    e2e::Options here;
    here.cwd = dir.path("sheet");
    dir.file("sheet/s.cue", std::string("FILE \"") + c.name + "\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
    const auto checked = flip({"-c", "-v", "--for", "play", "-f", "s.cue"}, here);
    EXPECT_EQ(checked.status, 1) << c.name;
    EXPECT_EQ(checked.out, std::string("s.cue:1: error: file-missing: no file ") + c.name + " beside the sheet\n");
    EXPECT_EQ(checked.err, "") << c.name;
    const auto toc = flip({"-v", "-f", "s.cue", "-t", "toc", "-f", "-"}, here);
    // Nothing is found by another name; a name not ending in .wav is WAVE
    // audio that a TOC file reads as raw, which is said.
    const std::string name = c.name;
    const bool wav = name.size() > 4 && name.substr(name.size() - 4) == ".wav";
    EXPECT_EQ(toc.err, wav ? "" : "warning: " + name + " holds WAVE audio, which a TOC file reads as raw samples in a file not named .wav\n")
        << c.name;
    EXPECT_NE(toc.out.find(std::string("FILE \"") + c.toc_name + "\" 00:00:00"), std::string::npos) << toc.out;
  }
}

// A sheet whose last track begins past the end of its audio: the check,
// the disc IDs, the chapters and splitmarks --ends measure the file alike,
// whether it is a WAVE file or raw samples (2352 bytes a frame), and all
// say the track is past the end.
TEST(Sheetflip, EveryToolFindsTheTrackPastTheEndOfItsFile) {
  const struct {
    const char* name;
    const char* type;
  } files[] = {{"disc.wav", "WAVE"}, {"disc.bin", "BINARY"}, {"disc.pcm", "MOTOROLA"}};
  for (const auto& f : files) {
    e2e::TempDir dir;
    const std::string name = f.name;
    if (name.ends_with(".wav")) {
      test_support::write_wave(dir.path(name), 750 * 2352);  // 10 s
    } else {
      dir.file(name, "");
      fs::resize_file(dir.path(name), 750 * 2352);
    }
    dir.file("s.cue", "FILE \"" + name + "\" " + f.type +
                          "\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    INDEX 01 00:20:00\n");
    e2e::Options here;
    here.cwd = dir.path();
    const auto check = flip({"-c", "-f", "s.cue"}, here);
    EXPECT_EQ(check.status, 1) << name;
    EXPECT_EQ(check.out, "s.cue:5: error: file-length: track 2: index 1 at 00:20:00 is past the end of " + name +
                             " (00:10:00)\n");
    const auto ids = flip({"-f", "s.cue", "-t", "discid", "-f", "-"}, here);
    EXPECT_EQ(ids.status, 1) << name;
    EXPECT_EQ(ids.out, "") << name;
    EXPECT_EQ(ids.err, "error: the audio ends before the last track begins: s.cue\n") << name;
    const auto chapters = flip({"-f", "s.cue", "-t", "ogm", "-f", "-"}, here);
    EXPECT_EQ(chapters.status, 1) << name;
    EXPECT_EQ(chapters.out, "") << name;
    EXPECT_EQ(chapters.err, "error: the recording ends at 0:00:10.00, before track 2 begins at 0:00:20.00: s.cue\n")
        << name;
    const auto ends = run({SPLITMARKS, "--ends", "-f", "s.cue"}, here);
    EXPECT_EQ(ends.status, 0) << name;
    EXPECT_EQ(ends.out, "0:00.00 0:20.00\n0:20.00\n") << name;
    EXPECT_EQ(ends.err, "warning: the end of \"" + name + "\" is not known: the file ends before its last piece begins\n");
  }
}

// Audio that is not there, or is no audio under an audio file's name: each
// tool that measures it says which, with the file's name.
TEST(Sheetflip, MissingAndUnreadableAudioAreSaidAsSuch) {
  const std::string unreadable = "cannot be read: libsndfile reads no audio in it";
  const struct {
    const char* content;  // none: no file
    std::string check, ids, chapters, ends;
  } cases[] = {
      {nullptr, "s.cue:1: error: file-missing: no file a.wav beside the sheet\n",
       "error: the length of \"a.wav\" is not known (it is missing): s.cue\n",
       "error: the end of the last chapter is not known: \"a.wav\" is missing, and no --length gives it: s.cue\n",
       "warning: the end of \"a.wav\" is not known: it is missing\n"},
      {"\x17\x9c random bytes, no RIFF header \x01\xfe", "s.cue:1: error: file-length: the file a.wav " + unreadable + "\n",
       "error: the length of \"a.wav\" is not known (it " + unreadable + "): s.cue\n",
       "error: the end of the last chapter is not known: \"a.wav\" " + unreadable + ", and no --length gives it: s.cue\n",
       "warning: the end of \"a.wav\" is not known: it " + unreadable + "\n"},
  };
  for (const auto& c : cases) {
    e2e::TempDir dir;
    if (c.content != nullptr) dir.file("a.wav", std::string(c.content) + std::string(4096, '\x5a'));
    dir.file("s.cue", "FILE \"a.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    INDEX 01 "
                      "00:20:00\n");
    e2e::Options here;
    here.cwd = dir.path();
    for (const char* purpose : {"burn", "play"}) {
      const auto check = flip({"-c", "--for", purpose, "-f", "s.cue"}, here);
      EXPECT_EQ(check.out, c.check) << purpose;
      EXPECT_EQ(check.status, 1);
    }
    const auto ids = flip({"-f", "s.cue", "-t", "discid", "-f", "-"}, here);
    EXPECT_EQ(ids.err, c.ids);
    EXPECT_EQ(ids.status, 1);
    const auto chapters = flip({"-f", "s.cue", "-t", "ffmetadata", "-f", "-"}, here);
    EXPECT_EQ(chapters.err, c.chapters);
    EXPECT_EQ(chapters.status, 1);
    const auto ends = run({SPLITMARKS, "--ends", "-f", "s.cue"}, here);
    EXPECT_EQ(ends.err, c.ends);
    EXPECT_EQ(ends.out, "0:00.00 0:20.00\n0:20.00\n");
  }
}

// A file named as MP3 audio that holds none: libsndfile's decoder, which
// measures it, says its own words of it on stderr, which are no message of
// the tools; each says only its own.
TEST(Sheetflip, MeasuringAudioSaysNothingOfTheDecoders) {
  e2e::TempDir dir;
  dir.file("a.mp3", std::string(200000, '\0'));  // past the 64 KiB the decoder searches
  dir.file("s.cue", "FILE \"a.mp3\" MP3\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 00:20:00\n");
  dir.file("s.toc", "CD_DA\nTRACK AUDIO\nFILE \"a.mp3\" 0 0:10:00\n");
  const std::string unreadable = "cannot be read: libsndfile reads no audio in it";
  const struct {
    std::vector<std::string> argv;
    std::string err;
  } cases[] = {
      {{SHEETFLIP, "-f", "s.toc", "-t", "cue", "-f", "-"},
       "warning: track 1: the data of a.mp3 ends at 00:10:00 of it, which a CUE sheet cannot say: it runs to the end of "
       "the file, whose length is not known\n"},
      {{SHEETFLIP, "-f", "s.cue", "-t", "discid", "-f", "-"},
       "error: the length of \"a.mp3\" is not known (it " + unreadable + "): s.cue\n"},
      {{SHEETFLIP, "-c", "-f", "s.cue"}, ""},
      {{SPLITMARKS, "--ends", "-f", "s.cue"}, "warning: the end of \"a.mp3\" is not known: it " + unreadable + "\n"},
  };
  e2e::Options here;
  here.cwd = dir.path();
  for (const auto& c : cases) {
    const auto r = run(c.argv, here);
    EXPECT_EQ(r.err, c.err) << c.argv[1] << " " << c.argv[2];
    EXPECT_EQ(r.out.find("libmpg123"), std::string::npos) << r.out;
  }
}

}  // namespace

namespace {

// An audiobook of 130 chapters: every tool keeps all of them but a TOC
// file, which holds a disc's 99, and the burn check says so.
TEST(Sheetflip, LongRecordingsKeepEveryTrack) {
  e2e::TempDir dir;
  std::string text = "FILE \"book.wav\" WAVE\n", points;
  // Chapters start one minute apart, so track t starts at minute t - 1 and track 130 at 129:00:00.
  // The first track gives no split point, which leaves 129 lines in points.
  for (int t = 1; t <= 130; ++t) {
    text += "TRACK " + std::string(t < 10 ? "0" : "") + std::to_string(t) + " AUDIO\nTITLE \"Chapter " +
            std::to_string(t) + "\"\nINDEX 01 " + std::to_string(t - 1) + ":00:00\n";
    if (t > 1) points += std::to_string(t - 1) + ":00.00\n";
  }
  const std::string sheet = dir.file("book.cue", text);
  EXPECT_EQ(run({SPLITMARKS, "-f", sheet}).out, points);
  const auto cue = flip({"-f", sheet, "-t", "cue", "-f", "-"});
  EXPECT_EQ(cue.status, 0);
  EXPECT_EQ(cue.err, "");
  EXPECT_NE(cue.out.find("\nTRACK 130 AUDIO\nTITLE \"Chapter 130\"\nINDEX 01 129:00:00\n"), std::string::npos);
  const auto toc = flip({"-f", sheet, "-t", "toc", "-f", "-"});
  EXPECT_EQ(toc.status, 0);
  EXPECT_EQ(toc.err, "warning: tracks 100 to 130 are not written: a disc holds 99\n");
  // The TOC text is fed back in to count its tracks. Cutting points at track 100's start,
  // 99:00.00, leaves 1:00.00 to 98:00.00.
  EXPECT_EQ(run({SPLITMARKS, "-t", "toc", "-f", "-"}, e2e::input(toc.out)).out,
            points.substr(0, points.find("99:00.00\n")));  // tracks 2 to 99
  // The dropped tracks count as a loss, so -s refuses what was only a warning above.
  EXPECT_EQ(flip({"-s", "-f", sheet, "-t", "toc", "-f", "-"}).status, 1);
  const auto burn = flip({"-c", "-f", sheet});
  EXPECT_NE(burn.out.find("book.cue:299: error: track-count: the sheet has 130 tracks; a disc holds 99\n"),
            std::string::npos)
      << burn.out;
  // The limit belongs to discs, so a check for playing does not mention it.
  EXPECT_EQ(flip({"-c", "--for", "play", "-f", sheet}).out.find("track-count"), std::string::npos);
  // trackmove's %n grows to three digits.
  std::vector<std::string> args = {TRACKMOVE, "-o", "test,template=%n%.%F", "-f", sheet};
  // One empty file for each track, given in track order, since c130.wav is expected to take the
  // number 130.
  for (int t = 1; t <= 130; ++t) args.push_back(dir.file("c" + std::to_string(t) + ".wav", ""));
  const auto names = run(args);
  EXPECT_EQ(names.status, 0) << names.err;
  EXPECT_NE(names.out.find("/c130.wav -> " + dir.path() + "/130.wav\n"), std::string::npos);
}

TEST(Sheetflip, DiscIdsOfADiscLongerThanACdAreAnError) {
  // A 3 GiB raw file (sparse) is some 304 minutes of audio: libdiscid
  // gives it no MusicBrainz ID, and no line is written.
  e2e::TempDir dir;
  const std::string sheet = dir.file("disc.cue", "FILE \"disc.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n");
  fs::resize_file(dir.file("disc.bin", ""), std::uintmax_t{3} << 30);
  const auto ids = flip({"-f", sheet, "-t", "discid", "-f", "-"});
  EXPECT_EQ(ids.status, 1);
  EXPECT_EQ(ids.out, "");
  EXPECT_EQ(ids.err, "error: no MusicBrainz disc ID: libdiscid refuses the TOC (Disc too long): " + sheet + "\n");
  // A file of the sheet is not overwritten.
  const std::string out = dir.file("ids.txt", "old\n");
  EXPECT_EQ(flip({"-f", sheet, "-t", "discid", "-f", out}).status, 1);
  EXPECT_EQ(e2e::slurp(out), "old\n");
}

// What a disc holds, as the check's status says it: past 80 minutes a
// warning (status 1 with -W), past 99:59:74 an error; a player takes any.
TEST(Sheetflip, TheBurnCheckWeighsTheDiscsLength) {
  e2e::TempDir dir;
  const struct {
    std::vector<int> minutes;  ///< a file a track, each this long
    int status, strict;        ///< of -c, and of -c -W
    const char* finding;
  } cases[] = {
      {{30}, 0, 0, ""},
      {{40, 40}, 0, 0, ""},
      {{85}, 0, 1, "s.cue:2: warning: capacity: the disc runs 85:00:00, "},
      {{50, 30, 1}, 0, 1, "s.cue:8: warning: capacity: the disc runs 81:00:00, "},
      {{50, 50}, 1, 1, "s.cue:5: error: capacity: the disc runs 100:00:00, "},
      {{400, 400, 200}, 1, 1, "s.cue:2: error: capacity: the disc runs 1000:00:00, "},
  };
  for (const auto& c : cases) {
    std::string sheet;
    for (std::size_t k = 0; k < c.minutes.size(); ++k) {
      const std::string name = std::to_string(k + 1) + ".wav";
      test_support::write_wave(dir.path(name), static_cast<std::uint32_t>(c.minutes[k] * 4500 * 2352u));
      sheet += "FILE \"" + name + "\" WAVE\nTRACK 0" + std::to_string(k + 1) + " AUDIO\nINDEX 01 00:00:00\n";
    }
    dir.file("s.cue", sheet);
    e2e::Options here;
    here.cwd = dir.path();
    const auto burn = flip({"-c", "-f", "s.cue"}, here);
    EXPECT_EQ(burn.status, c.status) << sheet << burn.out;
    // The finding up to what it is past.
    const auto past = burn.out.find(", past ");
    EXPECT_EQ(burn.out.substr(0, past == std::string::npos ? 0 : past + 2), c.finding) << burn.out;
    EXPECT_EQ(flip({"-c", "-W", "-f", "s.cue"}, here).status, c.strict) << sheet;
    const auto play = flip({"-c", "--for", "play", "-f", "s.cue"}, here);
    EXPECT_EQ(play.out, "") << sheet;
    EXPECT_EQ(play.status, 0) << sheet;
  }
}

}  // namespace
