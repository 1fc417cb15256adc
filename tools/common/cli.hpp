// What every tool's main needs and the sheet library does not: options read
// in command-line order, the usage and syntax-error exit, the -t words, and
// the check of standard output when the tool ends.
#pragma once

#include <cstdio>
#include <string>

#include "sheet/sheet_input.hpp"

namespace tool {

/// Thrown to end a run with `status` once all has been said on stderr;
/// tool_main catches it.
struct SheetExit {
  int status;
};

/// Reports "error: TEXT: NAME" and ends the run with status 1.
[[noreturn]] void fail(const sheet::SheetFailure& failure);

/// Reads the sheet with its diagnostics on stderr, or ends the run when it
/// cannot be read. An encoding guessed from too little text is said as a
/// warning; with `verbose`, any other encoding than UTF-8 is said too.
sheet::SheetRead read_sheet(const sheet::SheetFile& sheet, bool verbose);

/// The sheet to read with the tag helper the tools run (tag_helper.hpp).
sheet::SheetFile with_tag_helper(sheet::SheetFile sheet);

/// Flushes stdout (to keep its lines and stderr's in order); the reason
/// of a first failure is kept for the error at the end of the run.
void flush_stdout();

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

struct OptionTable;

/// The -t words, from the format table, null-ended for an option row:
/// the sheet formats' (every tool takes them), or every format's.
const char* const* sheet_format_words();
const char* const* all_format_words();

/// The -t words of one kind of format, in table order, joined by
/// `separator` ("ffmetadata|mkvxml|...").
std::string format_words_text(sheet::FormatKind kind, const char* separator);

/// The -t word in any case, among the words of the table's -t; any other
/// word is the error that names it.
sheet::SheetFormat format_from_word(const OptionTable& table, const char* word);

}  // namespace tool
