// Fills the format table's words into a template (the bash completion):
// @SHEET_WORDS@ and @ALL_WORDS@ become the -t words of the sheet formats
// and of every format, blank-separated, and @SHEET_PATTERNS@ the case
// patterns of the files that hold a sheet ("*.cue | *.toc | ...").
//   format_words TEMPLATE OUTPUT
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>

#include "sheet/formats.hpp"

namespace {

std::string words(bool all) {
  std::string text;
  for (const sheet::Format& f : sheet::formats()) {
    if (!all && f.kind != sheet::FormatKind::SHEET) continue;
    text += (text.empty() ? "" : " ") + std::string(f.word);
  }
  return text;
}

std::string patterns() {
  std::string text;
  for (const sheet::Format& f : sheet::formats()) {
    if (f.kind != sheet::FormatKind::SHEET && f.kind != sheet::FormatKind::CONTAINER) continue;
    for (const char* const* s = f.suffixes; *s != nullptr; ++s) text += (text.empty() ? "*" : " | *") + std::string(*s);
  }
  return text;
}

void replace_all(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: format_words TEMPLATE OUTPUT\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  if (!in) {
    std::cerr << "format_words: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::string out = text.str();
  const std::pair<const char*, std::string> fills[] = {
      {"@SHEET_WORDS@", words(false)}, {"@ALL_WORDS@", words(true)}, {"@SHEET_PATTERNS@", patterns()}};
  for (const auto& [name, value] : fills) {
    if (out.find(name) == std::string::npos) {
      std::cerr << "format_words: no " << name << " in " << argv[1] << "\n";
      return 1;
    }
    replace_all(out, name, value);
  }
  std::ofstream file(argv[2], std::ios::binary);
  file << out;
  file.close();
  if (!file) {
    std::cerr << "format_words: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
