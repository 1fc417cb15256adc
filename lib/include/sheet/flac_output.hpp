// Putting a sheet into a FLAC file: its CUESHEET block and its CUESHEET
// tag, with libFLAC, into a copy of the file that replaces it only when
// all of it has been written; every other block and every audio byte stay
// as they were.
#pragma once

#include <optional>
#include <string>

#include "sheet/disc.hpp"
#include "sheet/sheet.hpp"

namespace sheet {

/// Puts the disc into the FLAC file at `path`: with `block`, a CUESHEET
/// block (catalog, ISRC, pre-emphasis, data tracks, each index point in
/// samples, the lead-out at the file's end), which replaces any there was;
/// and the CUESHEET tag holding `cue_text`, which replaces any there was.
/// Returns why nothing was written, with `name` and the reason in its
/// text: not a FLAC file, a sheet of another file or of several, a point
/// past the file's end, a layout that a CD block cannot hold (as libFLAC
/// says), or a failed write.
std::optional<SheetFailure> flac_embed(const Disc& disc, const char* name, const std::string& cue_text, bool block);

}  // namespace sheet
