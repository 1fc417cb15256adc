// The CUESHEET tag of audio files in the containers TagLib knows (WavPack,
// APE, Ogg), read and written through the sheettools-tags helper: TagLib is
// a shared C++ library only, and the tools are static programs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

/// An audio file as TagLib reads it: its audio and its tags.
struct TagInfo {
  /// Samples a second, channels and bits of one sample; 0 where not said.
  int rate = 0;
  int channels = 0;
  int bits = 0;
  /// The count of sample frames where the container gives it exactly
  /// (FLAC, WavPack, WAVE, AIFF), else none.
  std::optional<std::int64_t> samples;
  /// The length to the millisecond where the count is not exact (MP3,
  /// MP4, Ogg), else none.
  std::optional<std::int64_t> milliseconds;
  /// Each value of each tag, as TagLib names them (TITLE, ALBUMARTIST,
  /// TRACKNUMBER, ...), in its order.
  std::vector<std::pair<std::string, std::string>> tags;
};

/// The audio and tags of the file at `path`, through the sheettools-tags
/// program `helper` (TagLib), into `info`; returns why not: no helper, or
/// a file TagLib does not read.
std::optional<std::string> tag_info(const std::string& helper, const std::string& path, TagInfo& info);

}  // namespace sheet
