// The length of a file a sheet names, in CD frames: the one measure that
// the check, the chapters, the disc IDs and splitmarks --ends all take.
// Audio is measured as libsndfile reads it (WAVE, AIFF, FLAC and the rest
// it knows), a raw file by its size. libsndfile is loaded the first time
// a file that is there is measured, so that a run that measures nothing
// pays nothing for it.
#pragma once

#include <optional>
#include <string>

#include "sheet/disc.hpp"

namespace tool {

/// What measuring one of a sheet's files found.
struct FileLength {
  enum class State {
    /// `frames` holds the length.
    MEASURED,
    /// Nothing is there by the file's name.
    MISSING,
    /// Something is there, but of no length that can be measured.
    UNREADABLE,
  };
  State state = State::MISSING;
  /// For MEASURED: the length in whole CD frames.
  sheet::frames frames = 0;
  /// For MISSING and UNREADABLE: why there is no length, as a phrase
  /// ("libsndfile reads no audio in it").
  std::string reason;

  /// The length where it was measured, else none.
  std::optional<sheet::frames> length() const {
    return state == State::MEASURED ? std::optional<sheet::frames>(frames) : std::nullopt;
  }
};

/// The length of `disc.files[file]` (an index of Disc::files), found under
/// `directory` as sheet::sheet_file_path finds it. What libsndfile reads is
/// its samples in whole CD frames; else a raw file (CUE BINARY or MOTOROLA,
/// a TOC file's raw audio or data) is its size in whole blocks of the
/// first track that begins in it (2352 bytes, as audio, where none does).
/// MISSING where nothing is at the path; UNREADABLE for what is there but
/// is no regular file (a pipe or device, which is not opened), holds no
/// audio libsndfile knows of a known length and is not raw, or is longer
/// than a sheet's time holds. A missing file loads no library.
FileLength file_length(const sheet::Disc& disc, int file, const std::string& directory);

}  // namespace tool
