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

/// Options with just a standard input.
inline Options input(std::string text) {
  Options options;
  options.input = std::move(text);
  return options;
}

/// The peak resident size in KiB of the program `argv` runs.
long peak_rss_kb(const std::vector<std::string>& argv, const Options& options = {});

using test_support::slurp;
using test_support::TempDir;

}  // namespace e2e
