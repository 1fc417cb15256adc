// Helpers for the library's unit tests: feed lines to a reader and keep
// what it printed on stderr.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sheet/disc.hpp"

namespace sheet::test {

struct ReadResult {
  std::unique_ptr<Disc> disc = std::make_unique<Disc>();
  std::string messages;
};

/// Numbers the lines from 1 and hands each to `reader`, as the sheet input does.
template <typename Reader>
ReadResult read_lines(Reader reader, const std::vector<std::string>& lines) {
  ReadResult result;
  testing::internal::CaptureStderr();
  int number = 0;
  for (const auto& line : lines) reader(*result.disc, line, ++number);
  result.messages = testing::internal::GetCapturedStderr();
  return result;
}

/// What the writer callback puts on a stream, as text.
template <typename Write>
std::string written(Write write) {
  char* data = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&data, &size);
  write(out);
  std::fclose(out);
  std::string text(data, size);
  std::free(data);
  return text;
}

}  // namespace sheet::test
