#include "renames.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "temp_dir.hpp"

namespace trackmove {
namespace {

namespace fs = std::filesystem;

class Renames : public testing::Test {
 protected:
  std::string path(const std::string& name) const { return dir_.path(name); }
  // The name is also the content: after a rename of "a" to "c", content("c") is "a".
  void make(const std::string& name) const { dir_.file(name, name); }
  std::string content(const std::string& name) const { return test_support::slurp(path(name)); }

  test_support::TempDir dir_;
};

TEST_F(Renames, NeverOverAnExistingName) {
  // Both functions must pass the same steps, since either may do the work of a rename that never
  // replaces.
  for (auto rename : {rename_noreplace, rename_noreplace_fallback}) {
    make("a");
    make("b");
    // Cleared so that the EEXIST below can only come from this call.
    errno = 0;
    EXPECT_EQ(rename(path("a").c_str(), path("b").c_str()), -1);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(content("a"), "a");
    EXPECT_EQ(content("b"), "b");
    // A dangling symbolic link is an entry too.
    ASSERT_EQ(symlink("nowhere", path("link").c_str()), 0);
    // A check that followed the link would find no target and take the name for free.
    EXPECT_EQ(rename(path("a").c_str(), path("link").c_str()), -1);
    EXPECT_TRUE(fs::exists(path("a")));
    EXPECT_EQ(rename(path("a").c_str(), path("c").c_str()), 0);
    EXPECT_FALSE(fs::exists(path("a")));
    EXPECT_EQ(content("c"), "a");
    // Directories cannot be linked; the fallback still moves them.
    fs::create_directory(path("d"));
    EXPECT_EQ(rename(path("d").c_str(), path("e").c_str()), 0);
    EXPECT_TRUE(fs::is_directory(path("e")));
    EXPECT_EQ(rename(path("missing").c_str(), path("f").c_str()), -1);
    EXPECT_EQ(errno, ENOENT);
    // The second function needs an empty directory too: a leftover "link" would make symlink fail,
    // and a leftover "c" would be a taken name.
    for (const auto& entry : fs::directory_iterator(dir_.path())) fs::remove_all(entry.path());
  }
}

// Gives each NewName a path and an empty refusal, so that any refusal comes from the checks on the
// files themselves.
std::vector<NewName> named(const std::vector<std::string>& paths) {
  std::vector<NewName> names;
  for (const auto& p : paths) names.push_back(NewName{p, ""});
  return names;
}

TEST_F(Renames, TheWholeBatchIsCheckedBeforeAnythingMoves) {
  make("1.wav");
  make("2.wav");
  make("3.wav");
  make("4.wav");
  make("taken");
  RenameSettings s;
  s.verbose = 1;
  // Two tracks give one name; a name is taken; an old file is missing; a
  // directory is missing; a name no file system takes; one is a no-op.
  const std::vector<std::string> old_names = {path("1.wav"), path("2.wav"), path("3.wav"), path("missing.wav"),
                                              path("4.wav"), path("taken")};
  // The last pair, "taken" to "taken", keeps its name and so skips the checks of the new name; it
  // adds no line to the expected errors.
  auto new_names = named({path("same"), path("same"), path("taken"), path("other"), path("no/dir/x"), path("taken")});
  new_names.push_back(NewName{path(".."), "the name \"..\""});
  std::vector<std::string> olds = old_names;
  // A seventh pair breaks three rules at once: its old file is track 1's, its name is marked as
  // refused, and ".." exists already.
  olds.push_back(path("1.wav"));
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_FALSE(renames_apply(s, olds, new_names));
  // Nothing is reported even with verbose on, because the check of the whole batch comes before
  // the first report.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  const std::string err = testing::internal::GetCapturedStderr();
  auto line = [&](int i, const std::string& why) {
    return "error: unable to rename \"" + olds[i] + "\" to \"" + new_names[i].path + "\": " + why + "\n";
  };
  // Lines come in pair order, and within a pair in the order of the checks, which go on after a
  // refusal. Tracks count from 1, so line(1), the second pair, names track 1 as the holder of
  // "same". Pair 0 gets no line: the first to claim a name keeps it.
  EXPECT_EQ(err, line(1, "track 1 gets that name too") + line(2, "File exists") +
                     line(3, "No such file or directory") + line(4, "no directory " + path("no/dir")) +
                     line(6, "the same file as track 1's") + line(6, "no file system takes the name \"..\"") +
                     line(6, "File exists"));
  // Nothing moved.
  for (const char* name : {"1.wav", "2.wav", "3.wav", "4.wav", "taken"}) EXPECT_EQ(content(name), name);
  EXPECT_FALSE(fs::exists(path("same")));
}

TEST_F(Renames, NoFileTwiceAndNoDirectory) {
  make("a.wav");
  make("b.wav");
  fs::create_directory(path("d.wav"));
  RenameSettings s;
  // By any path: the same device and inode is the same file.
  const std::vector<std::string> olds = {path("a.wav"), path("b.wav"), dir_.path() + "/./b.wav", path("d.wav")};
  const auto news = named({path("1.wav"), path("2.wav"), path("3.wav"), path("4.wav")});
  testing::internal::CaptureStderr();
  EXPECT_FALSE(renames_apply(s, olds, news));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "error: unable to rename \"" + olds[2] + "\" to \"" + news[2].path + "\": the same file as track 2's\n" +
                     "error: unable to rename \"" + olds[3] + "\" to \"" + news[3].path + "\": not a regular file\n");
  EXPECT_EQ(content("a.wav"), "a.wav");
  EXPECT_EQ(content("b.wav"), "b.wav");
  EXPECT_TRUE(fs::is_directory(path("d.wav")));
}

/// A rename that fails on its third call, as a race after the check would.
int failing_third(const char* from, const char* to) {
  // The count lasts as long as the process, not the test, so another test using this function
  // would not start from zero.
  static int calls = 0;
  if (++calls == 3) {
    errno = ENOSPC;
    return -1;
  }
  return rename_noreplace(from, to);
}

// Calls 1 and 2 move the first two files and call 3 fails on 3.wav; 4.wav is never tried. Undoing
// makes calls 4 and 5, which the function lets through, and moves Two.wav back before One.wav.
TEST_F(Renames, ARenameThatFailsMidwayUndoesTheBatch) {
  for (const char* name : {"1.wav", "2.wav", "3.wav", "4.wav"}) make(name);
  RenameSettings s;
  const std::vector<std::string> olds = {path("1.wav"), path("2.wav"), path("3.wav"), path("4.wav")};
  const auto news = named({path("One.wav"), path("Two.wav"), path("Three.wav"), path("Four.wav")});
  testing::internal::CaptureStderr();
  EXPECT_FALSE(renames_apply(s, olds, news, failing_third));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "error: unable to rename \"" + olds[2] + "\" to \"" + news[2].path +
                                                        "\": No space left on device\nerror: 2 renames before it undone\n");
  // As it was before the run.
  for (const char* name : {"1.wav", "2.wav", "3.wav", "4.wav"}) EXPECT_EQ(content(name), name);
  for (const char* name : {"One.wav", "Two.wav", "Three.wav", "Four.wav"}) EXPECT_FALSE(fs::exists(path(name)));
}

