// splitmarks: prints where each track begins in its file, one line per
// split point, in M:SS.FF (FF counts CD frames), seconds, samples or bytes
// of the decoded audio. Where
// a track has a gap (INDEX 00), -g says which piece it goes with. On a
// sheet of several files, --file prints one file's points; --ends prints
// each piece's start and end.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cli.hpp"
#include "file_length.hpp"
#include "option_table.hpp"
#include "say.hpp"
#include "sheet/files.hpp"
#include "sheet/sheet_input.hpp"
#include "sheet/split_points.hpp"

namespace {

constexpr int RATE = 1000, NO_HTOA = 1001, FILE_OPTION = 1002, ENDS = 1003;  // long options without a letter

constexpr const char* GAP_WORDS[] = {"prepend", "append", "split", nullptr};
constexpr const char* FORMAT_WORDS[] = {"msf", "seconds", "samples", "bytes", nullptr};

const tool::OptionTable OPTIONS = {
    "splitmarks",
    {
        {'v', nullptr, nullptr, "say the sheet's encoding where it is not UTF-8"},
        {'g', "gaps", "mode", "where a track's gap (INDEX 00) goes: with its track, the track before, or a piece of its own",
         GAP_WORDS, "gap mode"},
        {'F', "format", "format",
         "M:SS.FF (FF counts CD frames), seconds, samples at --rate, or bytes of the decoded audio (any rate)",
         FORMAT_WORDS, "time format"},
        {RATE, "rate", "N", "samples a second for -F samples (default 44100)"},
        {NO_HTOA, "no-htoa", nullptr, "with -g append or split, leave audio before track 1 with track 1"},
        {FILE_OPTION, "file", "name", "print only the points in this file of the sheet (its name, or its base name)"},
        {ENDS, "ends", nullptr, "print each piece's start and end on one line (the last ends where its file does)"},
        {'e', "encoding", "encoding", "the sheet's text encoding (found if not given)"},
        {'t', nullptr, "format", "the sheet's format, where its name's suffix does not say", tool::sheet_format_words(),
         "sheet format", 0},
        {'f', nullptr, "file", "the sheet; - reads standard input", nullptr, nullptr, 0},
    },
    {{1, "[-t cue|toc] -f <file>"}},
};

void usage(std::FILE* out) { std::fputs(tool::usage_text(OPTIONS).c_str(), out); }

enum class Format { MSF, SECONDS, SAMPLES, BYTES };

/// The rate that M:SS.FF positions are CD frames of, as splitters read them.
constexpr int CD_RATE = 44100;

struct Marks {
  sheet::GapMode gaps = sheet::GapMode::PREPEND;
  /// --file: only this file's points, by its name in the sheet or its base name.
  const char* file = nullptr;
  bool ends = false;
  Format format = Format::MSF;
  long long rate = 44100;
  /// A hidden track before track one (its pregap in the file) stays with
  /// track one.
  bool htoa = true;
};

/// Prints the time in the format, and then `end` (a blank or a line end);
/// for -F bytes, `audio` is the measured file the time lies in, whose byte
/// offset is known.
void breakpoint_print(const Marks& marks, sheet::frames time, const tool::FileLength* audio, char end = '\n') {
  const long long f = time;
  switch (marks.format) {
    case Format::MSF: {
      int minutes = 0, seconds = 0, frame = 0;
      sheet::time_to_msf(time, minutes, seconds, frame);
      std::printf("%d:%02d.%02d", minutes, seconds, frame);
      break;
    }
    case Format::SECONDS: {
      // Microseconds, rounded to the nearest: f / 75 s = f * 40000 / 3 us.
      const long long us = (f * 80000 + 3) / 6;
      std::printf("%lld.%06lld", us / 1000000, us % 1000000);
      break;
    }
    case Format::SAMPLES:
      std::printf("%lld", f * marks.rate / 75);  // down where rate / 75 is not whole
      break;
    case Format::BYTES:
      std::printf("%lld", static_cast<long long>(audio->byte_offset(time).value_or(0)));
      break;
  }
  std::putchar(end);
}

/// Whether the name the sheet gives a file is `wanted`: the same, or the
/// same base name (with '\\' as a folder separator too).
bool file_is(const std::string& name, const std::string& wanted) {
  if (name == wanted) return true;
  const auto base = [](const std::string& n) { return n.substr(n.find_last_of("/\\") + 1); };
  return wanted.find_first_of("/\\") == std::string::npos && base(name) == wanted;
}

/// The points of every track, in its own file; a point at 0 of its file is
/// where that file begins, and gives no line but with --ends. The first
/// point that comes before the one printed last in its file is said once
/// on stderr (a splitter fails on it), and printed all the same. Points of
/// several files in one list are said, with the files' names.
void breakpoints_print(const Marks& marks, const sheet::Disc& disc, const char* sheet_name) {
  std::vector<sheet::SplitPoint> points = sheet::split_points(disc, marks.gaps, marks.htoa);
  if (marks.file != nullptr) {
    std::vector<sheet::SplitPoint> kept;
    bool named = false;
    for (const auto& f : disc.files) named = named || file_is(f.name, marks.file);
    if (!named) tool::fail(sheet::SheetFailure{std::string("the sheet names no file ") + marks.file, sheet_name, 0});
    for (const auto& p : points) {
      if (p.file >= 0 && file_is(disc.files[p.file].name, marks.file)) kept.push_back(p);
    }
    points = std::move(kept);
  } else {
    std::vector<int> files;  // those the printed points lie in, in order
    std::vector<bool> seen(disc.files.size());
    for (const auto& p : points) {
      if (p.position == 0 && !marks.ends) continue;
      if (p.file >= 0 && !seen[p.file]) {
        seen[p.file] = true;
        files.push_back(p.file);
      }
    }
    if (files.size() > 1) {
      std::string names;
      for (int f : files) names += (names.empty() ? "\"" : ", \"") + disc.files[f].name + "\"";
      tool::warn("these points lie in " + std::to_string(files.size()) + " files, each counted from its own start: " +
                 names + "; --file NAME prints one file's");
    }
  }
  // With --ends, a piece ends where the next in its file begins: each
  // point's next in its file, found from the back (-1 for none; a point
  // in no file counts as file -1).
  std::vector<std::ptrdiff_t> next(points.size(), -1);
  if (marks.ends) {
    std::vector<std::ptrdiff_t> later(disc.files.size() + 1, -1);
    for (std::size_t k = points.size(); k-- > 0;) {
      next[k] = later[points[k].file + 1];
      later[points[k].file + 1] = static_cast<std::ptrdiff_t>(k);
    }
  }
  const std::string directory = sheet::sheet_directory(sheet_name);
  // The files the printed points lie in, measured once each: -F bytes
  // needs each one's decoded form, and M:SS.FF is said to cut audio that
  // is not at the CD's rate in the wrong places.
  std::map<int, tool::FileLength> audio;
  if (marks.format == Format::MSF || marks.format == Format::BYTES) {
    for (const auto& p : points) {
      if (p.position == 0 && !marks.ends) continue;
      if (p.file < 0) {
        if (marks.format == Format::BYTES) {
          tool::fail(sheet::SheetFailure{"-F bytes: track " + std::to_string(p.track + 1) + " lies in no file", sheet_name, 0});
        }
        continue;
      }
      const auto [it, added] = audio.try_emplace(p.file);
      if (!added) continue;
      it->second = tool::file_length(disc, p.file, directory);
      const tool::FileLength& a = it->second;
      const std::string& name = disc.files[p.file].name;
      if (marks.format == Format::BYTES && !a.byte_offset(0)) {
        const std::string why = a.state != tool::FileLength::State::MEASURED ? a.reason
                                : a.rate > 0 && a.channels > 0 ? "its samples have no fixed size in bytes"
                                                               : "its sample format is not known";
        tool::fail(sheet::SheetFailure{"-F bytes: the audio of \"" + name + "\" cannot be measured (" + why + ")",
                                       sheet_name, 0});
      }
      if (marks.format == Format::MSF && a.state == tool::FileLength::State::MEASURED && a.rate > 0 &&
          a.rate != CD_RATE) {
        tool::warn("\"" + name + "\" is " + std::to_string(a.rate) + " Hz audio: M:SS.FF counts CD frames of " +
                   std::to_string(CD_RATE) + " Hz audio, and a splitter cuts it in the wrong places; -F bytes gives "
                   "its points at any rate");
      }
    }
  }
  const auto audio_of = [&](const sheet::SplitPoint& p) -> const tool::FileLength* {
    const auto it = audio.find(p.file);
    return it == audio.end() ? nullptr : &it->second;
  };
  const sheet::SplitPoint* last = nullptr;
  bool told = false;
  for (std::size_t k = 0; k < points.size(); ++k) {
    const sheet::SplitPoint& p = points[k];
    if (p.position == 0 && !marks.ends) continue;
    if (!told && last != nullptr && last->file == p.file && p.position < last->position) {
      tool::flush_stdout();
      tool::warn("track " + std::to_string(p.track + 1) + " begins before track " + std::to_string(last->track + 1));
      told = true;
    }
    last = &p;
    if (!marks.ends) {
      breakpoint_print(marks, p.position, audio_of(p));
      continue;
    }
    // The piece ends where the next in its file begins, else where the
    // file ends.
    std::optional<sheet::frames> end;
    if (next[k] >= 0) end = points[next[k]].position;
    const std::string name = p.file >= 0 ? disc.files[p.file].name : "";
    std::string unknown;  // why the end is not printed
    if (!end) {
      const tool::FileLength* measured = audio_of(p);
      const tool::FileLength measure = measured != nullptr ? *measured
                                       : p.file >= 0       ? tool::file_length(disc, p.file, directory)
                                                           : tool::FileLength{};
      end = measure.length();
      if (!end) unknown = "it " + measure.unknown_words();
      if (end && *end < p.position) unknown = "the file ends before its last piece begins";
    }
    if (!unknown.empty()) {
      breakpoint_print(marks, p.position, audio_of(p));
      tool::flush_stdout();
      tool::warn("the end of \"" + name + "\" is not known: " + unknown);
      continue;
    }
    breakpoint_print(marks, p.position, audio_of(p), ' ');
    breakpoint_print(marks, *end, audio_of(p));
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
      case FILE_OPTION: marks.file = options.argument(); break;
      case ENDS: marks.ends = true; break;
      default: tool::usage_exit(1);
    }
  }
  if (argc == 1) tool::usage_exit(0);
  if (options.operands() < argc) tool::command_error(OPTIONS, std::string("unexpected argument '") + argv[options.operands()] + "'");
  if (sheet.name == nullptr) tool::command_error(OPTIONS, "no sheet: -f names it");

  const sheet::Disc disc = tool::read_sheet(sheet, verbose).disc;
  breakpoints_print(marks, disc, sheet.name);
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return tool::tool_main(argc, argv, usage, run); }
