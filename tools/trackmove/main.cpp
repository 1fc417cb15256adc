// trackmove: renames one file per track after the sheet's CD-TEXT, through
// a name template and filters set by ~/.trackmoverc and -o strings.
#include <cstdio>
#include <string>
#include <vector>

#include "cli.hpp"
#include "mapping.hpp"
#include "option_table.hpp"
#include "names.hpp"
#include "options.hpp"
#include "renames.hpp"
#include "sheet/printable.hpp"
#include "sheet/sheet_input.hpp"

namespace {

// Ends in a newline because options_table appends the default template and the strict characters
// to it. This is text for the reader: the suboptions themselves are applied by options_parse.
const char HELP[] =
    "\n"
    "-o options: a string of suboptions separated by commas, blanks or tabs:\n"
    "   case=none|lower|upper\tperform case conversion\n"
    "   underscore\t\t\treplace spaces with underscores\n"
    "   strict[=CHARS]\t\tstrict filenames (only allow safe characters),\n"
    "   \t\t\t\tcan optionally specify allowable characters\n"
    "   \t\t\t\t(besides alphanumeric)\n"
    "   nostrict\t\t\tdo not use strict filenames\n"
    "   replace=FROM/TO\t\treplace occurrences of FROM with TO\n"
    "   template=TEMPLATE\t\tset template (see Template Expansion)\n"
    "   safe=posix|windows\t\tnames any POSIX file system takes, or Windows\n"
    "   \t\t\t\ttoo (default posix)\n"
    "   order=auto|given\t\tmatch files to tracks by the sheet's file names,\n"
    "   \t\t\t\telse by the numbers in them (auto), or take them\n"
    "   \t\t\t\tin the order given\n"
    "   test\t\t\t\ttest mode; do not move files, implies -v\n"
    "   notest\t\t\tunset test mode\n"
    "\n"
    "Template Expansion\n"
    "%N - number of tracks\n"
    "%n - track number\n"
    "%T - album title\n"
    "%t - track title\n"
    "%M - album message\n"
    "%m - track message\n"
    "%A - album performer\n"
    "%a - track performer (the album's if the track has none)\n"
    "%G - album genre\n"
    "%g - track genre (the album's if the track has none)\n"
    "%c - composer (track, else album)\n"
    "%y - year (REM DATE)\n"
    "%d - disc number (REM DISCNUMBER)\n"
    "%D - total discs (REM TOTALDISCS)\n"
    "%F - original filename suffix (not including '.')\n"
    "%f - original filename prefix (not including '.')\n"
    "%. - '.' if original filename contains one\n"
    "\n"
    "Any other %<character> is expanded to that character.  For example, to get a\n"
    "'%', use %%.\n"
    "\n";

// An option listed here needs its own case in the switch of run, or it falls to the default branch
// and its usage_exit(1).
const tool::OptionTable OPTIONS = {
    "trackmove",
    {
        {'v', nullptr, nullptr, "print each rename, and how the files were matched to the tracks"},
        {'o', nullptr, "options", "apply an option string (below)"},
        {'e', "encoding", "encoding", "the sheet's text encoding (found if not given)"},
        {'t', nullptr, "format", "the sheet's format, where its name's suffix does not say", tool::sheet_format_words(),
         "sheet format", 0},
        {'f', nullptr, "file", "the sheet; - reads standard input", nullptr, nullptr, 0},
    },
    {{1, "[-t cue|toc] -f <file> files..."}},
};

/// The table with the suboptions, the template's conversions and the
/// defaults after the options.
const tool::OptionTable& options_table() {
  // The table takes a bare pointer to this text, so the string is static as well, and it is
  // declared first so that it is there when the table is made and is destroyed after it.
  static const std::string help = HELP + std::string("default template is \"") + trackmove::DEFAULT_TEMPLATE +
                                  "\"\n" + "strict characters include alphanumeric and \"" +
                                  trackmove::DEFAULT_STRICT_CHARS + "\"\n";
  // Copied from OPTIONS once, at the first call, and shared by the later ones.
  static const tool::OptionTable table = [] {
    tool::OptionTable t = OPTIONS;
    t.more_help = help.c_str();
    return t;
  }();
  return table;
}

/// The usage with every option, suboption and conversion, as --help.
void usage(std::FILE* out) { std::fputs(tool::help_text(options_table()).c_str(), out); }

// Goes by stages: settings, sheet, the match of files to tracks, the new names, and last the
// renames in a single call. The value returned is the exit status.
int run(int argc, char** argv) {
  trackmove::RenameSettings settings;
  // Read before the command line, whose -o strings are then applied to the same settings in the
  // order they come.
  trackmove::options_read_home(settings);

  sheet::SheetFile sheet;
  const tool::OptionTable& table = options_table();
  tool::TableReader options(table, argc, argv);
  for (int c; (c = options.next()) != -1;) {
    switch (c) {
      case 'o': {
        std::string why;
        if (trackmove::options_parse(settings, options.argument(), &why) != 0) {
          // An empty why means that the string held no suboption at all, so the message is made
          // here from the argument.
          tool::option_error(table, 'o', why.empty() ? std::string("no suboption in '") + options.argument() + "'" : why);
        }
        break;
      }
      case 't': sheet.format = tool::format_from_word(table, options.argument()); break;
      case 'v': settings.verbose = 1; break;
      // A second -f takes the place of the first; the name stays null without one, which is tested
      // after the loop.
      case 'f': sheet.name = options.argument(); break;
      case 'e': sheet.encoding = options.argument(); break;
      default: tool::usage_exit(1);
    }
  }
  // Comes before the test for a sheet, so that the bare command asks for the usage with 0 and is
  // not reported as lacking -f.
  if (argc == 1) tool::usage_exit(0);
  // operands() is the place in argv of the first argument after the options.
  const std::vector<std::string> old_names(argv + options.operands(), argv + argc);
  if (sheet.name == nullptr) tool::command_error(table, "no sheet: -f names it");
  if (old_names.empty()) tool::command_error(table, "no files to rename");

  const sheet::Disc disc = tool::read_sheet(sheet, settings.verbose != 0).disc;
  // Which file is which track is settled before anything moves.
  const trackmove::Mapping mapping = trackmove::files_map(disc, old_names, settings.given_order);
  if (settings.verbose != 0) {
    // Indexed by the value of mapping.rule, so the strings have to stand in the order of its
    // enumerators, and a new rule needs a string here.
    static const char* const RULES[] = {"files matched to tracks by the sheet's file names",
                                        "files taken in natural order", "files taken in the order given"};
    std::fprintf(stderr, "%s\n", RULES[static_cast<int>(mapping.rule)]);
  }
  // Prints the errors one and all before giving up; no new name has been built by then.
  if (!mapping.errors.empty()) {
    for (const auto& e : mapping.errors) std::fprintf(stderr, "error: %s\n", sheet::printable(e).c_str());
    return 1;
  }
  // New names land in the old files' directories.
  std::vector<std::string> from;
  // Runs parallel to from: the file from[i] gets the name to[i]. Both are pushed together below,
  // and a file that is skipped enters neither.
  std::vector<trackmove::NewName> to;
  for (const auto& f : mapping.files) {
    // A negative track marks the audio before track 1, which has no track to take a name from. It
    // is left out and is no error, so the exit status does not change.
    if (f.track < 0) {
      if (settings.verbose != 0) {
        std::fprintf(stderr, "%s: the audio before track 1, left as it is\n", sheet::printable(f.file).c_str());
      }
      continue;
    }
    from.push_back(f.file);
    // The old name goes along because the template can ask for its prefix and suffix (%f and %F).
    to.push_back(trackmove::name_build(settings, disc, f.track, f.file));
  }
  // Called once the names are complete, so it sees the renames as a whole; its true becomes exit
  // status 0.
  return trackmove::renames_apply(settings, from, to) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) { return tool::tool_main(argc, argv, usage, run); }
