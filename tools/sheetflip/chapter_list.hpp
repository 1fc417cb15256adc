// A sheet as chapters: one chapter per piece that splitmarks would cut,
// on one timeline across the sheet's audio files, titled through the
// template language of new names.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "file_length.hpp"
#include "sheet/chapters.hpp"
#include "sheet/split_points.hpp"

namespace sheetflip {

struct ChapterSettings {
  /// Where a gap goes: by default to the chapter before, so that each
  /// chapter begins at its track's INDEX 01, as players and muxers begin a
  /// track (splitmarks' default keeps the gap with its track).
  sheet::GapMode gaps = sheet::GapMode::APPEND;
  /// A hidden track before track 1 is a chapter of its own (APPEND, SPLIT).
  bool hidden_apart = true;
  std::string title_template = "%t";
  /// --length: the recording's length, for where it cannot be measured.
  std::optional<std::int64_t> length;
};

/// The chapters of the disc's audio tracks for a file of `format`.
/// `file_lengths` holds what measuring each of Disc::files found (where
/// it has no length, said with why: missing, or unreadable). A chapter begins at each split point,
/// the first at 0; a gap or a hidden track of its own is untitled. The
/// files follow each other in the sheet's order, so every file but the
/// last must have a length. The last chapter ends at the last file's end,
/// else at `length`, else is open. A chapter of no length is left out; a
/// track's is a loss.
/// Returns the reason where no list can be made: no audio track, a file
/// of unknown length before another, points out of order, a recording
/// that ends before its last chapter begins, or an open end that the
/// format cannot hold.
std::optional<std::string> chapters_build(const sheet::Disc& disc, const ChapterSettings& settings,
                                          const std::vector<tool::FileLength>& file_lengths,
                                          sheet::SheetFormat format, sheet::ChapterList& list,
                                          sheet::Losses* losses = nullptr);

/// The files of the disc that chapters take their points from: those
/// with a point of an audio track, in the sheet's order.
std::vector<int> chapter_files(const sheet::Disc& disc);

/// A --length word as ffmpeg takes a duration: seconds ("3725.48") or
/// [H:]MM:SS ("1:02:05.48"), either with a fraction of up to nine digits,
/// to the nearest frame; none for anything else.
std::optional<std::int64_t> length_parse(const std::string& word);

}  // namespace sheetflip