TEST_F(Renames, AFineBatchIsDoneAndARaceIsSaid) {
  make("1.wav");
  make("2.wav");
  RenameSettings s;
  s.verbose = 1;
  const std::vector<std::string> old_names = {path("1.wav"), path("2.wav")};
  // The second pair keeps its name: it is reported as unchanged, and no rename is called for it.
  const auto new_names = named({path("One.wav"), path("2.wav")});
  testing::internal::CaptureStdout();
  EXPECT_TRUE(renames_apply(s, old_names, new_names));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            old_names[0] + " -> " + new_names[0].path + "\n" + old_names[1] + ": unchanged\n");
  EXPECT_EQ(content("One.wav"), "1.wav");
  EXPECT_EQ(content("2.wav"), "2.wav");
}

TEST_F(Renames, TestModeChecksAsTheRunDoesAndTouchesNothing) {
  make("1.wav");
  RenameSettings s;
  s.test_mode = 1;
  // What the run refuses, the preview refuses, and prints no rename.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  // The first pair is fine by itself, yet is not previewed, as one bad pair refuses the batch. The
  // second gets two lines: its old file is missing, and "x" already belongs to track 1.
  EXPECT_FALSE(renames_apply(s, {path("1.wav"), path("gone")}, named({path("x"), path("x")})));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "error: unable to rename \"" + path("gone") + "\" to \"" + path("x") + "\": No such file or directory\n"
            "error: unable to rename \"" + path("gone") + "\" to \"" + path("x") + "\": track 1 gets that name too\n");
  // What the run takes, the preview prints, and moves nothing.
  testing::internal::CaptureStdout();
  // Verbose is off here; test mode prints the rename by itself.
  EXPECT_TRUE(renames_apply(s, {path("1.wav")}, named({path("x")})));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), path("1.wav") + " -> " + path("x") + "\n");
  EXPECT_TRUE(fs::exists(path("1.wav")));
  EXPECT_FALSE(fs::exists(path("x")));
}

