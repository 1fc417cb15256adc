// trackcut -j: the files a set's sheet names joined into one image, with
// the image's own sheet (sheet::disc_joined) beside it and, in a FLAC
// image, inside it; written, checked and put in place as the cut is.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "audio/audio.hpp"
#include "cutter.hpp"
#include "settings.hpp"  // trackmove's
#include "sheet/disc.hpp"

namespace trackcut {

/// The template the image is named by where no -o template= or option
/// file gives one: the album's performer and title.
inline constexpr const char* JOIN_TEMPLATE = "%A - %T";

/// The tags and pictures every one of the files has, in the first's
/// order: a field comes as often as the fewest files have it with that
/// value, so that two ARTISTs all share stay two. The set's own sheet
/// (CUESHEET) is no tag of the image.
audio::Metadata shared_metadata(const std::vector<audio::Metadata>& files);

/// What a join is asked for.
struct JoinSettings {
  /// The image's name (trackmove's settings, template and filters) and
  /// the directory it goes to.
  trackmove::RenameSettings names;
  std::string dir;
  /// The codec; none for the first file's where it can be written, else WAV.
  std::optional<audio::Codec> codec;
  int level = 5;
  bool verbose = false;
  /// The image's sheet's name in `dir`; empty for the image's stem and
  /// ".cue".
  std::string sheet_name;
};

/// Joins the files of the set `set` (read from the sheet at `sheet_path`)
/// into one image and writes its CUE sheet beside it, as `settings` says;
/// for FLAC, the sheet also goes into the image as its CUESHEET block and
/// tag. The files are read in the sheet's order through the audio
/// readers, all of one shape; the image is decoded again and its samples
/// compared with those read before the batch of both files is put in
/// place. Any fault ends the run with nothing left: a file not opened or
/// of another shape than the first (named), a set disc_joined refuses, a
/// name taken. A FLAC image at 44.1 kHz that ends within a CD frame has
/// the tag alone, said, since a CD's CUESHEET block ends at a whole
/// frame. Gives, for -v, a line for each file read and then the
/// image: "NAME: N samples (M:SS.mmm), checksum X", as the cut gives them.
std::vector<std::string> join_run(const sheet::Disc& set, const std::string& sheet_path, const JoinSettings& settings);

}  // namespace trackcut
