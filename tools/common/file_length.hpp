// The length of a file a sheet names, in CD frames, and how its audio
// decodes: the one measure that the check, the chapters, the disc IDs and
// splitmarks (--ends, -F bytes) all take.
// Audio is measured as libsndfile reads it (WAVE, AIFF, FLAC, Ogg and the
// rest it knows), else as TagLib reads it through the tag helper (WavPack
// exactly; MP3 and MP4 to the millisecond), a raw file by its size.
// libsndfile is loaded the first time a file that is there is measured,
// so that a run that measures nothing pays nothing for it.
#pragma once

#include <cstdint>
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
  /// For MEASURED: the audio as it decodes, samples a second, channels and
  /// bytes of one sample; each 0 where it is not known (raw data, or a
  /// coding with no fixed sample width).
  int rate = 0;
  int channels = 0;
  int sample_bytes = 0;
  /// For MEASURED audio: its sample frames at `rate`; -1 for raw data.
  std::int64_t samples = -1;
  /// Whether `samples` is the file's count (false: a length to the
  /// millisecond, as an MP3 or MP4 file's header gives it).
  bool exact = true;

  FileLength() = default;
  FileLength(State s, sheet::frames f, std::string r) : state(s), frames(f), reason(std::move(r)) {}
  /// A measured length.
  FileLength(sheet::frames f) : state(State::MEASURED), frames(f) {}  // NOLINT: a length is a measured one
  /// No file.
  FileLength(std::nullopt_t) {}  // NOLINT

  /// The length where it was measured, else none.
  std::optional<sheet::frames> length() const {
    return state == State::MEASURED ? std::optional<sheet::frames>(frames) : std::nullopt;
  }

  /// Where `at` lies in the decoded audio, in bytes: the whole samples
  /// before it (taken down where a frame is no whole count of them) of
  /// every channel. None where rate, channels or sample width are not known.
  std::optional<std::int64_t> byte_offset(sheet::frames at) const {
    if (rate <= 0 || channels <= 0 || sample_bytes <= 0 || at < 0) return std::nullopt;
    return std::int64_t{at} * rate / 75 * channels * sample_bytes;
  }

  /// Why there is no length, to follow the file's name or "it": "is
  /// missing", "cannot be read: libsndfile reads no audio in it"; empty
  /// where it was measured.
  std::string unknown_words() const {
    if (state == State::MEASURED) return "";
    if (state == State::MISSING) return "is missing";
    return reason.empty() ? "cannot be read" : "cannot be read: " + reason;
  }
};

/// The length of `disc.files[file]` (an index of Disc::files), found from
/// `directory` as sheet::sheet_file_find finds it (by its name, with '/'
/// for backslashes, by its base name or another audio suffix beside the
/// sheet). What libsndfile reads is
/// its samples in whole CD frames, with its rate, channels and sample
/// width (of PCM and floating-point codings); else a raw file (CUE BINARY
/// or MOTOROLA, a TOC file's raw audio or data) is its size in whole blocks
/// of the first track that begins in it (2352 bytes, as audio, where none
/// does), CD audio (44,100 Hz, 2 channels of 2 bytes) where that is audio.
/// MISSING where nothing is found nor at the name's path; UNREADABLE for
/// what is there by the name but is no regular file (a pipe or device, which is not opened), holds no
/// audio libsndfile knows of a known length and is not raw, or is longer
/// than a sheet's time holds. A missing file loads no library.
FileLength file_length(const sheet::Disc& disc, int file, const std::string& directory);

/// The audio file at `path`: as libsndfile reads it, its count of samples
/// exact, except an MP3 file's (whose decoded count depends on the
/// decoder's handling of the encoder's delay); else as TagLib reads it
/// through the tag helper: WavPack, FLAC, WAVE and AIFF exactly, MP3, MP4
/// and the rest to the millisecond (`exact` false). MISSING where nothing
/// is there; UNREADABLE for no regular file, or audio neither reads.
FileLength audio_length(const std::string& path);

}  // namespace tool
