// Crafted sheets that try to change a sheet's meaning through our output or
// to reach the terminal: each attack through every tool and both writers.
#include <gtest/gtest.h>

#include "run.hpp"
#include "sheet/disc.hpp"

namespace {

using e2e::run;

/// Whether the text holds a byte that a terminal obeys: a C0 control other
/// than the line feed, DEL, or a C1 control in UTF-8.
bool has_control(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if ((c < 0x20 && c != '\n') || c == 0x7F) return true;
    if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0) return true;
  }
  return false;
}

struct Attack {
  const char* what;
  const char* name;  ///< the sheet's file name
  std::string text;
  /// The split points the sheet has, which no conversion may change.
  std::string points;
};

/// As many tracks as a reader keeps, a minute apart, then one more whose
/// lines try to reach the last.
std::string hundred_tracks(std::string& points) {
  std::string text = "FILE \"d.wav\" WAVE\n";
  for (int t = 1; t <= sheet::READ_TRACKS; ++t) {
    char line[64];
    std::snprintf(line, sizeof line, "TRACK %02d AUDIO\nTITLE \"T%d\"\nINDEX 01 %02d:00:00\n", t, t, t - 1);
    text += line;
    if (t > 1) points += std::to_string(t - 1) + ":00.00\n";
  }
  return text + "TRACK 1000 AUDIO\nTITLE \"evil\"\nINDEX 01 999:00:00\nINDEX 02 999:30:00\n";
}

std::string hundred_points;

/// The first `n` lines of the text, or all of it.
std::string first_lines(const std::string& text, int n) {
  std::size_t end = 0;
  for (int k = 0; k < n; ++k) {
    end = text.find('\n', end);
    if (end == std::string::npos) return text;
    ++end;
  }
  return text.substr(0, end);
}

const Attack ATTACKS[] = {
    {"line ends escaped in a TOC title", "inject.toc",
     "CD_DA\nTRACK AUDIO\nTITLE \"a\\012INDEX 01 09:00:00\\012REM x\"\nFILE \"d.wav\" 0 1:00:00\n"
     "TRACK AUDIO\nFILE \"d.wav\" 1:00:00 1:00:00\n",
     "1:00.00\n"},
    {"a NUL, CR and DEL escaped in TOC strings", "nul.toc",
     "CD_DA\nTRACK AUDIO\nTITLE \"x\\000hidden\"\nPERFORMER \"\\015\\177\"\nFILE \"d\\000.wav\" 0 1:00:00\n"
     "TRACK AUDIO\nFILE \"d\\000.wav\" 1:00:00 1:00:00\n",
     "1:00.00\n"},
    {"terminal escapes in a CUE sheet", "esc.cue",
     "hello\x1b]0;PWNED\x07\x1b[2J\nFILE \"d\x1b[2J.wav\" WAVE\nTRACK 01 AUDIO\nTITLE \"t\x1b]0;PWNED\x07\xc2\x9b\"\n"
     "INDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 01:00:00\nBOGUS\x1b[31m x\n",
     "1:00.00\n"},
    {"a track past the last a reader keeps", "hundred.cue", hundred_tracks(hundred_points), hundred_points},
};

TEST(Trust, NoSheetChangesItsMeaningThroughOurOutput) {
  for (const Attack& a : ATTACKS) {
    e2e::TempDir dir;
    const std::string sheet = dir.file(a.name, a.text);
    const auto marks = run({SPLITMARKS, "-f", sheet});
    EXPECT_EQ(marks.out, a.points) << a.what;
    EXPECT_FALSE(has_control(marks.err)) << a.what << ": " << marks.err;
    for (const char* format : {"cue", "toc"}) {
      // Written in either format and read back, the sheet has its points.
      const auto written = run({SHEETFLIP, "-f", sheet, "-t", format, "-f", "-"});
      EXPECT_EQ(written.status, 0) << a.what;
      EXPECT_FALSE(has_control(written.err)) << a.what << ": " << written.err;
      const auto again = run({SPLITMARKS, "-t", format, "-f", "-"}, e2e::input(written.out));
      // A TOC file holds a disc's 99 tracks: the points of tracks 2 to 99.
      const std::string points = std::string(format) == "toc" ? first_lines(a.points, sheet::MAX_TRACKS - 1) : a.points;
      EXPECT_EQ(again.out, points) << a.what << " as " << format;
      EXPECT_EQ(written.out.find('\0'), std::string::npos) << a.what;
      EXPECT_EQ(written.out.find('\r'), std::string::npos) << a.what;
      EXPECT_EQ(written.out.find("evil"), std::string::npos) << a.what;
      // A CUE sheet cannot hold the control characters: a loss, so -s
      // refuses. A TOC file escapes them and keeps the text.
      const auto strict = run({SHEETFLIP, "-s", "-f", sheet, "-t", format, "-f", "-"});
      if (std::string(format) == "cue" && std::string(a.name) != "hundred.cue") {
        EXPECT_EQ(strict.status, 1) << a.what;
        EXPECT_NE(written.err.find("holds a control character, written as a blank"), std::string::npos) << a.what;
      }
    }
    // The checker and trackmove's preview show what came from the sheet.
    for (const bool json : {false, true}) {
      std::vector<std::string> args = {SHEETFLIP, "-c", "-f", sheet};
      if (json) args.insert(args.begin() + 1, "--json");
      const auto check = run(args);
      EXPECT_FALSE(has_control(check.out)) << a.what << ": " << check.out;
      EXPECT_FALSE(has_control(check.err)) << a.what << ": " << check.err;
    }
    const auto preview = run({TRACKMOVE, "-o", "test,template=%t%.%F", "-f", sheet, "1.wav", "2.wav"});
    EXPECT_FALSE(has_control(preview.out)) << a.what << ": " << preview.out;
    EXPECT_FALSE(has_control(preview.err)) << a.what << ": " << preview.err;
  }
}

