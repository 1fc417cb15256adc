#include "cli.hpp"

#include <vector>

#include "option_table.hpp"
#include "say.hpp"
#include "stop_signals.hpp"
#include "tag_helper.hpp"
#include "sheet/printable.hpp"

#include <strings.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <unistd.h>

namespace tool {

const char* program_name = "";

namespace {
UsagePrinter usage_printer = nullptr;
/// The errno of the first failed flush of stdout.
int stdout_error = 0;
}

void flush_stdout() {
  // Only the first errno is kept, because a later flush may succeed or fail for another reason;
  // tool_main prefers this one in its report.
  if (std::fflush(stdout) != 0 && stdout_error == 0) stdout_error = errno;
}

void fail(const sheet::SheetFailure& failure) {
  say_failure(failure);
  throw SheetExit{1};
}

sheet::SheetRead read_sheet(const sheet::SheetFile& sheet, bool verbose) {
  StderrSink sink;
  sheet::SheetRead read = sheet::sheet_read(with_tag_helper(sheet), sink);
  if (read.failure) fail(*read.failure);
  // A guess is said whether asked or not, in place of the -v line.
  if (!read.encoding_sure) {
    std::fprintf(stderr, "%s: warning: encoding guessed as %s from too little text (give -e to be sure)\n",
                 sheet::printable(sheet.name).c_str(), sheet::printable(read.encoding).c_str());
  } else if (verbose && read.encoding != "UTF-8") {
    std::fprintf(stderr, "%s: encoding: %s\n", sheet::printable(sheet.name).c_str(),
                 sheet::printable(read.encoding).c_str());
  }
  return read;
}

sheet::SheetFile with_tag_helper(sheet::SheetFile sheet) {
  sheet.tag_helper = tag_helper();
  return sheet;
}

void usage_exit(int status) {
  if (status == 0) {
    if (usage_printer != nullptr) usage_printer(stdout);
  } else {
    std::fprintf(stderr, "%s: syntax error\n", program_name);
    std::fprintf(stderr, "run `%s' for usage\n", program_name);
  }
  throw SheetExit{status};
}

int tool_main(int argc, char** argv, UsagePrinter usage, int (*run)(int argc, char** argv)) {
  program_name = argc > 0 ? argv[0] : "";
  usage_printer = usage;
  // A stop signal ends the run with no temporary file left behind.
  remove_temporaries_on_stop();
  int status = 0;
  bool fatal = false;
  try {
    status = run(argc, argv);
  } catch (const SheetExit& exit) {
    status = exit.status;
    fatal = status != 0;
  } catch (const std::bad_alloc&) {
    std::fputs("error: out of memory\n", stderr);
    return 1;
  }
  // A fatal error has said all there is to say; otherwise a product that
  // did not reach stdout is a failure, not a success.
  if (!fatal) {
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    const int error = stdout_error != 0 ? stdout_error : errno;
    if (!flushed || std::ferror(stdout)) {
      say_failure(sheet::SheetFailure{"unable to write to standard output", "", error});
      status = 1;
    }
  }
  return status;
}

namespace {

/// The words of the formats that `take` takes, null-ended.
std::vector<const char*> words_of(bool (*take)(const sheet::Format&)) {
  std::vector<const char*> words;
  for (const sheet::Format& f : sheet::formats()) {
    if (take(f)) words.push_back(f.word);
  }
  words.push_back(nullptr);
  return words;
}

}  // namespace

const char* const* sheet_format_words() {
  static const auto words = words_of([](const sheet::Format& f) { return f.kind == sheet::FormatKind::SHEET; });
  return words.data();
}

const char* const* all_format_words() {
  static const auto words = words_of([](const sheet::Format&) { return true; });
  return words.data();
}

std::string format_words_text(sheet::FormatKind kind, const char* separator) {
  std::string text;
  for (const sheet::Format& f : sheet::formats()) {
    if (f.kind != kind) continue;
    if (!text.empty()) text += separator;
    text += f.word;
  }
  return text;
}

sheet::SheetFormat format_from_word(const OptionTable& table, const char* word) {
  // Among the words the tool's -t takes.
  for (const OptionRow& row : table.options) {
    if (row.code != 't') continue;
    for (int n = 0; row.words[n] != nullptr; ++n) {
      if (strcasecmp(word, row.words[n]) == 0) return sheet::format_by_word(row.words[n])->id;
    }
  }
  option_choice(table, 't', word);  // names the word, and ends the run
  return sheet::FORMAT_UNKNOWN;
}

}  // namespace tool