// Each case makes a.wav and its links, asks for one rename and then looks at which names are left.
// A second link counts as a taken name, while another spelling of the file's own path does not.
// The last case is the fine one: the file has two links, so the link count settles nothing, and
// the directory and base name have to show that both paths are one entry.
TEST_F(Renames, AnotherLinkIsATakenNameAndTheFileItselfIsNot) {
  const std::string d = dir_.path();
  // Needed by the links made inside it and by the paths through "sub/..", which resolve only if it
  // exists.
  fs::create_directory(path("sub"));
  const struct {
    const char* what;
    std::vector<const char*> links;  // hard links of a.wav made first
    std::string from, to;
    const char* why;  // the refusal, or "" for a rename done
    std::vector<const char*> after;  // the names of the file afterwards
  } cases[] = {
      {"a hard link in the directory", {"b.wav"}, d + "/a.wav", d + "/b.wav", "File exists (another link to the same file)",
       {"a.wav", "b.wav"}},
      {"a hard link in another", {"sub/a.wav"}, d + "/a.wav", d + "/sub/a.wav",
       "File exists (another link to the same file)", {"a.wav", "sub/a.wav"}},
      {"a hard link by another path", {"b.wav"}, d + "/./a.wav", d + "/sub/../b.wav",
       "File exists (another link to the same file)", {"a.wav", "b.wav"}},
      {"the file's own entry", {}, d + "/./a.wav", d + "/a.wav", "", {"a.wav"}},
      {"its own entry, with a link elsewhere", {"sub/b.wav"}, d + "/a.wav", d + "/sub/../a.wav", "",
       {"a.wav", "sub/b.wav"}},
  };
  for (const auto& c : cases) {
    make("a.wav");
    // Without its link a case would test a lone file instead, so a failure here ends the test.
    for (const char* link : c.links) ASSERT_EQ(::link(path("a.wav").c_str(), path(link).c_str()), 0) << c.what;
    testing::internal::CaptureStderr();
    // An empty why stands for success, so it gives both the expected result and the expected
    // stderr.
    EXPECT_EQ(renames_apply(RenameSettings{}, {c.from}, named({c.to})), *c.why == '\0') << c.what;
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, *c.why == '\0' ? "" : "error: unable to rename \"" + c.from + "\" to \"" + c.to + "\": " + c.why + "\n")
        << c.what;
    std::vector<const char*> names;
    // The names are probed in this order, and each case's after list has to follow it, as the two
    // are compared by position.
    for (const char* name : {"a.wav", "b.wav", "sub/a.wav", "sub/b.wav"}) {
      if (fs::exists(path(name))) names.push_back(name);
    }
    EXPECT_EQ(names.size(), c.after.size()) << c.what;
    // Bounded by both sizes, so that a mismatch, already reported above, does not read past the
    // shorter list.
    for (std::size_t k = 0; k < names.size() && k < c.after.size(); ++k) EXPECT_STREQ(names[k], c.after[k]) << c.what;
    EXPECT_EQ(content("a.wav"), "a.wav") << c.what;
    // Clears the links for the next case; removing a name that is not there is no error for
    // fs::remove.
    for (const char* name : {"a.wav", "b.wav", "sub/a.wav", "sub/b.wav"}) fs::remove(path(name));
  }
}

