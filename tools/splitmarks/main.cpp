// splitmarks: prints where each track begins in its file, one line per
// split point, in M:SS.FF (FF counts CD frames), seconds or samples. Where
// a track has a gap (INDEX 00), -g says which piece it goes with.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <string>

#include "cli.hpp"
#include "option_table.hpp"
#include "sheet/sheet.hpp"
#include "sheet/split_points.hpp"

namespace {

constexpr int RATE = 1000, NO_HTOA = 1001;  // long options without a letter

constexpr const char* GAP_WORDS[] = {"prepend", "append", "split", nullptr};
constexpr const char* FORMAT_WORDS[] = {"msf", "seconds", "samples", nullptr};

const tool::OptionTable OPTIONS = {
    "splitmarks",
    {
        {'v', nullptr, nullptr, "say the sheet's encoding where it is not UTF-8"},
        {'g', "gaps", "mode", "where a track's gap (INDEX 00) goes: with its track, the track before, or a piece of its own",
         GAP_WORDS, "gap mode"},
        {'F', "format", "format", "M:SS.FF (FF counts CD frames), seconds, or samples at --rate", FORMAT_WORDS,
         "time format"},
        {RATE, "rate", "N", "samples a second for -F samples (default 44100)"},
        {NO_HTOA, "no-htoa", nullptr, "with -g append or split, leave audio before track 1 with track 1"},
        {'e', "encoding", "encoding", "the sheet's text encoding (found if not given)"},
        {'t', nullptr, "format", "the sheet's format, where its name's suffix does not say", tool::SHEET_FORMAT_WORDS,
         "sheet format", 0},
        {'f', nullptr, "file", "the sheet; - reads standard input", nullptr, nullptr, 0},
    },
    {{1, "[-t cue|toc] -f <file>"}},
};

void usage(std::FILE* out) { std::fputs(tool::usage_text(OPTIONS).c_str(), out); }

enum class Format { MSF, SECONDS, SAMPLES };

struct Marks {
  sheet::GapMode gaps = sheet::GapMode::PREPEND;
  Format format = Format::MSF;
  long long rate = 44100;
  /// A hidden track before track one (its pregap in the file) stays with
  /// track one.
  bool htoa = true;
};

void breakpoint_print(const Marks& marks, sheet::frames time) {
  const long long f = time;
  switch (marks.format) {
    case Format::MSF: {
      int minutes = 0, seconds = 0, frame = 0;
      sheet::time_to_msf(time, minutes, seconds, frame);
      std::printf("%d:%02d.%02d\n", minutes, seconds, frame);
      break;
    }
    case Format::SECONDS: {
      // Microseconds, rounded to the nearest: f / 75 s = f * 40000 / 3 us.
      const long long us = (f * 80000 + 3) / 6;
      std::printf("%lld.%06lld\n", us / 1000000, us % 1000000);
      break;
    }
    case Format::SAMPLES:
      std::printf("%lld\n", f * marks.rate / 75);  // down where rate / 75 is not whole
      break;
  }
}

/// The points of every track, in its own file; a point at 0 of its file is
/// where that file begins, and gives no line. The first point that comes
/// before the one printed last in its file is said once on stderr (a
/// splitter fails on it), and printed all the same.
void breakpoints_print(const Marks& marks, const sheet::Disc& disc) {
  const sheet::SplitPoint* last = nullptr;
  bool told = false;
  for (const sheet::SplitPoint& p : sheet::split_points(disc, marks.gaps, marks.htoa)) {
    if (p.position == 0) continue;
    if (!told && last != nullptr && last->file == p.file && p.position < last->position) {
      tool::flush_stdout();
      std::fprintf(stderr, "warning: track %d begins before track %d\n", p.track + 1, last->track + 1);
      told = true;
    }
    breakpoint_print(marks, p.position);
    last = &p;
  }
}

int run(int argc, char** argv) {
  sheet::SheetFile sheet;
  Marks marks;
  bool verbose = false;
  tool::TableReader options(OPTIONS, argc, argv);
  for (int c; (c = options.next()) != -1;) {
    switch (c) {
      case 'f': sheet.name = options.argument(); break;
      case 't': sheet.format = tool::format_from_word(OPTIONS, options.argument()); break;
      case 'v': verbose = true; break;
      case 'e': sheet.encoding = options.argument(); break;
      case 'g': marks.gaps = static_cast<sheet::GapMode>(tool::option_choice(OPTIONS, 'g', options.argument())); break;
      case 'F': marks.format = static_cast<Format>(tool::option_choice(OPTIONS, 'F', options.argument())); break;
      case RATE: {
        char* end = nullptr;
        const long long rate = std::strtoll(options.argument(), &end, 10);
        if (*options.argument() == '\0' || *end != '\0' || rate <= 0 || rate > 100000000) {
          tool::option_error(OPTIONS, RATE, std::string("'") + options.argument() + "' is not a sample rate (1 to 100000000)");
        }
        marks.rate = rate;
        break;
      }
      case NO_HTOA: marks.htoa = false; break;
      default: tool::usage_exit(1);
    }
  }
  if (argc == 1) tool::usage_exit(0);
  if (options.operands() < argc) tool::command_error(OPTIONS, std::string("unexpected argument '") + argv[options.operands()] + "'");
  if (sheet.name == nullptr) tool::command_error(OPTIONS, "no sheet: -f names it");

  sheet::Disc disc;
  tool::read_sheet(disc, sheet, verbose);
  breakpoints_print(marks, disc);
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return tool::tool_main(argc, argv, usage, run); }
