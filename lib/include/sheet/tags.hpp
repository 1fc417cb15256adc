// The CUESHEET tag of audio files in the containers TagLib knows (WavPack,
// APE, Ogg), read and written through the sheettools-tags helper: TagLib is
// a shared C++ library only, and the tools are static programs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sheet/diagnostics.hpp"
#include "sheet/disc.hpp"
#include "sheet/sheet.hpp"

namespace sheet {

/// Whether the bytes begin a WavPack ("wvpk"), APE ("MAC ") or Ogg ("OggS")
/// file, whose sheet is a tag.
bool tag_sniff(std::string_view head);

/// Reads the CUESHEET tag of the file the sheet names as a CUE sheet,
/// through the sheet's `tag_helper`; a sheet of one file names this file.
/// A file without the tag, or that cannot be read, or no helper, is a
/// failure that says so.
std::optional<SheetFailure> tag_read(const SheetFile& sheet, Disc& disc, DiagnosticSink& sink);

/// Sets the CUESHEET tag of the WavPack, APE or Ogg file at `path` to
/// `text`, through the sheettools-tags program `helper` (TagLib), the file
/// replaced only once a whole copy is saved; returns why not.
std::optional<std::string> tag_write(const std::string& helper, const std::string& path, const std::string& text);

}  // namespace sheet
