// sheetflip: reads a CUE sheet or TOC file and writes it again in either
// format. The first -f names the input, the last one the output; a -t sets
// the format of the side whose -f comes next.
#include <csignal>
#include <cstdio>
#include <string>

#include "cli.hpp"
#include "sheet/sheet.hpp"

namespace {

void usage(std::FILE* out) {
  std::fprintf(out,
               "%s: usage: sheetflip [-v] [-s] [-e encoding] [-t cue|toc] -f <infile> [-t cue|toc] -f <outfile>\n",
               tool::program_name);
}

constexpr int BOM = 1000;  // --bom has no letter

const option LONG_OPTIONS[] = {{"encoding", required_argument, nullptr, 'e'},
                               {"strict", no_argument, nullptr, 's'},
                               {"bom", no_argument, nullptr, BOM},
                               {nullptr, 0, nullptr, 0}};

int run(int argc, char** argv) {
  sheet::SheetFile input, output;
  sheet::WriteOptions write;
  bool verbose = false, strict = false;
  tool::OptionReader options(argc, argv, "f:t:vo:e:s", LONG_OPTIONS);
  for (int c; (c = options.next()) != -1;) {
    sheet::SheetFile& side = input.name == nullptr ? input : output;
    switch (c) {
      case 'f': side.name = options.argument(); break;
      case 't': side.format = tool::format_from_word(options.argument(), side.format); break;
      case 'v': verbose = true; break;
      case 'e': input.encoding = options.argument(); break;
      case 's': strict = true; break;
      case BOM: write.bom = true; break;
      default: tool::usage_exit(1);  // -o included: it takes no part here
    }
  }
  if (argc == 1) tool::usage_exit(0);
  if (options.operands() < argc) tool::usage_exit(1);
  if (input.name == nullptr || output.name == nullptr) tool::usage_exit(1);

  // The whole input is read before the output is written, and the output
  // replaces its file only when all of it is there, so both may be the
  // same file. A file-size limit is a failed write, not the end of the run.
  std::signal(SIGXFSZ, SIG_IGN);
  sheet::Disc disc;
  tool::read_sheet(disc, input, verbose);
  std::string text;
  sheet::Losses losses;
  if (const auto failure = sheet::sheet_render(disc, output, write, text, &losses)) tool::fail(*failure);
  // What the output's format cannot hold is said; with -s it is an error
  // and nothing is written.
  for (const auto& loss : losses) std::fprintf(stderr, "%s: %s\n", strict ? "error" : "warning", loss.c_str());
  if (strict && !losses.empty()) return 1;
  if (const auto failure = sheet::sheet_put(output, text)) tool::fail(*failure);
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return tool::tool_main(argc, argv, usage, run); }
