// sheetflip: reads a CUE sheet or TOC file and writes it again in either
// format. The first -f names the input, the last one the output; a -t sets
// the format of the side whose -f comes next.
#include <cstdio>
#include <string>

#include "cli.hpp"
#include "sheet/sheet.hpp"

namespace {

void usage(std::FILE* out) {
  std::fprintf(out, "%s: usage: sheetflip [-v] [-e encoding] [-t cue|toc] -f <infile> [-t cue|toc] -f <outfile>\n",
               tool::program_name);
}

int run(int argc, char** argv) {
  sheet::SheetFile input, output;
  bool verbose = false;
  std::string encoding;
  tool::OptionReader options(argc, argv, "f:t:vo:e:");
  for (int c; (c = options.next()) != -1;) {
    sheet::SheetFile& side = input.name == nullptr ? input : output;
    switch (c) {
      case 'f': side.name = options.argument(); break;
      case 't': side.format = tool::format_from_word(options.argument(), side.format); break;
      case 'v': verbose = true; break;
      case 'e': encoding = options.argument(); break;
      default: tool::usage_exit(1);  // -o included: it takes no part here
    }
  }
  if (argc == 1) tool::usage_exit(0);
  if (options.operands() < argc) tool::usage_exit(1);
  if (input.name == nullptr || output.name == nullptr) tool::usage_exit(1);

  // The whole input is read before the output is opened, so both may be
  // the same file.
  sheet::Disc disc;
  input.encoding = encoding;
  tool::read_sheet(disc, input, verbose);
  if (const auto failure = sheet::sheet_write(disc, output)) tool::fail(*failure);
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return tool::tool_main(argc, argv, usage, run); }
