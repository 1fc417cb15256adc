#include "stop_signals.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "sheet/replace_file.hpp"
#include "temp_dir.hpp"

namespace tool {
namespace {

namespace fs = std::filesystem;

std::set<std::string> entries(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

/// How a child process that runs `body` ends: "exit N" or "signal N".
std::string child_end(const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child < 0) return "no child";
  if (child == 0) {
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) ::signal(sig, SIG_DFL);
    ::_exit(body());
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return "not waited for";
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
  return "exit " + std::to_string(WEXITSTATUS(status));
}

/// A writer that writes some of the new file, then has `sig` come.
sheet::FileWriter signalled_midway(int sig) {
  return [sig](int fd, const char*) -> std::optional<sheet::SheetFailure> {
    sheet::write_all(fd, std::string(100000, 'n'));
    ::kill(::getpid(), sig);
    sheet::write_all(fd, "the rest");
    return std::nullopt;
  };
}

// Each stop signal, while the new file is written, removes the temporary
// and ends the process as the signal does; the old file stays.
TEST(StopSignals, ASignalMidwayRemovesTheTemporary) {
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
    test_support::TempDir dir;
    const std::string name = dir.file("t.cue", "old sheet");
    const std::string end = child_end([&] {
      remove_temporaries_on_stop();
      sheet::replace_file(name.c_str(), signalled_midway(sig));
      return 0;
    });
    EXPECT_EQ(end, "signal " + std::to_string(sig));
    EXPECT_EQ(entries(dir.path()), std::set<std::string>{"t.cue"}) << sig;
    EXPECT_EQ(test_support::slurp(name), "old sheet") << sig;
  }
}

// A temporary renamed into place, or removed after a failed write, is no
// longer the handler's: a file made later under its name is not removed.
TEST(StopSignals, ATemporaryGoneIsForgotten) {
  struct Case {
    const char* what;
    bool fails;
  };
  for (const Case c : {Case{"replaced", false}, Case{"failed", true}}) {
    test_support::TempDir dir;
    const std::string name = dir.file("t.cue", "old sheet");
    const std::string end = child_end([&] {
      remove_temporaries_on_stop();
      std::string temporary;
      const auto failure = sheet::replace_file(name.c_str(), [&](int fd, const char* path) -> std::optional<sheet::SheetFailure> {
        temporary = path;
        sheet::write_all(fd, "new sheet");
        if (c.fails) return sheet::SheetFailure{"no", name, 0};
        return std::nullopt;
      });
      if (failure.has_value() != c.fails) return 2;
      std::ofstream(temporary) << "another program's";
      ::raise(SIGTERM);
      return 3;
    });
    EXPECT_EQ(end, "signal " + std::to_string(SIGTERM)) << c.what;
    EXPECT_EQ(entries(dir.path()).size(), 2u) << c.what;
    EXPECT_EQ(test_support::slurp(name), c.fails ? "old sheet" : "new sheet") << c.what;
  }
}

// A signal the process ignores (as nohup has it ignore SIGHUP) stays
// ignored: the file is replaced all the same.
TEST(StopSignals, AnIgnoredSignalStaysIgnored) {
  test_support::TempDir dir;
  const std::string name = dir.file("t.cue", "old sheet");
  const std::string end = child_end([&] {
    ::signal(SIGHUP, SIG_IGN);
    remove_temporaries_on_stop();
    return sheet::replace_file(name.c_str(), signalled_midway(SIGHUP)) ? 1 : 0;
  });
  EXPECT_EQ(end, "exit 0");
  EXPECT_EQ(entries(dir.path()), std::set<std::string>{"t.cue"});
  EXPECT_EQ(test_support::slurp(name), std::string(100000, 'n') + "the rest");
}

// Held off, a stop signal waits and is seen; the run then ends by it.
TEST(StopSignals, AHeldSignalWaitsUntilTheRunEndsByIt) {
  const std::string end = child_end([] {
    StopSignalsHeld held;
    if (held.pending() != 0) return 1;
    ::kill(::getpid(), SIGTERM);
    if (held.pending() != SIGTERM) return 2;
    end_by_signal(held.pending());
  });
  EXPECT_EQ(end, "signal " + std::to_string(SIGTERM));
}

// Held to the end, a signal that comes once the step is whole waits with
// the process: the run ends as it would have.
TEST(StopSignals, HeldToTheEndASignalIsTooLate) {
  const std::string end = child_end([] {
    {
      StopSignalsHeld held;
      held.to_the_end();
    }
    ::kill(::getpid(), SIGINT);
    return 0;
  });
  EXPECT_EQ(end, "exit 0");
}

}  // namespace
}  // namespace tool
