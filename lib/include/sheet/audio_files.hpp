// Audio files that hold their sheet: telling them by their first bytes,
// and writing the CUESHEET tag of those whose tags TagLib keeps.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sheet {

/// Whether the bytes begin a FLAC file ("fLaC", or an ID3v2 tag first).
bool flac_sniff(std::string_view head);

/// Whether the bytes begin a WavPack ("wvpk"), APE ("MAC ") or Ogg ("OggS")
/// file, whose sheet is a tag.
bool tag_sniff(std::string_view head);

/// Sets the CUESHEET tag of the WavPack, APE or Ogg file at `path` to
/// `text`, through the sheettools-tags program `helper` (TagLib), the file
/// replaced only once a whole copy is saved; returns why not.
std::optional<std::string> tag_write(const std::string& helper, const std::string& path, const std::string& text);

}  // namespace sheet
