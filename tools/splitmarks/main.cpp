// splitmarks: prints where each track begins in its file, one line per
// split point, in M:SS.FF (FF counts CD frames), seconds or samples. Where
// a track has a gap (INDEX 00), -g says which piece it goes with.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cli.hpp"
#include "sheet/sheet.hpp"

namespace {

void usage(std::FILE* out) {
  std::fprintf(out,
               "usage: %s [-v] [-g prepend|append|split] [-F msf|seconds|samples] [--rate N] [--no-htoa]\n"
               "       [-e encoding] [-t cue|toc] -f <file>\n",
               tool::program_name);
}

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

constexpr int RATE = 1000, NO_HTOA = 1001;  // long options without a letter

const option LONG_OPTIONS[] = {{"encoding", required_argument, nullptr, 'e'},
                               {"gaps", required_argument, nullptr, 'g'},
                               {"format", required_argument, nullptr, 'F'},
                               {"rate", required_argument, nullptr, RATE},
                               {"no-htoa", no_argument, nullptr, NO_HTOA},
                               {nullptr, 0, nullptr, 0}};

/// The word's place in `words`, or the syntax error.
int choice(const char* word, std::initializer_list<const char*> words) {
  int n = 0;
  for (const char* w : words) {
    if (std::strcmp(word, w) == 0) return n;
    ++n;
  }
  tool::usage_exit(1);
}

int run(int argc, char** argv) {
  sheet::SheetFile sheet;
  Marks marks;
  bool verbose = false;
  tool::OptionReader options(argc, argv, "f:t:ve:g:F:", LONG_OPTIONS);
  for (int c; (c = options.next()) != -1;) {
    switch (c) {
      case 'f': sheet.name = options.argument(); break;
      case 't': sheet.format = tool::format_from_word(options.argument(), sheet.format); break;
      case 'v': verbose = true; break;
      case 'e': sheet.encoding = options.argument(); break;
      case 'g': marks.gaps = static_cast<Gaps>(choice(options.argument(), {"prepend", "append", "split"})); break;
      case 'F': marks.format = static_cast<Format>(choice(options.argument(), {"msf", "seconds", "samples"})); break;
      case RATE: {
        char* end = nullptr;
        const long long rate = std::strtoll(options.argument(), &end, 10);
        if (*options.argument() == '\0' || *end != '\0' || rate <= 0 || rate > 100000000) tool::usage_exit(1);
        marks.rate = rate;
        break;
      }
      case NO_HTOA: marks.htoa = false; break;
      default: tool::usage_exit(1);
    }
  }
  if (argc == 1) tool::usage_exit(0);
  if (options.operands() < argc || sheet.name == nullptr) tool::usage_exit(1);

  sheet::Disc disc;
  tool::read_sheet(disc, sheet, verbose);
  breakpoints_print(marks, disc);
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return tool::tool_main(argc, argv, usage, run); }
