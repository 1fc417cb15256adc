// The chapter files read as sheets: FFmpeg's metadata, OGM chapters and
// Matroska's chapter XML, each chapter an audio track of one file with
// INDEX 01 at its start and its title as the track's TITLE.
#pragma once

#include <memory>
#include <string_view>

#include "sheet/diagnostics.hpp"
#include "sheet/disc.hpp"
#include "sheet/reader.hpp"
#include "sheet/sheet.hpp"

namespace sheet {

/// Whether the text begins (after a UTF-8 byte-order mark and blank
/// lines) as FFmpeg's metadata (";FFMETADATA"), OGM chapters
/// ("CHAPTERnn="), or Matroska's XML (a <Chapters> element).
bool ffmetadata_sniff(std::string_view head);
bool ogm_sniff(std::string_view head);
bool mkvxml_sniff(std::string_view head);

/// Line readers of FFmpeg's metadata and of OGM chapters. The chapters
/// become tracks in order of their starts when the last line is read.
std::unique_ptr<SheetReader> ffmetadata_reader(Disc& disc, DiagnosticSink& sink);
std::unique_ptr<SheetReader> ogm_reader(Disc& disc, DiagnosticSink& sink);

/// Reads Matroska's chapter XML (in the encoding it declares) into the
/// disc: the first edition's chapters, not those nested inside them.
void mkvxml_read(std::string_view bytes, Disc& disc, DiagnosticSink& sink);

/// The type of the one file a chapter file's tracks lie in; the sheet
/// input names it after the chapter file without its suffix.
inline constexpr const char* CHAPTER_AUDIO_TYPE = "WAVE";

}  // namespace sheet