TEST(Trust, TocStringsKeepEveryByteAsEscapes) {
  e2e::TempDir dir;
  const std::string sheet = dir.file("inject.toc", ATTACKS[0].text);
  const auto toc = run({SHEETFLIP, "-s", "-f", sheet, "-t", "toc", "-f", "-"});
  EXPECT_EQ(toc.status, 0) << toc.err;
  EXPECT_NE(toc.out.find("TITLE \"a\\012INDEX 01 09:00:00\\012REM x\""), std::string::npos) << toc.out;
}

}  // namespace

#include "peers.hpp"

namespace {

TEST(Trust, AnAudioFileOfUnknownLengthIsNotMeasured) {
  // A FLAC file encoded to a pipe does not know its length (its STREAMINFO
  // says 0 samples), and libsndfile then gives the largest count there is.
  e2e::TempDir dir;
  e2e::make_flac(dir.path("a.flac"), 0);
  const std::string sheet = dir.file("a.cue", "FILE \"a.flac\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
                                              "TRACK 02 AUDIO\nINDEX 01 70:00:00\n");
  const auto check = run({SHEETFLIP, "-c", "--for", "play", "-f", sheet});
  EXPECT_EQ(check.out.find("file-length"), std::string::npos) << check.out;
  EXPECT_EQ(check.err, "");
  EXPECT_EQ(check.status, 0) << check.out;
}

}  // namespace

