// The CUE sheet line reader and writer.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "sheet/diagnostics.hpp"
#include "sheet/disc.hpp"
#include "sheet/reader.hpp"
#include "sheet/losses.hpp"

namespace sheet {

/// Reads a CUE sheet line by line into a disc. It keeps what a line leaves
/// open for the lines after it; finish() closes what the last line left.
std::unique_ptr<SheetReader> cue_reader(Disc& disc, DiagnosticSink& sink);

/// Whether a file's first bytes are unmistakably a CUE sheet: after a
/// byte-order mark, blank and REM lines (and a catalog), a line of FILE,
/// TRACK, TITLE, PERFORMER, SONGWRITER or CDTEXTFILE as a CUE sheet writes
/// it, and an INDEX line after a FILE or TRACK line.
bool cue_sniff(std::string_view head);

/// The disc as a CUE sheet's text; what the format cannot hold is added
/// to `losses`, one line each. A track of a TOC file whose data ends
/// before its file does is a loss (a CUE track runs to the next track or
/// the file's end) unless `lengths` holds the file's length and it ends
/// there.
std::string cue_text(const Disc& disc, Losses* losses, const KnownLengths& lengths);
/// The same with no file's length known.
std::string cue_text(const Disc& disc, Losses* losses = nullptr);

}  // namespace sheet
