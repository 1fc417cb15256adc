// Helpers for the library's unit tests: feed lines to a reader and keep
// what it printed on stderr, build discs by hand, catch the end of a run.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sheet/disc.hpp"
#include "sheet/sheet.hpp"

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

/// Runs a call that may end the run; gives the exit status it ended with
/// (-1 when it returned) and what it wrote on stderr.
template <typename Call>
int exit_status(Call call, std::string& messages) {
  int status = -1;
  testing::internal::CaptureStderr();
  try {
    call();
  } catch (const SheetExit& e) {
    status = e.status;
  }
  messages = testing::internal::GetCapturedStderr();
  return status;
}

/// Opens the next track of a hand-built disc with these index times and,
/// if given, a file of its own.
inline Track& add_track(Disc& disc, std::initializer_list<frames> index, const char* file = nullptr) {
  Track& t = disc.tracks[disc.track_count++];
  for (frames f : index) t.index[t.index_count++] = f;
  if (file != nullptr) t.file = file;
  return t;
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
