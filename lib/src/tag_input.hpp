// The CUESHEET tag of audio files in the containers TagLib knows (WavPack,
// APE, Ogg), through the sheettools-tags helper: TagLib is a shared C++
// library only, and the tools are static programs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sheet/audio_files.hpp"
#include "sheet/diagnostics.hpp"
#include "sheet/disc.hpp"
#include "sheet/sheet.hpp"

namespace sheet {

/// Reads the CUESHEET tag of the file the sheet names as a CUE sheet,
/// through the sheet's `tag_helper`; a sheet of one file names this file.
/// A file without the tag, or that cannot be read, or no helper, is a
/// failure that says so.
std::optional<SheetFailure> tag_read(const SheetFile& sheet, Disc& disc, DiagnosticSink& sink);

}  // namespace sheet
