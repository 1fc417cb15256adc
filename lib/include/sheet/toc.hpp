// The TOC file line reader and writer.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "sheet/diagnostics.hpp"
#include "sheet/disc.hpp"
#include "sheet/reader.hpp"
#include "sheet/losses.hpp"

namespace sheet {

/// Reads a TOC file line by line into a disc. It keeps what a line leaves
/// open for the lines after it; finish() closes what the last line left.
std::unique_ptr<SheetReader> toc_reader(Disc& disc, DiagnosticSink& sink);

/// Whether a file's first bytes are unmistakably a TOC file: after a
/// byte-order mark, blank lines, // comments (and a catalog in quotes), a
/// line of CD_DA, CD_ROM, CD_ROM_XA, CD_TEXT or TRACK with its mode.
bool toc_sniff(std::string_view head);

/// The disc as a TOC file's text; changes nothing of the disc. What the
/// format cannot hold is added to `losses`, one line each.
std::string toc_text(const Disc& disc, Losses* losses = nullptr);
/// The same, with the measured lengths of the files: a piece of a track
/// read from a TOC file whose data ends where its file ends is written to
/// the file's end (a length of 0), as a CUE sheet's track runs to it, so
/// that the same track from either format is written alike.
std::string toc_text(const Disc& disc, Losses* losses, const KnownLengths& lengths);

}  // namespace sheet