namespace {

TEST(Trust, ControlCharactersNeverEnterAFileName) {
  e2e::TempDir dir;
  const std::string sheet = dir.file("a.toc", "CD_DA\nTRACK AUDIO\nPERFORMER \"x\"\nTITLE \"Intro\\012Outro\\000hidden\"\n"
                                              "FILE \"d.wav\" 0 1:00:00\n");
  dir.file("1.wav", "data");
  const auto r = run({TRACKMOVE, "-o", "template=%a-%t%.%F", "-f", sheet, dir.path("1.wav")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(e2e::slurp(dir.path("x-Intro Outro hidden.wav")), "data");
}

}  // namespace

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace {

const char* const SMALL_CUE = "FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n";

TEST(Trust, OutputThatIsNoFileOfItsOwnIsWrittenWhereItStands) {
  // Standard output by another name, appended to by the shell: what the
  // file held stays, and the sheet follows it.
  for (const std::string name : {"/dev/stdout", "/proc/self/fd/1", "/dev/fd/1"}) {
    e2e::TempDir dir;
    const std::string sheet = dir.file("a.cue", SMALL_CUE);
    const std::string all = dir.file("all.toc", "// kept\n");
    const auto r = run({"/bin/sh", "-c", std::string("\"$0\" -f \"$1\" -t toc -f ") + name + " >> \"$2\"", SHEETFLIP,
                        sheet, all});
    EXPECT_EQ(r.status, 0) << name << ": " << r.err;
    const std::string text = e2e::slurp(all);
    EXPECT_EQ(text.rfind("// kept\nCD_DA\n", 0), 0u) << name << ":\n" << text;
  }
}

TEST(Trust, TheReplaceKeepsOwnerLinksAndLongNames) {
  e2e::TempDir dir;
  const std::string sheet = dir.file("a.cue", SMALL_CUE);
  // A dangling link: the file it names is made, and the link stays.
  std::filesystem::create_symlink("made.toc", dir.path("link.toc"));
  const auto link = run({SHEETFLIP, "-f", sheet, "-f", dir.path("link.toc")});
  EXPECT_EQ(link.status, 0) << link.err;
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path("link.toc")));
  EXPECT_EQ(e2e::slurp(dir.path("made.toc")).rfind("CD_DA\n", 0), 0u);
  // A name of 250 bytes: the temporary name beside it is short.
  const std::string long_name = std::string(246, 'n') + ".toc";
  dir.file(long_name, "old");
  const auto named = run({SHEETFLIP, "-f", sheet, "-f", dir.path(long_name)});
  EXPECT_EQ(named.status, 0) << named.err;
  EXPECT_EQ(e2e::slurp(dir.path(long_name)).rfind("CD_DA\n", 0), 0u);
  // Another user's file, replaced by root, stays that user's.
  if (::geteuid() != 0) {
    GTEST_SKIP() << "the owner test needs root";
  }
  const std::string theirs = dir.file("theirs.toc", "old");
  ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
  const auto r = run({SHEETFLIP, "-f", sheet, "-f", theirs});
  EXPECT_EQ(r.status, 0) << r.err;
  struct stat st;
  ASSERT_EQ(::stat(theirs.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
  EXPECT_EQ(e2e::slurp(theirs).rfind("CD_DA\n", 0), 0u);
}

}  // namespace

#include <sys/mount.h>

#include <cerrno>
#include <cstring>

namespace {

const char* const TWO_TRACKS = "FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nTITLE \"One\"\nINDEX 01 00:00:00\n"
                               "TRACK 02 AUDIO\nTITLE \"Two\"\nINDEX 01 01:00:00\n";

bool have(const char* program) { return run({"/bin/sh", "-c", std::string("command -v ") + program}).status == 0; }

TEST(Trust, TrackmoveRefusesADirectoryItCannotWriteIntoRenamingNothing) {
  if (::geteuid() != 0 || !have("setpriv")) GTEST_SKIP() << "needs root and setpriv to run as another user";
  const std::vector<std::string> as_nobody = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  std::vector<std::string> usage = as_nobody;
  usage.push_back(TRACKMOVE);
  if (run(usage).status != 0) GTEST_SKIP() << "the built trackmove is out of an unprivileged user's reach here";
  e2e::TempDir dir;
  const std::string sheet = dir.file("a.cue", TWO_TRACKS);
  dir.file("1.wav", "one");
  dir.file("2.wav", "two");
  std::filesystem::create_directory(dir.path("ro"));
  for (const std::string name : {"", "a.cue", "1.wav", "2.wav", "ro"}) {
    ASSERT_EQ(::chown(dir.path(name).c_str(), 65534, 65534), 0);
  }
  ::chmod(dir.path().c_str(), 0755);
  ::chmod(dir.path("ro").c_str(), 0555);
  std::vector<std::string> args = as_nobody;
  args.insert(args.end(), {TRACKMOVE, "-o", "template=ro/%t%.%F", "-f", sheet, dir.path("1.wav"), dir.path("2.wav")});
  const auto r = run(args);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot write into " + dir.path("ro") + ": Permission denied"), std::string::npos) << r.err;
  EXPECT_EQ(e2e::slurp(dir.path("1.wav")), "one");
  EXPECT_EQ(e2e::slurp(dir.path("2.wav")), "two");
}

TEST(Trust, TrackmoveRefusesAnotherFileSystemRenamingNothing) {
  e2e::TempDir dir;
  const std::string sheet = dir.file("a.cue", TWO_TRACKS);
  dir.file("1.wav", "one");
  dir.file("2.wav", "two");
  std::filesystem::create_directory(dir.path("other"));
  if (::mount("none", dir.path("other").c_str(), "tmpfs", 0, nullptr) != 0) {
    GTEST_SKIP() << "no tmpfs could be mounted here: " << std::strerror(errno);
  }
  const auto r = run({TRACKMOVE, "-o", "template=other/%t%.%F", "-f", sheet, dir.path("1.wav"), dir.path("2.wav")});
  ::umount(dir.path("other").c_str());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(dir.path("other") + " is on another file system"), std::string::npos) << r.err;
  EXPECT_EQ(e2e::slurp(dir.path("1.wav")), "one");
  EXPECT_EQ(e2e::slurp(dir.path("2.wav")), "two");
}

TEST(Trust, TrackmoveRefusesTheSameFileTwiceAndADirectory) {
  e2e::TempDir dir;
  const std::string sheet = dir.file("a.cue", TWO_TRACKS);
  dir.file("1.wav", "one");
  std::filesystem::create_directory(dir.path("d.wav"));
  const auto twice = run({TRACKMOVE, "-f", sheet, dir.path("1.wav"), dir.path("./1.wav")});
  EXPECT_EQ(twice.status, 1);
  EXPECT_NE(twice.err.find("the same file as track 1's"), std::string::npos) << twice.err;
  const auto directory = run({TRACKMOVE, "-o", "template=%t%.%F", "-f", sheet, dir.path("1.wav"), dir.path("d.wav")});
  EXPECT_EQ(directory.status, 1);
  EXPECT_NE(directory.err.find("not a regular file"), std::string::npos) << directory.err;
  EXPECT_EQ(e2e::slurp(dir.path("1.wav")), "one");
  EXPECT_TRUE(std::filesystem::is_directory(dir.path("d.wav")));
}

}  // namespace

#include "peers.hpp"

namespace {

// A file the user may not write is refused, as cp refuses it, in a
// directory the user may write in: a sheet, a FLAC file, a tagged file
// through the helper; root replaces each.
TEST(Trust, AFileTheUserMayNotWriteIsRefused) {
  if (::geteuid() != 0 || !have("setpriv")) GTEST_SKIP() << "needs root and setpriv to run as another user";
  if (!have("sox") || !have("wavpack") || !have("flac")) GTEST_SKIP() << "sox, flac and wavpack make the audio";
  const std::vector<std::string> as_nobody = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  std::vector<std::string> usage = as_nobody;
  usage.push_back(SHEETFLIP);
  if (run(usage).status != 0) GTEST_SKIP() << "the built sheetflip is out of an unprivileged user's reach here";
  e2e::TempDir dir;
  ASSERT_EQ(::chown(dir.path().c_str(), 65534, 65534), 0);
  ::chmod(dir.path().c_str(), 0755);
  ASSERT_EQ(run({"/usr/bin/env", "sox", "-n", "-r", "44100", "-c", "2", "-b", "16", dir.path("a.wav"), "synth", "3",
                 "sine", "440"}).status, 0);
  ASSERT_EQ(run({"/usr/bin/env", "flac", "-s", "-o", dir.path("a.flac"), dir.path("a.wav")}).status, 0);
  ASSERT_EQ(run({"/usr/bin/env", "wavpack", "-q", "-y", dir.path("a.wav"), "-o", dir.path("a.wv")}).status, 0);
  auto sheet_of = [&](const std::string& audio) {
    return dir.file(audio + ".cue", "FILE \"" + audio + "\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                                    "  TRACK 02 AUDIO\n    INDEX 01 00:01:00\n");
  };
  struct Case {
    const char* what;
    std::string target;
    std::vector<std::string> args;
    std::string says;  // the first line on stderr, after "error: "
  };
  const std::string toc = dir.file("other.toc", "old");
  const Case cases[] = {
      {"a sheet", toc, {"-f", sheet_of("a.wav"), "-f", toc}, "unable to write file: " + toc + ": Permission denied"},
      {"a FLAC file", dir.path("a.flac"), {"-f", sheet_of("a.flac"), "-t", "flac", "-f", dir.path("a.flac")}, ""},
      {"a WavPack file's tag", dir.path("a.wv"), {"-f", sheet_of("a.wv"), "-t", "tag", "-f", dir.path("a.wv")},
       ""},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(::chown(c.target.c_str(), 0, 0), 0);
    ASSERT_EQ(::chmod(c.target.c_str(), 0444), 0);
    const std::string before = e2e::slurp(c.target);
    std::vector<std::string> args = as_nobody;
    args.push_back(SHEETFLIP);
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto refused = run(args);
    EXPECT_EQ(refused.status, 1) << c.what;
    if (!c.says.empty()) {
      EXPECT_EQ(refused.err, "error: " + c.says + "\n") << c.what;
    }
    // The reason and the file, in whichever words the writer has.
    EXPECT_NE(refused.err.find("Permission denied"), std::string::npos) << c.what << ": " << refused.err;
    EXPECT_NE(refused.err.find(c.target), std::string::npos) << c.what << ": " << refused.err;
    EXPECT_TRUE(e2e::slurp(c.target) == before) << c.what;
    struct stat st;
    ASSERT_EQ(::stat(c.target.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u) << c.what;
    EXPECT_EQ(st.st_mode & 07777, 0444u) << c.what;
    // Root may write anything: the file is replaced, still read-only.
    std::vector<std::string> as_root = {SHEETFLIP};
    as_root.insert(as_root.end(), c.args.begin(), c.args.end());
    const auto replaced = run(as_root);
    EXPECT_EQ(replaced.status, 0) << c.what << ": " << replaced.err;
    EXPECT_FALSE(e2e::slurp(c.target) == before) << c.what;
    ASSERT_EQ(::stat(c.target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u) << c.what;
  }
  EXPECT_EQ(run({"/usr/bin/env", "flac", "-t", "-s", dir.path("a.flac")}).status, 0);
  // Nothing else is left in the directory.
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.insert(e.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"a.wav", "a.wav.cue", "a.flac", "a.flac.cue", "a.wv", "a.wv.cue", "other.toc"}));
}

}  // namespace
