/*
 * Runs the trackmove program in temporary folders and checks its standard output, its error text,
 * its exit status and the files it leaves behind. Each test fills the work folder, starts the tool
 * through the fixture and compares the folder's entries afterwards. The files hold their first
 * name as content, so a name=content pair shows which old file got which new name. Many tests run
 * the tool again on the folder that the run before left, so the order of their steps matters. The
 * derived fixture at the end makes a batch large enough for a stop signal to arrive while it is
 * being renamed.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <set>

#include "run.hpp"

namespace {

namespace fs = std::filesystem;
using e2e::run;

// TRACKMOVE and FIXTURES must be macros that give strings: the path of the program to test and the
// folder of its sample sheets.
const std::string tool = TRACKMOVE;
const std::string fixtures = FIXTURES;
// Must stay below tool, since globals of one source file are initialised in the order they are
// written. It names the program by the path it was started with, while the message line that
// precedes it in SyntaxErrors starts with the plain "trackmove: ".
const std::string USAGE_ERROR = tool + ": syntax error\nrun `" + tool + "' for usage\n";

/// A working folder with track files and a HOME of its own.
class Trackmove : public testing::Test {
 protected:
  // HOME lies in a second temporary folder, so the option file never turns up among the entries
  // that the tests compare.
  void SetUp() override {
    fs::create_directory(home_.path() + "/home");
    options_.cwd = work_.path();
    options_.env["HOME"] = home_.path() + "/home";
  }

  void make(std::initializer_list<std::string> names) const {
    // The content repeats the first name: after a rename, "01=data of x.wav" still tells that 01
    // was x.wav.
    for (const auto& name : names) work_.file(name, "data of " + name);
  }
  void rc(const std::string& text) const { home_.file("home/.trackmoverc", text); }

  /// The folder's entries with their content.
  std::set<std::string> entries() const {
    // A set makes the comparison independent of the order in which the directory lists its files.
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(work_.path())) {
      // Reads each entry as a file and does not descend. A test with subfolders therefore checks
      // single paths instead of calling this.
      names.insert(e.path().filename().string() + "=" + e2e::slurp(e.path().string()));
    }
    return names;
  }

  // The arguments are taken by value, so putting the program's path in front leaves the caller's
  // list as it was. SyntaxErrors relies on that when it prints c.args[0] after the run.
  e2e::Result trackmove(std::vector<std::string> args) const {
    args.insert(args.begin(), tool);
    return run(args, options_);
  }

  e2e::TempDir work_, home_;
  e2e::Options options_;
  // Its three tracks are "First Song" and "Left/Right" by The Band, and "Third, Last!" by Guest.
  // The slash, comma and exclamation mark give the filters something to work on.
  const std::string three_ = fixtures + "/three.cue";
  const std::string one_ = fixtures + "/one.cue";
  /// What -v says of the files' order when their names number them.
  const std::string NATURAL = "files taken in natural order\n";
};

TEST_F(Trackmove, Usage) {
  const std::string expected = e2e::slurp(fixtures + "/trackmove-usage.txt");
  rc("template=%n\nbogus\n");  // the option file changes neither default shown
  const auto r = trackmove({});
  EXPECT_EQ(r.out, expected);
  // The first line of the option file is accepted silently and the second is reported with its
  // line number. The complaint is a warning: the usage text still appears and the status stays 0.
  EXPECT_EQ(r.err, "~/.trackmoverc:2: unknown suboption: bogus\n");
  EXPECT_EQ(r.status, 0);
}

TEST_F(Trackmove, RenamesThroughTemplateAndFilters) {
  make({"01.wav", "02.wav", "03.wav"});
  const auto r = trackmove({"-v", "-o", "case=lower,underscore", "-o", "template=%n_%t%.%F", "-f",
                            three_, "01.wav", "02.wav", "03.wav"});
  // "Left/Right" becomes "left_right" because a slash of a title can't stay in a file name. The
  // comma and exclamation mark of track 3 survive, as strict is not given.
  EXPECT_EQ(r.out,
            "01.wav -> 01_first_song.wav\n02.wav -> 02_left_right.wav\n"
            "03.wav -> 03_third,_last!.wav\n");
  // With -v the renames go to standard output and the note on the order goes to standard error, so
  // the two are checked apart.
  EXPECT_EQ(r.err, NATURAL);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(entries(), (std::set<std::string>{"01_first_song.wav=data of 01.wav",
                                              "02_left_right.wav=data of 02.wav",
                                              "03_third,_last!.wav=data of 03.wav"}));
}

TEST_F(Trackmove, DefaultTemplateStrictAndOptionFile) {
  make({"01.wav", "02.wav", "03.wav"});
  // The # line is skipped without a warning; strict then applies although the command line doesn't
  // mention it.
  rc("# my settings\nstrict\n");
  const auto r = trackmove({"-f", three_, "01.wav", "02.wav", "03.wav"});
  // Without -v or test a successful run prints nothing, so the folder is the evidence. The hyphen
  // and dot of the new names come from the template, which strict leaves alone.
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.status, 0);
  // Strict removes blanks and punctuation.
  EXPECT_EQ(entries(), (std::set<std::string>{"TheBand-FirstSong.wav=data of 01.wav",
                                              "TheBand-LeftRight.wav=data of 02.wav",
                                              "Guest-ThirdLast.wav=data of 03.wav"}));
}

TEST_F(Trackmove, FiltersKnowLettersBeyondAscii) {
  make({"1.wav", "2.wav", "3.wav"});
  work_.file("world.cue",
             "PERFORMER \"Björk\"\nFILE \"a.wav\" WAVE\n"
             "  TRACK 01 AUDIO\n    TITLE \"Ágætis Straße\"\n    INDEX 01 00:00:00\n"
             "  TRACK 02 AUDIO\n    TITLE \"Чайковский Ωμέγα\"\n    INDEX 01 01:00:00\n"
             "  TRACK 03 AUDIO\n    TITLE \"ありがとう\"\n    INDEX 01 02:00:00\n");
  // Strict turns letters into ASCII: "Ágætis Straße" gives "AgaetisStrasse", while "ありがとう" leaves
  // nothing. That is accepted with %A, because "Bjork" is still text of the sheet, but refused
  // with %n, as "03_.wav" would hold none. With underscore as well, blanks turn into underscores
  // that strict keeps, hence "agaetis_strasse". Upper case without strict keeps the ß and also
  // changes the suffix to ".WAV".
  const struct {
    const char* options;
    const char* out;
    std::string err;
    int status;
  } cases[] = {
      {"template=%A_%t%.%F,strict",
       "1.wav -> Bjork_AgaetisStrasse.wav\n2.wav -> Bjork_ChaykovskiyOmega.wav\n3.wav -> Bjork_.wav\n", NATURAL, 0},
      {"template=%n_%t%.%F,strict", "",
       NATURAL + "error: unable to rename \"3.wav\" to \"03_.wav\": the filters leave none of the sheet's text for "
                 "track 3 that the template asks for (a template such as %n%.%F needs none)\n",
       1},
      {"template=%A_%t%.%F,case=upper",
       "1.wav -> BJÖRK_ÁGÆTIS STRAßE.WAV\n2.wav -> BJÖRK_ЧАЙКОВСКИЙ ΩΜΈΓΑ.WAV\n3.wav -> BJÖRK_ありがとう.WAV\n",
       NATURAL, 0},
      {"template=%A_%t%.%F,case=lower,strict,underscore",
       "1.wav -> bjork_agaetis_strasse.wav\n2.wav -> bjork_chaykovskiy_omega.wav\n3.wav -> bjork_.wav\n", NATURAL, 0},
  };
  for (const auto& c : cases) {
    // Separate -o options add up. Test mode leaves the three files in place, so all cases can
    // share them.
    const auto r = trackmove({"-o", "test", "-o", c.options, "-f", "world.cue", "1.wav", "2.wav", "3.wav"});
    EXPECT_EQ(r.out, c.out) << c.options;
    EXPECT_EQ(r.err, c.err) << c.options;
    EXPECT_EQ(r.status, c.status) << c.options;
  }
}

TEST_F(Trackmove, TestModeOnlyReports) {
  make({"01.wav", "02.wav", "03.wav"});
  const auto before = entries();
  const auto r = trackmove({"-o", "test", "-f", three_, "01.wav", "02.wav", "03.wav"});
  // The report appears without -v, since test switches verbose on as well.
  EXPECT_EQ(r.out, "01.wav -> The Band-First Song.wav\n02.wav -> The Band-Left_Right.wav\n03.wav -> Guest-Third, Last!.wav\n");
  EXPECT_EQ(r.err, NATURAL);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(entries(), before);

  // The command line comes after the option file; test had set verbose.
  rc("test\n");
  // notest allows the rename again but leaves verbose on, which is why the mapping is still
  // printed. The template has no %F, so the new name loses its suffix.
  const auto moved = trackmove({"-o", "notest", "-o", "template=%n", "-f", one_, "01.wav"});
  EXPECT_EQ(moved.out, "01.wav -> 01\n");
  EXPECT_EQ(entries(), (std::set<std::string>{"01=data of 01.wav", "02.wav=data of 02.wav", "03.wav=data of 03.wav"}));
}

TEST_F(Trackmove, OptionsStopAtTheFirstFileName) {
  make({"x.wav", "-v", "z"});
  // The second file is really called "-v". Were it read as an option, the renames would be printed
  // and only two files would be left for the tracks.
  const auto r = trackmove({"-o", "template=%n", "-f", three_, "x.wav", "-v", "z"});
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(entries(), (std::set<std::string>{"01=data of x.wav", "02=data of -v", "03=data of z"}));
  make({"-o"});
  // Here the first file name itself starts with a dash, so "--" has to end the options. The
  // template doubles the number because "01" is already taken by the run above: track 1 gives
  // "0101".
  const auto dashdash = trackmove({"-o", "template=%n%n", "-f", one_, "--", "-o"});
  EXPECT_EQ(dashdash.status, 0);
  EXPECT_TRUE(fs::exists(work_.path() + "/0101"));
}

TEST_F(Trackmove, AClashingBatchIsRefusedBeforeAnyRename) {
  // Two tracks that give one name, and a new name that is a later old name.
  make({"a.wav", "b.wav"});
  const auto same = trackmove({"-o", "template=%t%.%F", "-f", fixtures + "/same-titles.toc",
                               "a.wav", "b.wav"});
  EXPECT_EQ(same.status, 1);
  // The message names the second file and points to the track that claimed the name first. Even
  // a.wav, whose own new name was free, stays where it is.
  EXPECT_EQ(same.err, "error: unable to rename \"b.wav\" to \"Same.wav\": track 1 gets that name too\n");
  EXPECT_EQ(entries(), (std::set<std::string>{"a.wav=data of a.wav", "b.wav=data of b.wav"}));

  make({"01.wav"});
  // b.wav would become 01.wav while 01.wav would become 02.wav. The batch is refused although the
  // old 01.wav is itself due to move: a name that exists at the start counts as taken.
  const auto chain = trackmove({"-o", "template=%n%.%F", "-f", fixtures + "/same-titles.toc", "b.wav", "01.wav"});
  EXPECT_EQ(chain.status, 1);
  EXPECT_EQ(chain.err, "error: unable to rename \"b.wav\" to \"01.wav\": File exists\n");
  EXPECT_EQ(entries(), (std::set<std::string>{"a.wav=data of a.wav", "b.wav=data of b.wav", "01.wav=data of 01.wav"}));
}

TEST_F(Trackmove, AnotherLinkOfTheFileIsATakenName) {
  // After `ln a.wav 01.wav` the new name is taken, in the preview as in
  // the run.
  make({"a.wav"});
  // Two links to one file are a special case for POSIX rename, which then does nothing and reports
  // success. Without a check of its own the tool would claim a rename while both names stayed.
  ASSERT_EQ(link((work_.path() + "/a.wav").c_str(), (work_.path() + "/01.wav").c_str()), 0);
  const std::string taken = "error: unable to rename \"a.wav\" to \"01.wav\": File exists (another link to the same file)\n";
  // The preview has one line more because test implies verbose, and "a.wav" holds no number to
  // sort by, so the order given is used. Both runs are refused and leave the folder unchanged, so
  // the second can start from the same state.
  for (const auto& [options, err] : {std::pair{"template=%n%.%F,test", "files taken in the order given\n" + taken},
                                     std::pair{"template=%n%.%F", taken}}) {
    const auto r = trackmove({"-o", options, "-f", one_, "a.wav"});
    EXPECT_EQ(r.status, 1) << options;
    EXPECT_EQ(r.out, "") << options;
    EXPECT_EQ(r.err, err) << options;
    EXPECT_EQ(entries(), (std::set<std::string>{"a.wav=data of a.wav", "01.wav=data of a.wav"})) << options;
  }
}

TEST_F(Trackmove, MissingFilesRefuseTheBatch) {
  make({"02.wav"});
  const auto r = trackmove({"-v", "-o", "template=%n", "-f", three_, "01.wav", "02.wav", "03.wav"});
  EXPECT_EQ(r.out, "");
  // Both missing files are reported in one run; the check doesn't stop at the first. 02.wav exists
  // and could be renamed, but it stays because the batch is refused as a whole.
  EXPECT_EQ(r.err,
            NATURAL +
            "error: unable to rename \"01.wav\" to \"01\": No such file or directory\n"
            "error: unable to rename \"03.wav\" to \"03\": No such file or directory\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(entries(), (std::set<std::string>{"02.wav=data of 02.wav"}));
  // A new name equal to the old one is done already.
  make({"02"});
  // %f is the old name without its suffix, and "02" has none, so old and new names are equal. This
  // must not be reported as "File exists".
  const auto same = trackmove({"-o", "template=%f", "-f", one_, "02"});
  EXPECT_EQ(same.err, "");
  EXPECT_EQ(same.status, 0);
}

TEST_F(Trackmove, NewNamesStayInTheOldFilesDirectory) {
  // Band is made beforehand because the tool doesn't create directories. The second run below
  // moves a file into it.
  fs::create_directories(work_.path() + "/music/Band");
  work_.file("music/01.wav", "one");
  work_.file("music/02.wav", "two");
  work_.file("music/03.wav", "three");
  const auto r = trackmove({"-v", "-f", three_, "music/01.wav", "music/02.wav", "music/03.wav"});
  EXPECT_EQ(r.status, 0) << r.err;
  // The slash in the title "Left/Right" still becomes an underscore. A slash makes a directory
  // when it stands in the template, not when it comes from the sheet.
  EXPECT_EQ(r.out, "music/01.wav -> music/The Band-First Song.wav\nmusic/02.wav -> music/The Band-Left_Right.wav\n"
                   "music/03.wav -> music/Guest-Third, Last!.wav\n");
  EXPECT_EQ(e2e::slurp(work_.path() + "/music/The Band-First Song.wav"), "one");
  // A slash of the template names a directory beside the old file, which
  // must be there.
  const auto sub = trackmove({"-o", "template=Band/%n%.%F", "-f", one_, "music/The Band-First Song.wav"});
  EXPECT_EQ(sub.status, 0) << sub.err;
  EXPECT_EQ(e2e::slurp(work_.path() + "/music/Band/01.wav"), "one");
  // The path starts from the file's current directory, so the missing folder is
  // music/Band/Nowhere, not music/Nowhere.
  const auto nowhere = trackmove({"-o", "template=Nowhere/%n", "-f", one_, "music/Band/01.wav"});
  EXPECT_EQ(nowhere.status, 1);
  EXPECT_EQ(nowhere.err, "error: unable to rename \"music/Band/01.wav\" to \"music/Band/Nowhere/01\": no directory music/Band/Nowhere\n");
  EXPECT_TRUE(fs::exists(work_.path() + "/music/Band/01.wav"));
}

TEST_F(Trackmove, HostileTitlesAreMadeSafe) {
  // The sheets get a folder of their own, so the count of work entries further down covers the
  // four tracks' files alone.
  e2e::TempDir dir;
  std::string long_title;
  for (int i = 0; i < 150; ++i) long_title += "\xc3\xa9";  // 300 bytes
  const std::string sheet = dir.file("hostile.cue",
                                     "PERFORMER \"AC/DC\"\nTRACK 01 AUDIO\nTITLE \"Live? <at> \\\\Wembley*\"\n"
                                     "TRACK 02 AUDIO\nTITLE \"" + long_title + "\"\nTRACK 03 AUDIO\nTITLE \"..\"\n"
                                     "TRACK 04 AUDIO\nTITLE \"Aux\"\n");
  make({"1.wav", "2.wav", "3.wav", "4.wav"});
  // This shorter sheet stops before the ".." title, which would otherwise have the whole preview
  // refused under a template without a prefix.
  const std::string two = dir.file("two.cue", "TRACK 01 AUDIO\nTITLE \"Live? <at> \\\\Wembley*\"\nTRACK 02 AUDIO\nTITLE \"" +
                                                   long_title + "\"\n");
  const auto posix = trackmove({"-o", "test,template=%t%.%F", "-f", two, "1.wav", "2.wav"});
  // The title is cut to 250 bytes: with ".wav" that makes 254, within the usual limit of 255 bytes
  // for a name. One more "é" takes two bytes and would make 256. The cut falls between characters,
  // so no half of an "é" is left. The question mark, angle brackets, backslashes and star stay, as
  // safe=windows is not given.
  EXPECT_EQ(posix.out, "1.wav -> Live? <at> \\\\Wembley*.wav\n2.wav -> " + long_title.substr(0, 250) + ".wav\n");
  const auto windows = trackmove({"-o", "test,safe=windows,template=%a=%t%.%F", "-f", sheet, "1.wav", "2.wav",
                                  "3.wav", "4.wav"});
  // Each character that Windows forbids becomes one underscore, so the two backslashes give two.
  // The slash of "AC/DC" is replaced as well.
  EXPECT_EQ(windows.out.substr(0, windows.out.find('\n')), "1.wav -> AC_DC=Live_ _at_ __Wembley_.wav");
  EXPECT_NE(windows.out.find("4.wav -> AC_DC=Aux.wav"), std::string::npos);  // not a reserved name with a prefix
  // A name no file system takes refuses the batch; nothing moves.
  const auto refused = trackmove({"-o", "template=%t", "-f", sheet, "1.wav", "2.wav", "3.wav", "4.wav"});
  EXPECT_EQ(refused.status, 1);
  // One file can draw two errors: ".." is no usable name, and it also exists, as the parent
  // directory.
  EXPECT_EQ(refused.err, "error: unable to rename \"3.wav\" to \"..\": no file system takes the name \"..\"\n"
                         "error: unable to rename \"3.wav\" to \"..\": File exists\n");
  EXPECT_EQ(entries().size(), 4u);
  const std::string aux = dir.file("aux.cue", "TRACK 01 AUDIO\nTITLE \"Aux\"\n");
  // Windows reserves "Aux" with any suffix too, so the underscore goes before the dot: "Aux_.wav".
  // In the preview above, the "AC_DC=" prefix made that unnecessary.
  const auto reserved = trackmove({"-o", "safe=windows,template=%t%.%F", "-f", aux, "4.wav"});
  EXPECT_EQ(reserved.status, 0) << reserved.err;
  EXPECT_TRUE(fs::exists(work_.path() + "/Aux_.wav"));
}

TEST_F(Trackmove, NoControlCharacterOfTheOldNameReachesTheNewOne) {
  make({"a b\tc.d e"});
  // The tab becomes a blank by default and an underscore under safe=windows, which leaves the real
  // blanks alone. With underscore the tab and the blanks all change, in the suffix "d e" too.
  const struct {
    const char* options;
    const char* renamed;
  } cases[] = {
      {"template=%n-%f%.%F", "01-a b c.d e"},
      {"underscore,template=%n-%f%.%F", "01-a_b_c.d_e"},
      {"safe=windows,template=%n-%f%.%F", "01-a b_c.d e"},
  };
  for (const auto& c : cases) {
    const auto r = trackmove({"-v", "-o", c.options, "-f", one_, "a b\tc.d e"});
    EXPECT_EQ(r.status, 0) << c.options << r.err;
    // The report shows the old name's tab as an escape.
    EXPECT_EQ(r.out, std::string("a b\\011c.d e -> ") + c.renamed + "\n") << c.options;
    EXPECT_EQ(entries(), (std::set<std::string>{std::string(c.renamed) + "=data of a b\tc.d e"})) << c.options;
    // Puts the old name back, since the next case renames the same file again.
    fs::rename(work_.path() + "/" + c.renamed, work_.path() + "/a b\tc.d e");
  }
}

TEST_F(Trackmove, SyntaxErrors) {
  make({"01.wav"});
  // With neither sheet nor files, the missing sheet is what gets reported. In "template=%n %t" the
  // blank ends the suboption, so "%t" is read as the next one and is unknown.
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"-v"}, "no sheet: -f names it"},
      {{"-f", three_}, "no files to rename"},
      {{"01.wav"}, "no sheet: -f names it"},
      {{"-o", "case=wrong", "-f", three_, "01.wav"}, "-o: bad suboption: case=wrong"},
      {{"-o", "case=lowr", "-f", three_, "01.wav"}, "-o: bad suboption: case=lowr"},
      {{"-o", "bogus", "-f", three_, "01.wav"}, "-o: unknown suboption: bogus"},
      {{"-o", "template=%n %t", "-f", three_, "01.wav"}, "-o: unknown suboption: %t"},
      {{"-t", "flac", "-f", three_, "01.wav"}, "-t: unknown sheet format 'flac' (cue, toc)"},
  };
  for (const auto& c : cases) {
    const auto r = trackmove(c.args);
    EXPECT_EQ(r.out, "");
    // The whole error text is compared: the specific complaint first, then the general lines with
    // the program's path.
    EXPECT_EQ(r.err, std::string("trackmove: ") + c.says + "\n" + USAGE_ERROR) << c.args[0];
    EXPECT_EQ(r.status, 1);
  }
  const auto bad = trackmove({"-x", "-f", three_, "01.wav"});
  EXPECT_EQ(bad.status, 1);
  // For an unknown option letter just the closing lines are looked for, so the wording before them
  // may vary.
  EXPECT_NE(bad.err.find(USAGE_ERROR), std::string::npos);
  EXPECT_EQ(entries(), (std::set<std::string>{"01.wav=data of 01.wav"}));
}

TEST_F(Trackmove, OptionFileWarningsAndHome) {
  make({"01.wav"});
  rc("case=wrong\n");  // only a warning here, unlike on the command line
  const auto r = trackmove({"-o", "test,template=%n", "-f", one_, "01.wav"});
  EXPECT_EQ(r.err, "~/.trackmoverc:1: bad suboption: case=wrong\n" + NATURAL);
  EXPECT_EQ(r.out, "01.wav -> 01\n");
  EXPECT_EQ(r.status, 0);

  // Without HOME the option file can't be located. That is worth a warning, but the run goes on
  // and succeeds.
  options_.env["HOME"] = std::nullopt;
  const auto no_home = trackmove({"-o", "test", "-f", one_, "01.wav"});
  EXPECT_EQ(no_home.err, "warning: cannot determine home directory\n" + NATURAL);
  EXPECT_EQ(no_home.status, 0);
  // HOME now names a folder that doesn't exist. A missing option file is normal, so no warning is
  // expected.
  options_.env["HOME"] = work_.path() + "/nowhere";
  EXPECT_EQ(trackmove({"-o", "test", "-f", one_, "01.wav"}).err, NATURAL);
}

TEST_F(Trackmove, SheetProblems) {
  make({"01.wav"});
  const auto missing = trackmove({"-f", "none.cue", "01.wav"});
  EXPECT_EQ(missing.err, "error: unable to open file for reading: none.cue: No such file or directory\n");
  EXPECT_EQ(missing.status, 1);
  // The sheet here is the track file itself, whose name and content "data of 01.wav" point to
  // neither format.
  const auto ambiguous = trackmove({"-f", "01.wav", "01.wav"});
  EXPECT_EQ(ambiguous.err, "error: ambiguous file (give -t cue or -t toc): 01.wav\n");
  EXPECT_EQ(ambiguous.status, 1);
  // Runs as a test so that 01.wav is still there for the real rename below.
  const auto upper = trackmove({"-t", "CUE", "-o", "test", "-f", one_, "01.wav"});  // -t in any case
  EXPECT_EQ(upper.status, 0) << upper.err;
  // -t toc reads the CUE sheet as a TOC file: its messages, and the
  // CD-TEXT it still finds.
  const auto as_toc = trackmove({"-t", "toc", "-f", one_, "01.wav"});
  EXPECT_EQ(as_toc.status, 0);
  // rfind with position 0 can match at the very start alone, so this checks how the error text
  // begins. Further messages may follow.
  EXPECT_EQ(as_toc.err.rfind("1: only allowed in CD_TEXT: PERFORMER\n2: only allowed in CD_TEXT: TITLE\n"
                             "3: not allowed in global section: FILE\n4: format error: TRACK\n",
                             0),
            0u)
      << as_toc.err;
  EXPECT_EQ(entries(), (std::set<std::string>{"The Band-First Song.wav=data of 01.wav"}));
}

TEST_F(Trackmove, FullStandardOutputIsAnError) {
  make({"01.wav"});
  // On Linux, /dev/full refuses each write with "No space left on device". The setting stays in
  // options_, so it holds for both runs below.
  options_.stdout_path = "/dev/full";
  const auto r = trackmove({"-o", "test", "-f", one_, "01.wav"});
  EXPECT_EQ(r.err, NATURAL + "error: unable to write to standard output: No space left on device\n");
  EXPECT_EQ(r.status, 1);
  // The renames are made; the report that did not reach stdout is an error.
  const auto reported = trackmove({"-v", "-o", "template=%n", "-f", one_, "01.wav"});
  EXPECT_EQ(reported.err, NATURAL + "error: unable to write to standard output: No space left on device\n");
  EXPECT_EQ(reported.status, 1);
  EXPECT_EQ(entries(), (std::set<std::string>{"01=data of 01.wav"}));
}

}  // namespace

namespace {

// The preview is the run without its renames: the same mapping, the same
// check, the same errors and status; it prints the renames only when the
// run would make them.
TEST_F(Trackmove, ThePreviewSaysWhatTheRunDoes) {
  const std::string same = fixtures + "/same-titles.toc";
  const std::string single = fixtures + "/single.cue";  // no CD-TEXT
  // The first case gives the files as 03, 01, 02 and expects them sorted by number; order=given
  // keeps track2 first in spite of the numbers. The %A template needs a directory "The Band" that
  // nobody made. Without CD-TEXT the default template has no text to use and fails, while %n works
  // from the track number.
  const struct {
    const char* what;
    std::vector<std::string> files;  // made before the run
    std::vector<std::string> args;
    int status;
    const char* out;  // of the preview
  } cases[] = {
      {"a fine batch", {"01.wav", "02.wav", "03.wav"}, {"-f", three_, "03.wav", "01.wav", "02.wav"}, 0,
       "01.wav -> The Band-First Song.wav\n02.wav -> The Band-Left_Right.wav\n03.wav -> Guest-Third, Last!.wav\n"},
      {"order=given", {"track1.wav", "track2.wav", "track3.wav"},
       {"-o", "order=given,template=%n%.%F", "-f", three_, "track2.wav", "track3.wav", "track1.wav"}, 0,
       "track2.wav -> 01.wav\ntrack3.wav -> 02.wav\ntrack1.wav -> 03.wav\n"},
      {"two tracks, one name", {"a.wav", "b.wav"}, {"-o", "template=%t%.%F", "-f", same, "a.wav", "b.wav"}, 1, ""},
      {"a file that is not there", {"01.wav", "02.wav"}, {"-f", three_, "01.wav", "02.wav", "03.wav"}, 1, ""},
      {"a directory that is not there", {"01.wav", "02.wav", "03.wav"},
       {"-o", "template=%A/%n%.%F", "-f", three_, "01.wav", "02.wav", "03.wav"}, 1, ""},
      {"a file more than the tracks", {"1.wav", "2.wav", "3.wav", "4.wav"},
       {"-f", three_, "1.wav", "2.wav", "3.wav", "4.wav"}, 1, ""},
      {"a sheet without CD-TEXT", {"1.wav", "2.wav", "3.wav"}, {"-f", single, "1.wav", "2.wav", "3.wav"}, 1, ""},
      {"a sheet without CD-TEXT, by number", {"1.wav", "2.wav", "3.wav"},
       {"-o", "template=%n%.%F", "-f", single, "1.wav", "2.wav", "3.wav"}, 0,
       "1.wav -> 01.wav\n2.wav -> 02.wav\n3.wav -> 03.wav\n"},
  };
  for (const auto& c : cases) {
    // The real run of the case before may have renamed its files, so each case starts with an
    // empty folder.
    for (const auto& e : fs::directory_iterator(work_.path())) fs::remove_all(e.path());
    for (const auto& f : c.files) make({f});
    const auto before = entries();
    // "-o test" goes in front of the case's own options, which add to it without cancelling it.
    std::vector<std::string> preview_args = {"-o", "test"};
    preview_args.insert(preview_args.end(), c.args.begin(), c.args.end());
    const auto preview = trackmove(preview_args);
    EXPECT_EQ(preview.status, c.status) << c.what << "\n" << preview.err;
    EXPECT_EQ(preview.out, c.out) << c.what;
    EXPECT_EQ(entries(), before) << c.what;
    // Test mode implies verbose, so the real run needs -v for its output and messages to match the
    // preview word for word.
    std::vector<std::string> run_args = {"-v"};
    run_args.insert(run_args.end(), c.args.begin(), c.args.end());
    const auto real = trackmove(run_args);
    EXPECT_EQ(real.status, preview.status) << c.what;
    EXPECT_EQ(real.err, preview.err) << c.what;
    EXPECT_EQ(real.out, preview.out) << c.what;
    // A refused run must not have renamed part of the batch. After a successful one the entries
    // differ from before by design.
    if (real.status != 0) {
      EXPECT_EQ(entries(), before) << c.what;
    }
  }
}

/// A batch of 999 files, and its sheet of as many tracks.
class TrackmoveSignals : public Trackmove {
 protected:
  void SetUp() override {
    Trackmove::SetUp();
    std::string cue = "FILE \"a.wav\" WAVE\n";
    // Holds the complete command, program path included, because the signal tests start it
    // directly and not through trackmove(). The sheet lies in home_, away from the files that are
    // counted.
    args_ = {tool, "-o", "template=new_%n%.%F", "-f", home_.path("many.cue")};
    for (int i = 1; i <= 999; ++i) {
      char name[16];
      // Three digits throughout, f001 to f999, so the files have the same order by name and by
      // number.
      std::snprintf(name, sizeof name, "f%03d.wav", i);
      make({name});
      args_.push_back(name);
      char track[64];
      // Tracks start one second apart so that the times keep rising: track 61 starts at 01:01:00
      // and track 999 at 16:39:00.
      std::snprintf(track, sizeof track, "  TRACK %02d AUDIO\n    INDEX 01 %02d:%02d:00\n", i, i / 60, i % 60);
      cue += track;
    }
    home_.file("many.cue", cue);
    // Taken once all files exist. Both signal tests compare with it after each round.
    before_ = entries();
  }

  /// Whether every file has its new name, with its own content.
  bool all_renamed() const {
    const auto now = entries();
    // With exactly 999 entries and each expected one found below, no old name can be left over.
    if (now.size() != 999) return false;
    for (int i = 1; i <= 999; ++i) {
      char entry[64];
      // %n pads to two digits and the old names to three: file 7 is "new_07.wav=data of f007.wav"
      // and file 100 is "new_100.wav=data of f100.wav".
      std::snprintf(entry, sizeof entry, "new_%02d.wav=data of f%03d.wav", i, i);
      if (now.count(entry) == 0) return false;
    }
    return true;
  }

  std::vector<std::string> args_;
  std::set<std::string> before_;
};

// Used with regex_match, which must cover the whole text, so any other message makes the test
// fail. The optional s allows for a single rename undone.
const std::regex INTERRUPTED("error: interrupted by (SIGINT|SIGTERM|SIGHUP): [0-9]+ renames? undone\n");

// A stop signal that comes once the batch has begun (its first new name is
// there) undoes the renames done, says so, and ends the run as the signal
// does.
TEST_F(TrackmoveSignals, ASignalMidwayUndoesTheBatch) {
  for (const auto& [sig, name] : {std::pair{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}}) {
    // The watch must exist before the tool starts, or the first new name could appear unseen.
    e2e::DirectoryWatch watch(work_.path());
    e2e::Running running(args_, options_, home_.path());
    ASSERT_TRUE(watch.wait_for("new_")) << sig;
    running.signal(sig);
    const auto r = running.wait();
    // Follows the shell's convention of 128 plus the signal number: 130 for SIGINT, 143 for
    // SIGTERM and 129 for SIGHUP.
    EXPECT_EQ(r.status, 128 + sig) << r.err;
    EXPECT_TRUE(std::regex_match(r.err, INTERRUPTED)) << r.err;
    EXPECT_NE(r.err.find(std::string("by ") + name + ": "), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    // ASSERT ends the test here, because the next signal needs the original names to start from.
    ASSERT_EQ(entries(), before_) << sig;
  }
}

// Whenever SIGINT comes, the batch is whole or not begun: all renamed and
// status 0, or none and the signal's status, said when a rename was undone.
TEST_F(TrackmoveSignals, ASignalAtAnyMomentLeavesAllOrNone) {
  // The delays run from none at all to 200000 microseconds, a fifth of a second, to hit the start,
  // the renaming and the time after it. Which phase a delay hits depends on the machine, so the
  // checks follow the status and not the delay.
  for (const int delay_us : {0, 500, 1000, 2000, 4000, 8000, 12000, 16000, 25000, 50000, 200000}) {
    e2e::Running running(args_, options_, home_.path());
    usleep(static_cast<useconds_t>(delay_us));
    running.signal(SIGINT);
    const auto r = running.wait();
    if (r.status == 0) {
      EXPECT_TRUE(all_renamed()) << delay_us;
      EXPECT_EQ(r.err, "") << delay_us;
    } else {
      EXPECT_EQ(r.status, 128 + SIGINT) << delay_us << ": " << r.err;
      EXPECT_EQ(entries(), before_) << delay_us;
      // No message is a valid result too: a signal that comes before the first rename leaves
      // nothing to undo.
      if (!r.err.empty()) {
        EXPECT_TRUE(std::regex_match(r.err, INTERRUPTED)) << delay_us << ": " << r.err;
      }
    }
    // Back to the old names for the next run.
    if (r.status == 0) {
      for (int i = 1; i <= 999; ++i) {
        char from[32], to[32];
        // Uses the same number formats as SetUp and all_renamed(), so new_07.wav goes back to
        // f007.wav.
        std::snprintf(from, sizeof from, "/new_%02d.wav", i);
        std::snprintf(to, sizeof to, "/f%03d.wav", i);
        fs::rename(work_.path() + from, work_.path() + to);
      }
    }
    // Stops at the first mismatch, since a wrong starting folder would make the later delays
    // meaningless.
    ASSERT_EQ(entries(), before_) << delay_us;
  }
}

}  // namespace
