// Chapter files: the chapter lists that players, muxers and podcast hosts
// read for one long recording (an audiobook, a mix), written from a list
// of chapters on one timeline in CD frames.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sheet/losses.hpp"
#include "sheet/sheet.hpp"

namespace sheet {

/// One chapter on the recording's timeline, in CD frames from its start.
struct Chapter {
  std::int64_t start = 0;
  /// Where it ends: the next chapter's start, or the recording's end;
  /// none for the last chapter when the length is not known.
  std::optional<std::int64_t> end;
  std::string title;
  /// The track it comes from, counted from 1, for what is said about it.
  int track = 0;
};

struct ChapterList {
  /// The recording's own title and artist (the disc's TITLE and
  /// PERFORMER), for the formats that hold them.
  std::optional<std::string> title;
  std::optional<std::string> artist;
  /// In order of their starts, each ending where the next begins.
  std::vector<Chapter> chapters;
};

/// The chapter file's text:
///  - FORMAT_FFMETADATA: ";FFMETADATA1", title= and artist=, then a
///    [CHAPTER] block each (TIMEBASE=1/75, START, END, title=), values
///    escaped as FFmpeg reads them;
///  - FORMAT_MKVXML: Matroska's chapter XML, times in nanoseconds to the
///    nearest, language "und";
///  - FORMAT_OGM: CHAPTERnn= and CHAPTERnnNAME= lines, milliseconds;
///  - FORMAT_PODCAST: Podcasting 2.0 JSON chapters, seconds to three
///    decimals, the recording's title and author;
///  - FORMAT_AUDACITY: start, end and title, tab-separated, in seconds;
///  - FORMAT_TIMESTAMPS: "M:SS Title" ("H:MM:SS" from an hour on), whole
///    seconds down.
/// Text is written as valid UTF-8 without control characters; a line end
/// or tab that a line format cannot hold becomes a blank, which is a loss.
/// Takes a list whose last chapter has an end where the format's row
/// `needs_end` (FFmpeg's metadata and Audacity's labels have no open end).
std::string chapters_text(const ChapterList& list, SheetFormat format, Losses* losses = nullptr);

}  // namespace sheet
