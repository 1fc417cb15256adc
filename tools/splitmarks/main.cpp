// splitmarks: prints where each track begins in its file, one line
// "M:SS.FF" per track that does not begin at 0 (FF counts CD frames).
#include <cstdio>

#include "cli.hpp"
#include "sheet/sheet.hpp"

namespace {

void usage(std::FILE* out) {
  std::fprintf(out, "usage: %s [-v] [-t cue|toc] -f <file>\n", tool::program_name);
}

void breakpoint_print(sheet::frames time) {
  int minutes = 0, seconds = 0, frame = 0;
  sheet::time_to_msf(time, minutes, seconds, frame);
  std::printf("%d:%02d.%02d\n", minutes, seconds, frame);
}

void breakpoints_print(const sheet::Disc& disc) {
  for (int i = 0; i < disc.track_count; ++i) {
    if (disc.tracks[i].index[0] != 0) breakpoint_print(disc.tracks[i].index[0]);
  }
}

int run(int argc, char** argv) {
  sheet::SheetFile sheet;
  tool::OptionReader options(argc, argv, "f:t:v");
  for (int c; (c = options.next()) != -1;) {
    switch (c) {
      case 'f': sheet.name = options.argument(); break;
      case 't': sheet.format = tool::format_from_word(options.argument(), sheet.format); break;
      case 'v': break;
      default: tool::usage_exit(1);
    }
  }
  if (argc == 1) tool::usage_exit(0);
  if (options.operands() < argc || sheet.name == nullptr) tool::usage_exit(1);

  static sheet::Disc disc;
  sheet::sheet_read(disc, sheet);
  breakpoints_print(disc);
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return tool::tool_main(argc, argv, usage, run); }
