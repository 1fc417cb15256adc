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

/// Where a track's gap goes: with the track (it begins at its first index
/// point), with the track before (it begins at INDEX 01), or a piece of its
/// own (both points).
enum class Gaps { PREPEND, APPEND, SPLIT };

enum class Format { MSF, SECONDS, SAMPLES };

struct Marks {
  Gaps gaps = Gaps::PREPEND;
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

/// The track's INDEX 00 and INDEX 01 points; null where it has none.
void track_points(const sheet::Track& t, const sheet::IndexPoint*& gap, const sheet::IndexPoint*& start) {
  gap = start = nullptr;
  for (const auto& p : t.indexes) {
    if (p.number == 0 && gap == nullptr && start == nullptr) gap = &p;
    if (p.number == 1 && start == nullptr) start = &p;
  }
}

/// The points of every track, in its own file; a point at 0 of its file is
/// where that file begins, and gives no line. The first point that comes
/// before the one printed last in its file is said once on stderr (a
/// splitter fails on it), and printed all the same.
void breakpoints_print(const Marks& marks, const sheet::Disc& disc) {
  const sheet::IndexPoint* last = nullptr;
  int last_track = 0;
  bool told = false;
  for (int i = 0; i < disc.track_count(); ++i) {
    const sheet::IndexPoint* first = sheet::track_first_index(disc, i);
    if (first == nullptr) continue;
    const sheet::IndexPoint *gap = nullptr, *start = nullptr;
    track_points(disc.tracks[i], gap, start);
    std::vector<const sheet::IndexPoint*> points;
    if (marks.gaps == Gaps::PREPEND || start == nullptr) {
      points.push_back(first);
    } else {
      // A pregap in the file before track one is a hidden track: a piece
      // of its own unless --no-htoa leaves it with track one.
      const bool hidden = i == 0 && gap != nullptr && gap->position == 0 && gap->file == start->file;
      if (marks.gaps == Gaps::SPLIT && gap != nullptr) points.push_back(gap);
      points.push_back(hidden && !marks.htoa ? first : start);
    }
    for (const sheet::IndexPoint* p : points) {
      if (p->position == 0) continue;
      if (!told && last != nullptr && last->file == p->file && p->position < last->position) {
        tool::flush_stdout();
        std::fprintf(stderr, "warning: track %d begins before track %d\n", i + 1, last_track);
        told = true;
      }
      breakpoint_print(marks, p->position);
      last = p;
      last_track = i + 1;
    }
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
      case 'g': marks.gaps = static_cast<Gaps>(tool::option_choice(OPTIONS, 'g', options.argument())); break;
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
