// The files a sheet names: how each holds its audio, by the sheet's type
// word and the name's suffix, and where each is found. A sheet's relative
// names count from the sheet's own directory; a sheet written on Windows
// separates folders with backslashes, which on this system are part of a
// name.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sheet/disc.hpp"

namespace sheet {

/// A CUE sheet's file type word as the format spells it, for a word in
/// any case: one of the format's five (WAVE, MP3, AIFF, BINARY, MOTOROLA),
/// or, where `read` (players take it; no writer writes it), FLAC; empty
/// for any other word.
std::string_view cue_type_word(std::string_view word, bool read);

/// How a file holds audio.
enum class AudioCoding {
  WAVE,
  /// Raw samples, little-endian: a CUE sheet's BINARY, a TOC file's SWAP.
  RAW_LITTLE,
  /// Raw samples, big-endian: a CUE sheet's MOTOROLA, a TOC file's raw
  /// audio without SWAP.
  RAW_BIG,
  /// Compressed or in another container (FLAC, MP3, ...), which a disc
  /// writer reads as raw noise: it must be decoded before burning.
  ENCODED,
};

struct AudioKind {
  AudioCoding coding = AudioCoding::WAVE;
  /// For ENCODED, the format's name ("FLAC", "MP3", "WavPack", ...).
  std::string_view format;
};

/// What an audio file holds: by the name's suffix where it is .wav (as
/// disc writers take it) or names an encoded format (a CUE sheet's
/// "album.flac" WAVE is FLAC), else by the CUE type word; a TOC file's
/// other audio is raw, little-endian with `swap`.
AudioKind audio_kind(const FileEntry& file);

/// The directory a sheet's relative file names count from: that of the
/// sheet's name, "." for standard input ("-") or a name without '/'.
std::string sheet_directory(std::string_view sheet_name);

/// The path of a file the sheet names: the name under `directory` (an
/// absolute name as it is). A name with backslashes that is not there as
/// written, but is with '/' in their place, is that path, and `slashed`
/// is set.
std::string sheet_file_path(const std::string& directory, const std::string& name, bool* slashed = nullptr);

/// A file renamed by disc_slash_names: its name as the sheet gave it and
/// as it is now.
using Renamed = std::pair<std::string, std::string>;

/// Gives each of the disc's files that is found only with '/' for its
/// backslashes (sheet_file_path) that name; returns those renamed, in
/// order.
std::vector<Renamed> disc_slash_names(Disc& disc, const std::string& directory);

}  // namespace sheet
