/*
 * Exercises replacing one file and committing a batch of new ones against a real temporary
 * directory. Each test sets up files, links, owners or modes, makes the call, then checks the
 * message, the bytes and the full list of names, so a forgotten temporary fails it as surely as a
 * wrong byte. Steps that would spoil the test process, such as giving up root, lowering a limit or
 * redirecting standard output, run in a forked child that sends its result back as text. Tests
 * that need two users are skipped unless run by root.
 */
#include "sheet/replace_file.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>

#include "temp_dir.hpp"
#include "test_support.hpp"

namespace sheet {
namespace {

namespace fs = std::filesystem;
using test_support::slurp;

/// The names in the directory.
std::set<std::string> entries(const std::string& dir) {
  std::set<std::string> names;
  // Dot files are listed too, so a temporary left behind, whose name begins with a dot, shows up
  // in every comparison.
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// Follows links, and gives 0 when the path cannot be examined, which none of the expected modes
// equals.
mode_t mode_of(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

mode_t umask_now() {
  // The umask can only be read by setting it, so it is zero for a moment and then put back.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

/// What `body` gives, run in a child process (which may then limit itself
/// or give up root), as the child sends it back.
std::string in_child(const std::function<std::string()>& body) {
  int out[2];
  if (::pipe(out) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child < 0) return "no child";
  // The child leaves by _exit, so it neither returns into the test runner nor runs its exit
  // handlers or flushes its buffered output a second time.
  if (child == 0) {
    ::close(out[0]);
    ::_exit(write_all(out[1], body()) ? 0 : 1);
  }
  ::close(out[1]);
  std::string said;
  char buffer[512];
  // Reading ends only when every write end is closed, which is why the parent closed its own
  // first. The pipe is emptied before the wait, as a child with more text than the pipe holds
  // would otherwise block for ever.
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<std::size_t>(n));
  ::close(out[0]);
  int status = 0;
  // A child that crashed or could not send its text marks the result, so that an expected empty
  // answer is not met by accident.
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) said += " (the child failed)";
  return said;
}

TEST(ReplaceFile, ReplacesWholeKeepingTheMode) {
  struct Case {
    const char* what;
    const char* old;  // nullptr: no file yet
    mode_t mode;      // the old file's; the new one's when none
  };
  const Case cases[] = {
      {"a new file takes 0666 less the umask", nullptr, static_cast<mode_t>(0666 & ~umask_now())},
      {"a private file stays private", "secret", 0600},
      {"a group-readable file stays so", "shared", 0640},
      {"an executable stays executable", "#!/bin/sh\n", 0755},
      {"a read-only file is replaced by root, still read-only", "frozen", 0444},
  };
  for (const Case& c : cases) {
    if ((c.mode & 0200) == 0 && ::geteuid() != 0) continue;  // refused to others, below
    test_support::TempDir dir;
    const std::string name = dir.path("t.cue");
    if (c.old != nullptr) {
      // The old content is over 5000 bytes and the new only 3, so a file overwritten without being
      // cut would show its old tail.
      dir.file("t.cue", std::string(c.old) + std::string(5000, 'x'));
      ASSERT_EQ(::chmod(name.c_str(), c.mode), 0);
    }
    EXPECT_EQ(test::failure_text(replace_file(name.c_str(), "new")), "") << c.what;
    EXPECT_EQ(slurp(name), "new") << c.what;
    EXPECT_EQ(mode_of(name), c.mode) << c.what;
    EXPECT_EQ(entries(dir.path()), std::set<std::string>{"t.cue"}) << c.what;
  }
}

TEST(ReplaceFile, LinksAreFollowed) {
  test_support::TempDir dir;
  fs::create_directory(dir.path("sub"));
  dir.file("sub/real.cue", "old");
  ASSERT_EQ(::chmod(dir.path("sub/real.cue").c_str(), 0640), 0);
  fs::create_symlink("sub/real.cue", dir.path("relative.cue"));
  // An absolute link to a relative one: the search for the target takes two hops, and the second
  // is resolved against the directory of relative.cue.
  fs::create_symlink(dir.path("relative.cue"), dir.path("chain.cue"));
  // sub/later.cue does not exist yet. The search stops at the first name that is no link, so that
  // is where the file gets created.
  fs::create_symlink("sub/later.cue", dir.path("dangling.cue"));
  struct Case {
    const char* link;
    const char* file;  // what the link names, in the directory
  };
  for (const Case& c : {Case{"relative.cue", "sub/real.cue"}, Case{"chain.cue", "sub/real.cue"},
                        Case{"dangling.cue", "sub/later.cue"}}) {
    const std::string bytes = std::string("through ") + c.link;
    EXPECT_EQ(test::failure_text(replace_file(dir.path(c.link).c_str(), bytes)), "") << c.link;
    EXPECT_TRUE(fs::is_symlink(dir.path(c.link))) << c.link;  // the link is kept, the file it names replaced
    EXPECT_EQ(slurp(dir.path(c.file)), bytes) << c.link;
  }
  // Two of the cases replaced this file, and its mode outlived both.
  EXPECT_EQ(mode_of(dir.path("sub/real.cue")), 0640u);
  // No temporary is left beside either file.
  EXPECT_EQ(entries(dir.path("sub")), (std::set<std::string>{"real.cue", "later.cue"}));
  EXPECT_EQ(entries(dir.path()), (std::set<std::string>{"sub", "relative.cue", "chain.cue", "dangling.cue"}));
}

TEST(ReplaceFile, WhatCannotBeReplacedIsRefused) {
  test_support::TempDir dir;
  fs::create_directory(dir.path("dir.cue"));
  dir.file("dir.cue/inside", "kept");
  fs::create_symlink("loop2.cue", dir.path("loop1.cue"));
  fs::create_symlink("loop1.cue", dir.path("loop2.cue"));
  struct Case {
    std::string name;
    std::string says;
  };
  // Each row fails at a different step: opening a directory for writing, following links until the
  // limit of 40 hops, making the temporary in a directory that is not there, and the write itself,
  // as /dev/full is a device and is written in place.
  const Case cases[] = {
      {dir.path("dir.cue"), "error: unable to open file for writing: " + dir.path("dir.cue") + ": Is a directory\n"},
      {dir.path("loop1.cue"),
       "error: unable to open file for writing: " + dir.path("loop1.cue") + ": Too many levels of symbolic links\n"},
      {dir.path("no/dir/a.cue"),
       "error: unable to open file for writing: " + dir.path("no/dir/a.cue") + ": No such file or directory\n"},
      {"/dev/full", "error: unable to write file: /dev/full: No space left on device\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(test::failure_text(replace_file(c.name.c_str(), "bytes")), c.says) << c.name;
  EXPECT_EQ(entries(dir.path()), (std::set<std::string>{"dir.cue", "loop1.cue", "loop2.cue"}));
  EXPECT_EQ(slurp(dir.path("dir.cue/inside")), "kept");
}

// A directory the process may not write in: root gives up its rights in a
// child process, another user's own directory is made read-only.
TEST(ReplaceFile, ADirectoryThatCannotBeWrittenHasNoTemporary) {
  test_support::TempDir dir;
  const std::string name = dir.file("t.cue", "old");
  ASSERT_EQ(::chmod(name.c_str(), 0666), 0);  // the file may be written; its directory not
  const bool root = ::geteuid() == 0;
  // For root the directory becomes 0705, so the child, then an ordinary user, can look the file up
  // but make nothing beside it. Another user takes the write right from himself.
  fs::permissions(dir.path(), root ? fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec
                                   : fs::perms::owner_read | fs::perms::owner_exec);
  const std::string said = in_child([&] {
    // The group goes first: once the user is no longer root, the process may not change its group.
    if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return std::string("still root");
    const auto failure = replace_file(name.c_str(), "new");
    if (!failure) return std::string("replaced");
    return failure->text + " " + std::to_string(failure->error);
  });
  fs::permissions(dir.path(), fs::perms::owner_all);
  // The file passes the write check, so the refusal comes from making the temporary. EACCES there
  // is reported as having no temporary; only a missing directory gives the message about opening
  // the file.
  EXPECT_EQ(said, std::string(REPLACE_NO_TEMPORARY) + " " + std::to_string(EACCES));
  EXPECT_EQ(slurp(name), "old");
  EXPECT_EQ(entries(dir.path()), std::set<std::string>{"t.cue"});
}

// A write cut short by the file-size limit, in a child process: the target
// is as it was, and the directory holds what it held, files named like the
// temporary among them.
TEST(ReplaceFile, AFailedWriteLeavesTheTargetAndNoTemporary) {
  test_support::TempDir dir;
  const std::string name = dir.file("t.cue", "old sheet");
  // The template's own name, before mkostemp fills in the last six characters: cleaning up by the
  // unfilled template would delete this file.
  dir.file(".t.cue.sheettools-XXXXXX", "precious");
  dir.file(".t.cue.sheettools-000000", "precious");
  const auto before = entries(dir.path());
  const std::string said = in_child([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    // The limit lets 4096 bytes through. Going past it raises SIGXFSZ, which would kill the child
    // were it not ignored; ignored, the write fails with EFBIG instead.
    const struct rlimit limit = {4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // Of the 100000 bytes the first write stores 4096 and returns short; write_all tries the rest,
    // and that call fails.
    return test::failure_text(replace_file(name.c_str(), std::string(100000, 'n')));
  });
  EXPECT_EQ(said, "error: unable to write file: " + name + ": File too large\n");
  EXPECT_EQ(slurp(name), "old sheet");
  // Equal sets mean the half-written temporary was unlinked and the two lookalikes were not.
  EXPECT_EQ(entries(dir.path()), before);
  EXPECT_EQ(slurp(dir.path(".t.cue.sheettools-XXXXXX")), "precious");
  EXPECT_EQ(slurp(dir.path(".t.cue.sheettools-000000")), "precious");
}

TEST(ReplaceFile, TheWriterWritesTheTemporaryBesideTheTarget) {
  test_support::TempDir dir;
  const std::string name = dir.file("t.flac", "old");
  std::string temporary;
  const auto failure = replace_file(name.c_str(), [&](int fd, const char* path) -> std::optional<SheetFailure> {
    temporary = path != nullptr ? path : "";
    // In pieces, as a writer streams a large file; then read back.
    for (int i = 0; i < 64; ++i) {
      if (!write_all(fd, std::string(16384, static_cast<char>('a' + i % 26)))) return SheetFailure{"w", "", errno};
    }
    char first = 0;
    // Works because mkostemp opens the temporary for reading as well as writing; a writer may go
    // back over what it has written.
    if (::pread(fd, &first, 1, 0) != 1) return SheetFailure{"not readable", "", errno};
    if (first != 'a') return SheetFailure{"not from its start", "", 0};
    return std::nullopt;
  });
  EXPECT_EQ(test::failure_text(failure), "");
  // The temporary has to be in the target's directory, since a rename cannot cross file systems.
  EXPECT_EQ(fs::path(temporary).parent_path(), fs::path(dir.path()));
  EXPECT_EQ(fs::path(temporary).filename().string().rfind(".t.flac.sheettools-", 0), 0u) << temporary;
  const std::string content = slurp(name);
  ASSERT_EQ(content.size(), 64u * 16384);
  // Block 27 was filled with 'a' + 27 % 26, which is 'b': the pieces arrived in order.
  EXPECT_EQ(content[16384 * 27], 'b');
  EXPECT_EQ(entries(dir.path()), std::set<std::string>{"t.flac"});
}

TEST(ReplaceFile, TheWritersFailureIsReturnedAndNothingChanges) {
  test_support::TempDir dir;
  const std::string name = dir.file("t.flac", "old");
  const auto failure = replace_file(name.c_str(), [&](int fd, const char*) -> std::optional<SheetFailure> {
    // Bytes already in the temporary do not matter: the target is touched only by the rename,
    // which a failing writer never reaches.
    write_all(fd, "half of it");
    return SheetFailure{"the writer's own reason", name, 0};
  });
  ASSERT_TRUE(failure);
  // The writer's text and name come back unaltered, and its error of 0 adds no system reason to
  // the message.
  EXPECT_EQ(test::failure_text(failure), "error: the writer's own reason: " + name + "\n");
  EXPECT_EQ(slurp(name), "old");
  EXPECT_EQ(entries(dir.path()), std::set<std::string>{"t.flac"});
}

TEST(ReplaceFile, ALongNameStillHasATemporary) {
  test_support::TempDir dir;
  // This name has 254 bytes, and the temporary adds a dot and an 18-byte suffix. Its base is
  // therefore cut to 255 - 1 - 18 = 236 bytes, which brings the whole to exactly the 255 allowed.
  const std::string base = std::string(250, 'n') + ".cue";
  const std::string name = dir.file(base, "old");
  EXPECT_EQ(test::failure_text(replace_file(name.c_str(), "new")), "");
  EXPECT_EQ(slurp(name), "new");
  EXPECT_EQ(entries(dir.path()), std::set<std::string>{base});
}

// A descriptor's name is written where it stands: a pipe is not replaced
// by a file.
TEST(ReplaceFile, ADescriptorsNameIsWrittenThrough) {
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  const std::string name = "/dev/fd/" + std::to_string(pipe_fds[1]);
  // Starts as something other than null, so the check below also proves that the writer ran.
  const char* given = "";
  const auto failure = replace_file(name.c_str(), [&](int fd, const char* path) -> std::optional<SheetFailure> {
    given = path;
    if (!write_all(fd, "through the pipe")) return SheetFailure{"unable to write file", name, errno};
    return std::nullopt;
  });
  ::close(pipe_fds[1]);
  EXPECT_EQ(test::failure_text(failure), "");
  // A null path tells the writer that there is no temporary and that its bytes go straight to the
  // destination.
  EXPECT_EQ(given, nullptr);
  char buffer[64];
  // The 16 bytes fit in the pipe's buffer, so the writer could finish before anything was read.
  const ssize_t n = ::read(pipe_fds[0], buffer, sizeof buffer);
  ::close(pipe_fds[0]);
  EXPECT_EQ(std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0), "through the pipe");
}

// A writer that needs a file of its own refuses anything else, and
// replaces the file standard output goes to rather than adding to it.
TEST(ReplaceFile, FileOnlyReplacesFilesAlone) {
  test_support::TempDir dir;
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  const std::string pipe_name = "/dev/fd/" + std::to_string(pipe_fds[1]);
  // A device, a pipe under a descriptor's name and a directory: all exist and none is a regular
  // file, so each is refused before anything is opened.
  for (const std::string& name : {std::string("/dev/null"), pipe_name, dir.path()}) {
    bool written = false;
    const auto failure = replace_file(
        name.c_str(),
        [&](int, const char*) -> std::optional<SheetFailure> {
          written = true;
          return std::nullopt;
        },
        ReplaceMode::FILE_ONLY);
    EXPECT_EQ(test::failure_text(failure), "error: not a regular file: " + name + "\n");
    EXPECT_FALSE(written) << name;
  }
  ::close(pipe_fds[0]);
  ::close(pipe_fds[1]);
  const std::string name = dir.file("out.flac", "old");
  const std::string said = in_child([&] {
    // The child's standard output now appends to the file, as after a shell's >>. Writing through
    // would match it by device and inode and leave "oldnew"; FILE_ONLY skips that match and
    // renames a new file into place.
    const int fd = ::open(name.c_str(), O_WRONLY | O_APPEND);
    if (fd < 0 || ::dup2(fd, 1) != 1) return std::string("no stdout");
    const auto failure = replace_file(
        name.c_str(),
        [](int fd, const char* temporary) -> std::optional<SheetFailure> {
          // A null path here would mean that the bytes were going through descriptor 1.
          if (temporary == nullptr || !write_all(fd, "new")) return SheetFailure{"not the temporary", "", errno};
          return std::nullopt;
        },
        ReplaceMode::FILE_ONLY);
    return test::failure_text(failure);
  });
  EXPECT_EQ(said, "");
  EXPECT_EQ(slurp(name), "new");
  EXPECT_EQ(entries(dir.path()), std::set<std::string>{"out.flac"});
}

// A file the user may not write is refused, even in a directory the user
// may write in, as cp refuses it; a link leads to the file it names. Root
// writes any; another user is root's child that gives up root.
TEST(ReplaceFile, AFileTheUserMayNotWriteIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root makes files of two users";
  struct Case {
    const char* what;
    uid_t owner;
    mode_t mode;
    bool as_nobody;
    bool through_link;
    bool replaced;
  };
  // What decides is whether the effective user may write the file that the name leads to, not who
  // owns it: an owner is refused his own 0444 file, and another user may replace a 0666 one.
  const Case cases[] = {
      {"root's read-only file, by another user", 0, 0444, true, false, false},
      {"root's file others may only read, by another user", 0, 0644, true, false, false},
      {"the user's own read-only file", 65534, 0444, true, false, false},
      {"root's read-only file through the user's link", 0, 0444, true, true, false},
      {"a file others may write, by another user", 0, 0666, true, false, true},
      {"the user's own file", 65534, 0644, true, false, true},
      {"root's read-only file, by root", 0, 0444, false, false, true},
      {"another user's read-only file, by root", 65534, 0444, false, false, true},
  };
  for (const Case& c : cases) {
    test_support::TempDir dir;
    // The other user owns the directory, so a temporary and a rename would succeed there; a
    // refusal can then only come from the file's own permissions.
    ASSERT_EQ(::chown(dir.path().c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const std::string file = dir.file("other.toc", "old");
    ASSERT_EQ(::chown(file.c_str(), c.owner, c.owner), 0);
    ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
    std::string name = file;
    if (c.through_link) {
      name = dir.path("link.toc");
      fs::create_symlink("other.toc", name);
      // Changes the owner of the link itself; chown would follow it to root's file.
      ASSERT_EQ(::lchown(name.c_str(), 65534, 65534), 0);
    }
    const auto before = entries(dir.path());
    const std::string said = in_child([&] {
      // Groups are dropped first, then the group, then the user, as each step needs the rights
      // that the last one gives up. A group kept from root could still grant access.
      if (c.as_nobody && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
        return std::string("still root");
      }
      return test::failure_text(replace_file(name.c_str(), "new"));
    });
    // The message gives the name as the caller wrote it, so for the linked case it is the link and
    // not the file behind it.
    EXPECT_EQ(said, c.replaced ? "" : "error: unable to write file: " + name + ": Permission denied\n") << c.what;
    EXPECT_EQ(slurp(file), c.replaced ? "new" : "old") << c.what;
    // Holds for replaced files too: the mode is put on the temporary after any change of owner,
    // which may clear some of its bits.
    EXPECT_EQ(mode_of(file), c.mode) << c.what;
    EXPECT_EQ(entries(dir.path()), before) << c.what;
  }
}

TEST(ReplaceFile, TheOwnerAndGroupAreKept) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root gives a file to another user";
  test_support::TempDir dir;
  const std::string name = dir.file("t.cue", "old");
  // The temporary is made by root, so the owner checked below can only come from the replacement
  // handing it over.
  ASSERT_EQ(::chown(name.c_str(), 65534, 65534), 0);
  EXPECT_EQ(test::failure_text(replace_file(name.c_str(), "new")), "");
  struct stat st;
  ASSERT_EQ(::stat(name.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
}

TEST(FileBatch, AllOrNothing) {
  // Three new files, the second of which meets a name taken meanwhile, or
  // a stop before its rename: the directory ends as it was, the taken
  // name's file untouched; else every target holds its bytes.
  struct Case {
    const char* what;
    bool taken;     // b.txt made between writing and commit
    // The commit asks before each rename, counting from 0. With 1, a.txt is already in place when
    // the stop comes and has to be removed again; -1 equals no count.
    int stop_at;    // the rename asked to stop before, -1 for none
    bool committed;
  } cases[] = {
      {"whole", false, -1, true},
      {"a name taken", true, -1, false},
      {"stopped", false, 1, false},
  };
  for (const auto& c : cases) {
    test_support::TempDir dir;
    const std::set<std::string> before = entries(dir.path());
    std::optional<SheetFailure> failed;
    {
      // The batch lives in a block of its own, so its destructor has also run before the directory
      // is checked.
      FileBatch batch;
      SheetFailure failure;
      for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
        const auto i = batch.add(dir.path(name), failure);
        ASSERT_TRUE(i.has_value()) << failure.text;
        // The descriptor still belongs to the batch, which syncs and closes it in commit; the test
        // must not close it.
        ASSERT_TRUE(write_all(batch.fd(*i), name));
      }
      EXPECT_EQ(entries(dir.path()).size(), 3u) << c.what;  // the temporaries, hidden
      // Made after the temporaries, so only the rename can notice it. That rename refuses an
      // existing name, and a.txt, renamed just before, is taken away again.
      if (c.taken) dir.file("b.txt", "theirs");
      int asked = 0;
      failed = batch.commit([&] { return asked++ == c.stop_at; });
    }
    if (c.committed) {
      EXPECT_FALSE(failed.has_value()) << c.what;
      EXPECT_EQ(entries(dir.path()), (std::set<std::string>{"a.txt", "b.txt", "c.txt"})) << c.what;
      EXPECT_EQ(slurp(dir.path("c.txt")), "c.txt");
      // mkostemp makes files private, 0600, so this mode shows that add set the usual one for a
      // new file.
      EXPECT_EQ(mode_of(dir.path("a.txt")), 0666 & ~umask_now());
    } else {
      ASSERT_TRUE(failed.has_value()) << c.what;
      // Both failures name b.txt: the rename it was refused, or the one it was stopped before.
      EXPECT_EQ(failed->name, dir.path("b.txt")) << c.what;
      std::set<std::string> expected = before;
      // The other party's file is the only addition allowed: neither a.txt nor a temporary may
      // remain.
      if (c.taken) expected.insert("b.txt");
      EXPECT_EQ(entries(dir.path()), expected) << c.what;
      if (c.taken) {
        EXPECT_EQ(slurp(dir.path("b.txt")), "theirs");
      }
    }
  }
}

TEST(FileBatch, EndsUncommittedWithNothingLeft) {
  test_support::TempDir dir;
  {
    FileBatch batch;
    SheetFailure failure;
    // This entry gets its temporary and is never committed; the end of the block has to remove it.
    ASSERT_TRUE(batch.add(dir.path("a.txt"), failure).has_value());
    // A directory that is not there makes no temporary.
    EXPECT_FALSE(batch.add(dir.path("none/b.txt"), failure).has_value());
    EXPECT_EQ(failure.text, "unable to open file for writing");
  }
  // Empty also means that a.txt itself was never made, since targets appear only in commit.
  EXPECT_TRUE(entries(dir.path()).empty());
}

}  // namespace
}  // namespace sheet
