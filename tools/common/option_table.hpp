// One table of options per tool, in the spirit of git's parse-options:
// from it come the getopt letters and long options, the usage lines,
// --help, --version, and the errors that name an option and what it takes.
#pragma once

#include <getopt.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

namespace tool {

/// One option of a tool.
struct OptionRow {
  /// The letter, or a code of 1000 and up for a long option alone.
  int code;
  /// The long name without "--", or null.
  const char* name;
  /// The argument's name in the usage ("file", "encoding"), or null for
  /// none; for a choice, its words are shown instead.
  const char* argument;
  /// One line for --help.
  const char* help;
  /// The words a choice takes, null-ended; null when it is no choice.
  const char* const* words = nullptr;
  /// What the value is, for an error ("gap mode").
  const char* what = nullptr;
  /// The usage forms it belongs to, as bits (1 for the first form); in a
  /// form's fixed text instead when 0.
  unsigned forms = 1;
};

/// One line of the usage: the options of its form in brackets, then its
/// fixed text ("-f <file>").
struct UsageForm {
  unsigned form;
  const char* tail;
};

struct OptionTable {
  const char* name;
  std::vector<OptionRow> options;
  std::vector<UsageForm> forms;
  /// Printed after the options by --help (and by the bare usage where the
  /// tool says so), or null.
  const char* more_help = nullptr;
};

/// The codes of the options every tool has.
inline constexpr int HELP = 900, VERSION = 901;

/// The name the tool was started under, without its directory.
std::string base_program_name();

/// "usage: NAME [-v] ... TAIL" lines, one per form.
std::string usage_text(const OptionTable& table);

/// The usage, then one line per option, then `more_help`.
std::string help_text(const OptionTable& table);

/// The getopt letters ("+f:t:v") and long options (with --help and
/// --version, ending in an all-zero entry).
std::string option_letters(const OptionTable& table);
std::vector<option> long_options(const OptionTable& table);

/// How an option is named in an error: "-g", or "--rate" for one without a
/// letter.
std::string option_label(const OptionTable& table, int code);

/// "NAME: LABEL: TEXT" on stderr, then the syntax error (status 1).
[[noreturn]] void option_error(const OptionTable& table, int code, const std::string& text);

/// The word's place among the option's words, or the error
/// "NAME: -g: unknown gap mode 'bogus' (prepend, append, split)".
int option_choice(const OptionTable& table, int code, const char* word);

/// "NAME: TEXT" on stderr, then the syntax error (status 1): a problem of
/// the command line that is no one option's.
[[noreturn]] void command_error(const OptionTable& table, const std::string& text);

/// Reads the options of a tool in command-line order, never permuted
/// (parsing stops at the first operand: a word not starting with '-', or a
/// lone "-", and after "--"), and answers --help and --version itself (on
/// stdout, status 0).
class TableReader {
 public:
  TableReader(const OptionTable& table, int argc, char** argv);
  /// The next option's code; '?' for a bad one (reported by getopt); -1
  /// when the options are done.
  int next();
  const char* argument() const { return optarg; }
  /// Index of the first operand once next() has given -1.
  int operands() const { return optind; }

 private:
  const OptionTable& table_;
  int argc_;
  char** argv_;
  std::string letters_;
  std::vector<option> longs_;
};

}  // namespace tool
