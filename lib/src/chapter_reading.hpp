// What the chapter file readers share: a chapter as read, the times they
// hold, and making the chapters a disc's tracks.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/diagnostics.hpp"
#include "sheet/disc.hpp"

namespace sheet {

/// The text without a UTF-8 byte-order mark before it.
std::string_view without_bom(std::string_view text);

/// The text after a UTF-8 byte-order mark and blank lines.
std::string_view chapter_head(std::string_view head);

/// A chapter as read: its start in CD frames, its title, its line, and
/// its end where the file gives one.
struct ReadChapter {
  frames start = 0;
  std::optional<std::string> title;
  int line = 0;
  std::optional<frames> end;
};

/// Seconds times `num` / `den` as CD frames to the nearest; none past what
/// `frames` holds.
std::optional<frames> frames_from(long double units, long double num, long double den);

/// "[H]H:MM:SS[.fraction]" as seconds; none for anything else.
std::optional<long double> clock_seconds(std::string_view text);

/// Makes the chapters the disc's tracks, in order of their starts, in one
/// file named "audio" until the caller names it. The last chapter's end,
/// where it comes after its start, is the last track's length: the end of
/// the recording.
void chapters_to_disc(std::vector<ReadChapter>& chapters, Disc& disc, DiagnosticSink& sink);

/// Says a problem of a chapter file's line.
void chapter_say(DiagnosticSink& sink, int line, Severity severity, const char* text, std::string_view keyword,
                 DiagnosticKind kind = DiagnosticKind::SYNTAX);

}  // namespace sheet
