// What every tool's main needs and the sheet library does not: options read
// in command-line order, the usage and syntax-error exit, the -t words, and
// the check of standard output when the tool ends.
#pragma once

#include <cstdio>
#include <string>

#include "sheet/sheet.hpp"

namespace tool {

/// The first word of the command line, the name the tool was started under.
extern const char* program_name;

/// Writes a tool's usage text to the stream.
using UsagePrinter = void (*)(std::FILE*);

/// Status 0: the usage on stdout, then the run ends with 0. Any other status:
/// "NAME: syntax error" and "run `NAME' for usage" on stderr, then that status.
[[noreturn]] void usage_exit(int status);

/// Runs a tool's body: keeps program_name, turns a SheetExit into the exit
/// status, and makes a failed write to stdout an error with status 1.
int tool_main(int argc, char** argv, UsagePrinter usage, int (*run)(int argc, char** argv));

/// Options in command-line order, never permuted: parsing stops at the first
/// operand (a word not starting with '-', or a lone "-") and after "--".
class OptionReader {
 public:
  OptionReader(int argc, char** argv, const char* letters);
  /// The next option letter; '?' for a bad option (already reported on
  /// stderr); -1 when the options are done.
  int next();
  const char* argument() const;
  /// Index of the first operand once next() has given -1.
  int operands() const;

 private:
  int argc_;
  char** argv_;
  std::string letters_;
};

/// The -t word: exactly "cue" or "toc"; any other word keeps `current`.
sheet::SheetFormat format_from_word(const char* word, sheet::SheetFormat current);

}  // namespace tool