/// A rename that fails on its second call.
int failing_second(const char* from, const char* to) {
  // Counts only calls made through this function; a pair whose new name is the old file's own
  // entry goes through std::rename and is not counted.
  static int calls = 0;
  if (++calls == 2) {
    errno = ENOSPC;
    return -1;
  }
  return rename_noreplace(from, to);
}

// The first pair respells its own path and goes through std::rename, 2.wav is counted call 1, and
// 3.wav is call 2, which fails. Both earlier pairs are undone, hence "2 renames". Undoing the
// first with a rename that never replaces would find its name taken, so it has to go back the same
// way it went.
TEST_F(Renames, TheFileItselfIsRenamedAndUndoneAsItself) {
  for (const char* name : {"1.wav", "2.wav", "3.wav"}) make(name);
  const std::vector<std::string> olds = {dir_.path() + "/./1.wav", path("2.wav"), path("3.wav")};
  const auto news = named({path("1.wav"), path("Two.wav"), path("Three.wav")});
  testing::internal::CaptureStderr();
  EXPECT_FALSE(renames_apply(RenameSettings{}, olds, news, failing_second));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "error: unable to rename \"" + olds[2] + "\" to \"" + news[2].path +
                                                        "\": No space left on device\nerror: 2 renames before it undone\n");
  for (const char* name : {"1.wav", "2.wav", "3.wav"}) EXPECT_EQ(content(name), name);
  EXPECT_FALSE(fs::exists(path("Two.wav")));
}

TEST_F(Renames, ANameThatStaysIsSaidUnchanged) {
  const struct {
    int verbose, test_mode;
  } modes[] = {{1, 0}, {0, 1}, {1, 1}};
  for (const auto& m : modes) {
    make("1.wav");
    make("2.wav");
    RenameSettings s;
    s.verbose = m.verbose;
    s.test_mode = m.test_mode;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(renames_apply(s, {path("1.wav"), path("2.wav")}, named({path("1.wav"), path("Two.wav")})));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              path("1.wav") + ": unchanged\n" + path("2.wav") + " -> " + path("Two.wav") + "\n")
        << m.verbose << m.test_mode;
    EXPECT_TRUE(fs::exists(path("1.wav")));
    // Which of the two names exists depends on whether the mode moved the file, so both are
    // removed.
    fs::remove(path("2.wav"));
    fs::remove(path("Two.wav"));
  }
}

TEST_F(Renames, ANameWithNothingFromTheSheetIsRefused) {
  make("1.wav");
  std::vector<NewName> news = named({path("-.wav")});
  news[0].no_sheet_text = true;
  // The batch has a single pair, so the 3 in the message shows that it comes from this field and
  // not from the position.
  news[0].track = 3;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(renames_apply(RenameSettings{}, {path("1.wav")}, news));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "error: unable to rename \"" + path("1.wav") + "\" to \"" + path("-.wav") +
                "\": the sheet has no text for track 3 that the template asks for (a template such as %n%.%F needs none)\n");
  EXPECT_TRUE(fs::exists(path("1.wav")));

  // Changes only the wording: no_sheet_text is still what refuses the name. The same file and
  // names serve again, since the refused run moved nothing.
  news[0].filtered_away = true;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(renames_apply(RenameSettings{}, {path("1.wav")}, news));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "error: unable to rename \"" + path("1.wav") + "\" to \"" + path("-.wav") +
                "\": the filters leave none of the sheet's text for track 3 that the template asks for (a template "
                "such as %n%.%F needs none)\n");
}

}  // namespace
}  // namespace trackmove
