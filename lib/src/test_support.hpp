// Helpers for the library's unit tests: feed lines to a reader and keep
// what it printed on stderr, build discs by hand, catch the end of a run.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sheet/disc.hpp"
#include "sheet/cue.hpp"
#include "sheet/sheet_input.hpp"
#include "sheet/toc.hpp"

namespace sheet::test {

struct ReadResult {
  std::unique_ptr<Disc> disc = std::make_unique<Disc>();
  std::string messages;
};

/// Numbers the lines from 1 and hands each to a new reader of `format`,
/// then ends it, as the sheet input does.
inline ReadResult read_lines(SheetFormat format, const std::vector<std::string>& lines) {
  ReadResult result;
  DiagnosticList sink;
  auto reader = format == FORMAT_CUE ? cue_reader(*result.disc, sink) : toc_reader(*result.disc, sink);
  int number = 0;
  for (const auto& line : lines) reader->line(line, ++number);
  reader->finish(number);
  result.messages = sink.text();
  return result;
}

/// A whole sheet text read as the tools read it (encodings, line ends).
inline ReadResult read_text(SheetFormat format, std::string_view text) {
  ReadResult result;
  DiagnosticList sink;
  *result.disc = sheet_read_bytes(text, format, sink).disc;
  result.messages = sink.text();
  return result;
}

/// A track's index points as "NUMBER@FILE:POSITION ..." (FILE "-" for none).
inline std::string points(const Disc& disc, int i) {
  std::string text;
  for (const IndexPoint& p : disc.tracks[i].indexes) {
    if (!text.empty()) text += ' ';
    text += std::to_string(p.number) + "@" + (p.file >= 0 ? disc.files[p.file].name : "-") + ":" +
            std::to_string(p.position);
  }
  return text;
}

/// A failure as the tools print it, or "" for none.
inline std::string failure_text(const std::optional<SheetFailure>& failure) {
  return failure ? sheet_failure_line(*failure) : "";
}

/// Opens the next track of a hand-built disc with these index times in
/// `file` (added to the disc when new), or, without one, in the file of
/// the point before (none before the first); numbered 01 for one time and
/// 00, 01, ... for several.
inline Track& add_track(Disc& disc, std::initializer_list<frames> index, const char* file = nullptr) {
  int id = -1;
  for (auto t = disc.tracks.rbegin(); t != disc.tracks.rend() && id < 0; ++t) {
    if (!t->indexes.empty()) id = t->indexes.back().file;
  }
  if (file != nullptr) {
    id = -1;
    for (std::size_t k = 0; k < disc.files.size(); ++k) {
      if (disc.files[k].name == file) id = static_cast<int>(k);
    }
    if (id < 0) {
      disc.files.push_back(FileEntry{file, "WAVE"});
      id = static_cast<int>(disc.files.size()) - 1;
    }
  }
  Track& t = disc.tracks.emplace_back();
  int number = index.size() == 1 ? 1 : 0;
  for (frames f : index) t.indexes.push_back(IndexPoint{number++, id, f});
  return t;
}

}  // namespace sheet::test
