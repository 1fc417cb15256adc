// trackmove: renames one file per track after the sheet's CD-TEXT, through
// a name template and filters set by ~/.trackmoverc and -o strings.
#include <cstdio>
#include <string>
#include <vector>

#include "cli.hpp"
#include "names.hpp"
#include "options.hpp"
#include "renames.hpp"
#include "sheet/sheet.hpp"

namespace {

const char HELP[] =
    "\n"
    "OPTIONS\n"
    "-v\t\t\t\tverbose; print filenames\n"
    "-e encoding\t\t\tthe sheet's text encoding (detected if not given)\n"
    "-o options\t\t\tcomma separated string of options:\n"
    "   case=none|lower|upper\tperform case conversion\n"
    "   underscore\t\t\treplace spaces with underscores\n"
    "   strict[=CHARS]\t\tstrict filenames (only allow safe characters),\n"
    "   \t\t\t\tcan optionally specify allowable characters\n"
    "   \t\t\t\t(besides alphanumeric)\n"
    "   nostrict\t\t\tdo not use strict filenames\n"
    "   replace=FROM/TO\t\treplace occurances of FROM with TO\n"
    "   template=TEMPLATE\t\tset template (see Template Expansion)\n"
    "   safe=posix|windows\t\tnames any POSIX file system takes, or Windows\n"
    "   \t\t\t\ttoo (default posix)\n"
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

void usage(std::FILE* out) {
  std::fprintf(out, "%s: usage: trackmove [-v] [-o options] [-e encoding] [-t cue|toc] -f <file> files...\n",
               tool::program_name);
  std::fputs(HELP, out);
  std::fprintf(out, "default template is \"%s\"\n", trackmove::DEFAULT_TEMPLATE);
  std::fprintf(out, "strict characters include alphanumeric and \"%s\"\n",
               trackmove::DEFAULT_STRICT_CHARS);
}

int run(int argc, char** argv) {
  trackmove::RenameSettings settings;
  trackmove::options_read_home(settings);

  sheet::SheetFile sheet;
  tool::OptionReader options(argc, argv, "f:t:vo:e:");
  for (int c; (c = options.next()) != -1;) {
    switch (c) {
      case 'o':
        if (trackmove::options_parse(settings, options.argument()) != 0) tool::usage_exit(1);
        break;
      case 't': sheet.format = tool::format_from_word(options.argument(), sheet.format); break;
      case 'v': settings.verbose = 1; break;
      case 'f': sheet.name = options.argument(); break;
      case 'e': sheet.encoding = options.argument(); break;
      default: tool::usage_exit(1);
    }
  }
  if (argc == 1) tool::usage_exit(0);
  const std::vector<std::string> old_names(argv + options.operands(), argv + argc);
  if (old_names.empty() || sheet.name == nullptr) tool::usage_exit(1);

  sheet::Disc disc;
  tool::read_sheet(disc, sheet, settings.verbose != 0);
  // New names land in the old files' directories.
  const auto new_names = trackmove::names_build(settings, disc, old_names);
  return trackmove::renames_apply(settings, old_names, new_names) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) { return tool::tool_main(argc, argv, usage, run); }
