// The disc model: one Disc of up to 99 tracks, the mode and flag codes with
// their words in both formats, and time codes counted in CD frames.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "sheet/cdtext.hpp"

namespace sheet {

/// A time in CD frames: 75 a second, 4500 a minute. -1 marks a time text
/// that could not be read.
using frames = std::int32_t;

inline constexpr int MAX_TRACKS = 99;
inline constexpr int MAX_INDEXES = 99;

enum DiscMode : std::int32_t { CD_DA = 0, CD_ROM = 1, CD_ROM_XA = 2 };

enum TrackMode : std::int32_t {
  AUDIO = 0,
  MODE1 = 1,
  MODE1_RAW = 2,
  MODE2 = 3,
  MODE2_FORM1 = 4,
  MODE2_FORM2 = 5,
  MODE2_FORM_MIX = 6,
  MODE2_RAW = 7,
};

using TrackFlags = std::uint32_t;
inline constexpr TrackFlags FLAG_PRE_EMPHASIS = 1;
inline constexpr TrackFlags FLAG_COPY = 2;
inline constexpr TrackFlags FLAG_FOUR_CHANNEL_AUDIO = 8;
inline constexpr TrackFlags FLAG_SCMS = 16;

/// The words of one track mode. CUE has one word for MODE2 and
/// MODE2_FORM_MIX; reading it gives MODE2, the earlier row.
struct TrackModeWords {
  TrackMode mode;
  std::string_view toc;
  std::string_view cue;
};
extern const std::array<TrackModeWords, 8> TRACK_MODE_WORDS;

/// The words of a mode; those of AUDIO for a code outside the table.
const TrackModeWords& track_mode_words(TrackMode mode);

/// The words of one flag bit; SCMS has no TOC keyword (empty).
struct TrackFlagWords {
  TrackFlags flag;
  std::string_view cue;
  std::string_view toc;
};
extern const std::array<TrackFlagWords, 4> TRACK_FLAG_WORDS;

/// The TOC keywords of the disc modes, by code.
extern const std::array<std::string_view, 3> DISC_MODE_WORDS;

struct Track {
  /// The file this track's data lies in; unset when it goes on in an
  /// earlier track's file (see track_file).
  std::optional<std::string> file;
  TrackMode mode = AUDIO;
  TrackFlags flags = 0;
  frames pregap = 0;
  /// Length from a TOC FILE line; 0 when none was given.
  frames length = 0;
  std::optional<std::string> isrc;
  std::optional<CdTextTable> cdtext;
  int index_count = 0;
  /// Index points as positions in the track's file, in sheet order;
  /// index[0] is where the track's data begins.
  std::array<frames, MAX_INDEXES> index{};
};

struct Disc {
  DiscMode mode = CD_DA;
  std::optional<std::string> catalog;
  std::optional<CdTextTable> cdtext;
  /// Tracks opened so far; 0 means the readers are in the global section.
  int track_count = 0;
  std::array<Track, MAX_TRACKS> tracks{};
};

/// "0" or minutes:seconds:frames (seconds and frames one or two digits,
/// at most 59 and 74); -1 for anything else or a total beyond `frames`.
frames time_parse(std::string_view text);

/// minutes * 4500 + seconds * 75 + frames, unchecked (wraps, never traps).
frames time_from_msf(int minutes, int seconds, int frame);

/// Splits with truncation toward zero; -1 gives 0, 0, -1.
void time_to_msf(frames time, int& minutes, int& seconds, int& frame);

/// Writes "%02d:%02d:%02d" with no line end.
void time_print(std::FILE* out, frames time);

/// a - b, held to the range of `frames` where the true difference is beyond it.
frames frames_difference(frames a, frames b);

/// index[0] of the next track minus index[0] of track i; 0 for the last track.
frames track_length(const Disc& disc, int i);

/// The file of the nearest track at or before i that names one, or null.
const std::string* track_file(const Disc& disc, int i);

}  // namespace sheet
