#include "option_table.hpp"

#include <cstring>

#include "cli.hpp"
#include "sheet/printable.hpp"

#ifndef SHEETTOOLS_VERSION
#define SHEETTOOLS_VERSION "unknown"
#endif

namespace tool {

namespace {

const OptionSpec* find(const ToolSpec& spec, int code) {
  for (const OptionSpec& o : spec.options) {
    if (o.code == code) return &o;
  }
  return nullptr;
}

bool has_letter(const OptionSpec& o) { return o.code > 0 && o.code < 256; }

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
std::string synopsis(const OptionSpec& o) {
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

std::string usage_text(const ToolSpec& spec) {
  std::string text;
  for (std::size_t k = 0; k < spec.forms.size(); ++k) {
    const UsageForm& form = spec.forms[k];
    text += k == 0 ? "usage: " : "   or: ";
    text += spec.name;
    for (const OptionSpec& o : spec.options) {
      if ((o.forms & form.form) != 0) text += " [" + synopsis(o) + "]";
    }
    text += " ";
    text += form.tail;
    text += "\n";
  }
  return text;
}

std::string help_text(const ToolSpec& spec) {
  std::string text = usage_text(spec) + "\n";
  auto line = [&](const std::string& left, const char* help) {
    // A long left column puts the help on a line of its own.
    std::string l = "  " + left;
    l += l.size() < 30 ? std::string(30 - l.size(), ' ') : "\n" + std::string(30, ' ');
    text += l + help + "\n";
  };
  for (const OptionSpec& o : spec.options) {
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
  if (spec.more_help != nullptr) text += spec.more_help;
  return text;
}

std::string option_letters(const ToolSpec& spec) {
  std::string letters = "+";
  for (const OptionSpec& o : spec.options) {
    if (!has_letter(o)) continue;
    letters += static_cast<char>(o.code);
    if (o.argument != nullptr || o.words != nullptr) letters += ':';
  }
  return letters;
}

std::vector<option> long_options(const ToolSpec& spec) {
  std::vector<option> longs;
  for (const OptionSpec& o : spec.options) {
    if (o.name == nullptr) continue;
    longs.push_back(option{o.name, o.argument != nullptr || o.words != nullptr ? required_argument : no_argument,
                           nullptr, o.code});
  }
  longs.push_back(option{"help", no_argument, nullptr, HELP});
  longs.push_back(option{"version", no_argument, nullptr, VERSION});
  longs.push_back(option{nullptr, 0, nullptr, 0});
  return longs;
}

std::string option_label(const ToolSpec& spec, int code) {
  const OptionSpec* o = find(spec, code);
  if (o == nullptr) return "?";
  return has_letter(*o) ? std::string("-") + static_cast<char>(o->code) : std::string("--") + o->name;
}

void command_error(const ToolSpec& spec, const std::string& text) {
  flush_stdout();
  std::fprintf(stderr, "%s: %s\n", spec.name, sheet::printable(text).c_str());
  usage_exit(1);
}

void option_error(const ToolSpec& spec, int code, const std::string& text) {
  command_error(spec, option_label(spec, code) + ": " + text);
}

int option_choice(const ToolSpec& spec, int code, const char* word) {
  const OptionSpec* o = find(spec, code);
  int n = 0;
  for (const char* const* w = o->words; *w != nullptr; ++w, ++n) {
    if (std::strcmp(word, *w) == 0) return n;
  }
  option_error(spec, code,
               std::string("unknown ") + o->what + " '" + word + "' (" + joined(o->words, ", ") + ")");
}

TableReader::TableReader(const ToolSpec& spec, int argc, char** argv)
    : spec_(spec), argc_(argc), argv_(argv), letters_(option_letters(spec)), longs_(long_options(spec)) {
  optind = 1;
}

int TableReader::next() {
  const int c = getopt_long(argc_, argv_, letters_.c_str(), longs_.data(), nullptr);
  if (c == HELP) {
    std::fputs(help_text(spec_).c_str(), stdout);
    throw SheetExit{0};
  }
  if (c == VERSION) {
    std::printf("%s %s\n", spec_.name, SHEETTOOLS_VERSION);
    throw SheetExit{0};
  }
  return c;
}

}  // namespace tool
