// What both line readers do to a disc beyond cutting lines: the numbered
// messages, opening a track and appending an index time within the disc's
// capacity, and storing a CD-TEXT value for the disc or the current track.
#pragma once

#include <optional>
#include <string_view>

#include "line_cutter.hpp"
#include "sheet/disc.hpp"

namespace sheet {

/// "N: TEXT: KEYWORD" on stderr.
void line_report(int line_number, const char* text, std::string_view keyword);

/// The track the current line applies to; only valid when track_count > 0.
inline Track& current_track(Disc& disc) { return disc.tracks[disc.track_count - 1]; }

/// Opens the next track, or reports "too many tracks" and gives false when
/// the disc is full.
bool disc_open_track(Disc& disc, int line_number, std::string_view keyword);

/// Appends an index time to the current track, or reports "too many index
/// points" when it holds MAX_INDEXES already.
void track_append_index(Track& track, frames time, int line_number, std::string_view keyword);

/// A line whose keyword is a CD-TEXT keyword stores its value for the disc
/// (global section) or the current track, making the owner's table first
/// when it has none; any other keyword draws the unrecognized-keyword
/// warning.
void disc_cdtext_line(Disc& disc, LineCutter& cut, int line_number, std::string_view keyword);

}  // namespace sheet
