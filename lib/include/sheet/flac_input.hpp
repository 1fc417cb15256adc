// A sheet inside a FLAC file: the CUESHEET tag of its Vorbis comment
// (a whole CUE sheet's text) and its CUESHEET metadata block (the layout
// alone, in samples), read with libFLAC; the audio is never decoded.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sheet/diagnostics.hpp"
#include "sheet/disc.hpp"
#include "sheet/sheet.hpp"

namespace sheet {

/// Whether the bytes begin a FLAC file ("fLaC", or an ID3v2 tag first).
bool flac_sniff(std::string_view head);

/// Reads the sheet of the FLAC file at `path` into the disc:
///  - the CUESHEET tag as a CUE sheet (its encoding found as a sheet's);
///    where the block also exists and its index points differ, a warning
///    says so and the tag wins;
///  - else the block: catalog, ISRC, pre-emphasis, data tracks, index
///    points converted exactly from samples to frames (a point off a frame
///    is said, and taken down), and the file's TITLE and ARTIST tags as the
///    disc's CD-TEXT.
/// A sheet of one file names the FLAC file itself; the file's length gives
/// the last track's. A file with neither is a failure.
std::optional<SheetFailure> flac_read(const SheetFile& sheet, Disc& disc, DiagnosticSink& sink);

}  // namespace sheet
