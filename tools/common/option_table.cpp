/*
 * Derives a tool's whole command line from one OptionTable: the getopt letters and long options,
 * the usage and help texts, and the errors that name an option. TableReader builds the getopt
 * tables once and then hands out codes, answering help and version itself. Errors pass from
 * option_choice through option_error to command_error, which ends in usage_exit, so none of them
 * comes back to the caller. Rows are found by code, and the first match wins.
 */
#include "option_table.hpp"

#include <cstring>

#include "cli.hpp"
#include "sheet/printable.hpp"

#ifndef SHEETTOOLS_VERSION
#define SHEETTOOLS_VERSION "unknown"
#endif

namespace tool {

namespace {

const OptionRow* find(const OptionTable& table, int code) {
  for (const OptionRow& o : table.options) {
    if (o.code == code) return &o;
  }
  return nullptr;
}

// Only codes from 1 to 255 can stand as a letter; larger ones, such as 1000 for a long option
// alone, must never be cast to char.
bool has_letter(const OptionRow& o) { return o.code > 0 && o.code < 256; }

/// The choice's words joined by `separator`.
std::string joined(const char* const* words, const char* separator) {
  std::string text;
  for (const char* const* w = words; *w != nullptr; ++w) {
    if (w != words) text += separator;
    text += *w;
  }
  return text;
}

/// "-g prepend|append|split", "--rate N", "-v".
std::string synopsis(const OptionRow& o) {
  // A row without a letter must have a long name, as the name is the only thing left to show.
  std::string text = has_letter(o) ? std::string("-") + static_cast<char>(o.code) : std::string("--") + o.name;
  if (o.words != nullptr) {
    text += " " + joined(o.words, "|");
  } else if (o.argument != nullptr) {
    text += " ";
    text += o.argument;
  }
  return text;
}

}  // namespace

std::string base_program_name() {
  const char* slash = std::strrchr(program_name, '/');
  return slash == nullptr ? program_name : slash + 1;
}

std::string usage_text(const OptionTable& table) {
  std::string text;
  for (std::size_t k = 0; k < table.forms.size(); ++k) {
    const UsageForm& form = table.forms[k];
    // Both prefixes are seven characters wide, so the tool's name lines up under itself.
    text += k == 0 ? "usage: " : "   or: ";
    text += table.name;
    for (const OptionRow& o : table.options) {
      // Forms are matched as bits: a row with forms 3 shows in forms 1 and 2, and one with 0 shows
      // in no brackets.
      if ((o.forms & form.form) != 0) text += " [" + synopsis(o) + "]";
    }
    text += " ";
    text += form.tail;
    text += "\n";
  }
  return text;
}

std::string help_text(const OptionTable& table) {
  std::string text = usage_text(table) + "\n";
  auto line = [&](const std::string& left, const char* help) {
    // A long left column puts the help on a line of its own.
    std::string l = "  " + left;
    // Help starts at column 30. "  -v, --verbose" is 15 characters long and gets 15 spaces; a left
    // part of 30 or more goes on a line of its own.
    l += l.size() < 30 ? std::string(30 - l.size(), ' ') : "\n" + std::string(30, ' ');
    text += l + help + "\n";
  };
  for (const OptionRow& o : table.options) {
    // Such a row is still accepted, since the getopt tables below do not look at help, and its
    // forms bits still put it in the usage.
    if (o.help == nullptr) continue;  // not offered
    std::string left;
    if (has_letter(o)) left = std::string("-") + static_cast<char>(o.code);
    if (o.name != nullptr) left += (left.empty() ? "--" : ", --") + std::string(o.name);
    if (o.words != nullptr) {
      left += " " + joined(o.words, "|");
    } else if (o.argument != nullptr) {
      left += " ";
      left += o.argument;
    }
    line(left, o.help);
  }
  line("--help", "print this help and exit");
  line("--version", "print the version and exit");
  if (table.more_help != nullptr) text += table.more_help;
  return text;
}

std::string option_letters(const OptionTable& table) {
  // The leading "+" makes getopt_long stop at the first operand instead of moving operands to the
  // end.
  std::string letters = "+";
  for (const OptionRow& o : table.options) {
    if (!has_letter(o)) continue;
    letters += static_cast<char>(o.code);
    if (o.argument != nullptr || o.words != nullptr) letters += ':';
  }
  return letters;
}

std::vector<option> long_options(const OptionTable& table) {
  std::vector<option> longs;
  for (const OptionRow& o : table.options) {
    if (o.name == nullptr) continue;
    // With a null flag getopt_long returns the row's code, so the letter and the long name reach
    // the caller as the same value. The name is a borrowed pointer and must outlive the vector.
    longs.push_back(option{o.name, o.argument != nullptr || o.words != nullptr ? required_argument : no_argument,
                           nullptr, o.code});
  }
  longs.push_back(option{"help", no_argument, nullptr, HELP});
  longs.push_back(option{"version", no_argument, nullptr, VERSION});
  longs.push_back(option{nullptr, 0, nullptr, 0});
  return longs;
}

std::string option_label(const OptionTable& table, int code) {
  const OptionRow* o = find(table, code);
  if (o == nullptr) return "?";
  return has_letter(*o) ? std::string("-") + static_cast<char>(o->code) : std::string("--") + o->name;
}

void command_error(const OptionTable& table, const std::string& text) {
  flush_stdout();
  std::fprintf(stderr, "%s: %s\n", table.name, sheet::printable(text).c_str());
  usage_exit(1);
}

void option_error(const OptionTable& table, int code, const std::string& text) {
  command_error(table, option_label(table, code) + ": " + text);
}

// The code must belong to a row that has words and what set. The match is exact in case, and the
// result counts from 0: "append" among prepend, append, split gives 1.
int option_choice(const OptionTable& table, int code, const char* word) {
  const OptionRow* o = find(table, code);
  int n = 0;
  for (const char* const* w = o->words; *w != nullptr; ++w, ++n) {
    if (std::strcmp(word, *w) == 0) return n;
  }
  option_error(table, code,
               std::string("unknown ") + o->what + " '" + word + "' (" + joined(o->words, ", ") + ")");
}

// The table is kept by reference, so it must outlive the reader. Setting optind to 1 starts the
// scan at the first word after the program name.
TableReader::TableReader(const OptionTable& table, int argc, char** argv)
    : table_(table), argc_(argc), argv_(argv), letters_(option_letters(table)), longs_(long_options(table)) {
  optind = 1;
}

int TableReader::next() {
  const int c = getopt_long(argc_, argv_, letters_.c_str(), longs_.data(), nullptr);
  if (c == HELP) {
    std::fputs(help_text(table_).c_str(), stdout);
    // Thrown rather than calling exit, so that tool_main still flushes stdout and reports a help
    // text that could not be written.
    throw SheetExit{0};
  }
  if (c == VERSION) {
    std::printf("%s %s\n", table_.name, SHEETTOOLS_VERSION);
    throw SheetExit{0};
  }
  return c;
}

}  // namespace tool
