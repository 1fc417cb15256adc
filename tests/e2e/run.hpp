// Runs a built program as a user would: arguments, standard input, a
// working directory and environment, and what it wrote and returned.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "temp_dir.hpp"

namespace e2e {

struct Result {
  int status = -1;  ///< exit status; 128 + signal when killed by one
  std::string out;
  std::string err;
};

struct Options {
  std::string input;                 ///< standard input
  std::string cwd;                   ///< working directory, if not the test's
  /// Set (or unset) on top of ours, in which LC_ALL is C.UTF-8.
  std::map<std::string, std::optional<std::string>> env;
  std::string stdout_path;           ///< send stdout to this file instead (e.g. /dev/full)
};

Result run(const std::vector<std::string>& argv, const Options& options = {});

/// Whether `name` is a program on the PATH.
inline bool have_program(const std::string& name) {
  return run({"/bin/sh", "-c", "command -v " + name}).status == 0;
}

/// Options with just a standard input.
inline Options input(std::string text) {
  Options options;
  options.input = std::move(text);
  return options;
}

/// A program started with its output going to files, for a test that
/// signals it while it runs; the signals start at their default action.
class Running {
 public:
  /// Starts `argv`; its stdout and stderr go to files in `dir`.
  Running(const std::vector<std::string>& argv, const Options& options, const std::string& dir);
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;
  /// Ends a program still running (SIGKILL) and waits for it.
  ~Running();

  /// Sends `sig` to the program.
  void signal(int sig) const;
  /// Sends `sig` to the program and those it started, as a terminal's
  /// Control-C does: the program leads a process group of its own.
  void signal_group(int sig) const;
  /// Waits for the program to end: what it wrote and its status.
  Result wait();

 private:
  int pid_ = -1;
  std::string out_, err_;
};

/// The entries made in a directory (created, or renamed into it), as they
/// come, from the moment it is made.
class DirectoryWatch {
 public:
  explicit DirectoryWatch(const std::string& dir);
  ~DirectoryWatch();
  DirectoryWatch(const DirectoryWatch&) = delete;
  DirectoryWatch& operator=(const DirectoryWatch&) = delete;

  /// Waits until an entry whose name begins with `prefix` is made; false
  /// when none is within `seconds`.
  bool wait_for(const std::string& prefix, int seconds = 30);

 private:
  int fd_ = -1;
};

/// The peak resident size in KiB of the program `argv` runs.
long peak_rss_kb(const std::vector<std::string>& argv, const Options& options = {});

using test_support::slurp;
using test_support::TempDir;

}  // namespace e2e
