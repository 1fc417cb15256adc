// Times on a disc, counted in CD frames: read from and written as
// minutes:seconds:frames, and added or taken apart without overflow.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sheet {

/// A time in CD frames: 75 a second, 4500 a minute.
using frames = std::int32_t;

/// "0" or minutes:seconds:frames (seconds and frames one or two digits,
/// at most 59 and 74); -1 for anything else or a total beyond `frames`.
frames time_parse(std::string_view text);

/// Why a time text could not be read.
enum class TimeError { NONE, FORMAT, RANGE };

/// time_parse that tells a text of the wrong shape (FORMAT) from one whose
/// seconds, frames or total are out of range (RANGE).
std::optional<frames> time_read(std::string_view text, TimeError& error);

/// minutes * 4500 + seconds * 75 + frames, unchecked (wraps, never traps).
frames time_from_msf(int minutes, int seconds, int frame);

/// Splits with truncation toward zero; -1 gives 0, 0, -1.
void time_to_msf(frames time, int& minutes, int& seconds, int& frame);

/// "%02d:%02d:%02d" of time_to_msf.
std::string time_text(frames time);

/// a - b, held to the range of `frames` where the true difference is beyond it.
frames frames_difference(frames a, frames b);

/// a + b, held to the range of `frames` in the same way.
frames frames_sum(frames a, frames b);

}  // namespace sheet
