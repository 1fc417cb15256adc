// Renamer option strings, and the same bytes as an option file.
#include <cstdint>
#include <cstdio>
#include <string>

#include "options.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  trackmove::RenameSettings settings;
  trackmove::options_parse(settings, text.c_str());  // as a C argument: up to a NUL
  trackmove::options_parse(settings, text);
  if (size > 0) {
    std::FILE* in = fmemopen(const_cast<char*>(text.data()), size, "rb");
    trackmove::options_read_file(settings, in, "fuzz");
    std::fclose(in);
  }
  return 0;
}
