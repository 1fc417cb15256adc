// The files a sheet names: how each holds its audio, by the sheet's type
// word and the name's suffix, and where each is found. A sheet's relative
// names count from the sheet's own directory; a sheet written on Windows
// separates folders with backslashes, which on this system are part of a
// name. A file not there by its name is looked for beside the sheet, by the
// name's last part or with another audio suffix, as rips are moved and
// re-encoded.
#pragma once

#include <span>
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

/// Whether a disc writer takes the file for WAVE by its name alone: the
/// name ends in .wav, in any case.
bool wave_named(std::string_view name);

/// The directory a sheet's relative file names count from: that of the
/// sheet's name, "." for standard input ("-") or a name without '/'.
std::string sheet_directory(std::string_view sheet_name);

/// A name's last part as a sheet gives it: all after its last '/' or,
/// as a sheet made on Windows separates folders, '\'.
std::string sheet_base_name(std::string_view name);

/// A base name without its suffix: all before its last '.', the whole
/// name where that is its first character or there is none.
std::string name_stem(std::string_view base);

/// The suffixes of audio, without their dot, in the order the lookup
/// tries them for a file not found by its own suffix.
std::span<const std::string_view> audio_suffixes();

/// How sheet_file_find found a file.
enum class FoundBy {
  /// By the name as the sheet gives it.
  NAME,
  /// With '/' for the name's backslashes, inside the sheet's directory.
  SLASHES,
  /// By the name's last part (sheet_base_name) beside the sheet.
  BASE_NAME,
  /// By that part's stem with another audio suffix beside the sheet.
  OTHER_SUFFIX,
  /// Not at all.
  NONE,
};

/// Where sheet_file_find found a file, and how.
struct FoundFile {
  /// The path of the regular file found; where none is, the name under
  /// the directory as the sheet gives it.
  std::string path;
  /// The name found, as the sheet would give it to find it directly:
  /// relative to the directory but for an absolute name found as it is.
  std::string name;
  FoundBy by = FoundBy::NONE;
};

/// Finds a file a sheet names, taking only a regular file, tried in turn:
/// the name under `directory` (an absolute name as it is); for a name with
/// backslashes, the name with '/' for them, inside `directory` only (no
/// leading '/', no ".."); its last part (sheet_base_name) in `directory`;
/// that part's stem with each of audio_suffixes() other than its own.
FoundFile sheet_file_find(const std::string& directory, const std::string& name);

/// The path of a file the sheet names: sheet_file_find's path.
std::string sheet_file_path(const std::string& directory, const std::string& name);

/// A file renamed by disc_found_names: its name as the sheet gave it and
/// as it is now.
using Renamed = std::pair<std::string, std::string>;

/// A file renamed by disc_found_names, with how it was found.
struct FoundName {
  Renamed names;
  FoundBy by = FoundBy::NONE;
};

/// Gives each of the disc's files that sheet_file_find finds other than by
/// its name the name it is found by; returns those renamed, in order. A
/// file found under a name another of the disc's files has is made that
/// file (the first of them in Disc::files), every point and piece of it
/// with it, so that one name stays one file.
std::vector<FoundName> disc_found_names(Disc& disc, const std::string& directory);

/// Makes the disc's files that sheet_file_find finds at one path one file
/// ("\cdda.bin" and "cdda.bin" of a TOC file, whose tracks may each take
/// any stretch of any file), in the first one's place, under the name as
/// written of the first found by its own name, else of the first; every
/// point and piece of the others goes with it, so that a sheet written of
/// the disc weighs its points on the one file's timeline as a reader of it
/// will. Whether any were made one.
bool disc_files_found_as_one(Disc& disc, const std::string& directory);

}  // namespace sheet
