// splitmarks: prints where each track begins in its file, one line
// "M:SS.FF" per track that does not begin at 0 (FF counts CD frames).
#include <cstdio>

#include "cli.hpp"
#include "sheet/sheet.hpp"

namespace {

void usage(std::FILE* out) {
  std::fprintf(out, "usage: %s [-v] [-e encoding] [-t cue|toc] -f <file>\n", tool::program_name);
}

void breakpoint_print(sheet::frames time) {
  int minutes = 0, seconds = 0, frame = 0;
  sheet::time_to_msf(time, minutes, seconds, frame);
  std::printf("%d:%02d.%02d\n", minutes, seconds, frame);
}

/// Each track that does not begin at the start of its file gives the
/// position of its first index point there.
void breakpoints_print(const sheet::Disc& disc) {
  for (int i = 0; i < disc.track_count(); ++i) {
    const sheet::IndexPoint* first = sheet::track_first_index(disc, i);
    if (first != nullptr && first->position != 0) breakpoint_print(first->position);
  }
}

int run(int argc, char** argv) {
  sheet::SheetFile sheet;
  bool verbose = false;
  tool::OptionReader options(argc, argv, "f:t:ve:");
  for (int c; (c = options.next()) != -1;) {
    switch (c) {
      case 'f': sheet.name = options.argument(); break;
      case 't': sheet.format = tool::format_from_word(options.argument(), sheet.format); break;
      case 'v': verbose = true; break;
      case 'e': sheet.encoding = options.argument(); break;
      default: tool::usage_exit(1);
    }
  }
  if (argc == 1) tool::usage_exit(0);
  if (options.operands() < argc || sheet.name == nullptr) tool::usage_exit(1);

  sheet::Disc disc;
  tool::read_sheet(disc, sheet, verbose);
  breakpoints_print(disc);
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return tool::tool_main(argc, argv, usage, run); }
