// Time codes: the text forms of a frame count and its split into
// minutes, seconds and frames (time.hpp).
#include <cstdint>
#include <limits>
#include <string>

#include "sheet/text.hpp"
#include "sheet/time.hpp"

namespace sheet {

namespace {


/// Reads one or two digits at `pos` followed by `end_char` ('\0' meaning the
/// end of the text). Gives -1 when the field does not have that shape.
int small_field(std::string_view text, std::size_t& pos, char end_char) {
  int value = 0;
  std::size_t digits = 0;
  while (pos < text.size() && is_digit(text[pos])) {
    if (++digits > 2) return -1;
    value = value * 10 + (text[pos] - '0');
    ++pos;
  }
  if (digits == 0) return -1;
  if (end_char == '\0') return pos == text.size() ? value : -1;
  if (pos >= text.size() || text[pos] != end_char) return -1;
  ++pos;
  return value;
}

}  // namespace

std::optional<frames> time_read(std::string_view text, TimeError& error) {
  error = TimeError::NONE;
  if (text == "0") return 0;
  constexpr std::int64_t limit = std::numeric_limits<frames>::max();
  std::size_t pos = 0;
  error = TimeError::FORMAT;
  if (text.empty() || !is_digit(text[0])) return std::nullopt;
  // Minutes have no digit limit; once the value alone is past what `frames`
  // holds the total cannot fit, but the shape must still be checked.
  std::int64_t minutes = 0;
  while (pos < text.size() && is_digit(text[pos])) {
    if (minutes <= limit) minutes = minutes * 10 + (text[pos] - '0');
    ++pos;
  }
  if (pos >= text.size() || text[pos] != ':') return std::nullopt;
  ++pos;
  const int seconds = small_field(text, pos, ':');
  if (seconds < 0) return std::nullopt;
  const int frame = small_field(text, pos, '\0');
  if (frame < 0) return std::nullopt;
  error = TimeError::RANGE;
  if (seconds > 59 || frame > 74 || minutes > limit) return std::nullopt;
  const std::int64_t total = minutes * 4500 + seconds * 75 + frame;
  if (total > limit) return std::nullopt;
  error = TimeError::NONE;
  return static_cast<frames>(total);
}

frames time_parse(std::string_view text) {
  TimeError error;
  return time_read(text, error).value_or(-1);
}

frames time_from_msf(int minutes, int seconds, int frame) {
  const std::int64_t total = std::int64_t{minutes} * 4500 + std::int64_t{seconds} * 75 + frame;
  return static_cast<frames>(static_cast<std::uint32_t>(total));
}

void time_to_msf(frames time, int& minutes, int& seconds, int& frame) {
  const frames q = time / 75;
  minutes = q / 60;
  seconds = q % 60;
  frame = time % 75;
}

std::string time_text(frames time) {
  int m = 0, s = 0, f = 0;
  time_to_msf(time, m, s, f);
  char text[40];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", m, s, f);
  return text;
}


namespace {

frames held(std::int64_t value) {
  if (value > std::numeric_limits<frames>::max()) return std::numeric_limits<frames>::max();
  if (value < std::numeric_limits<frames>::min()) return std::numeric_limits<frames>::min();
  return static_cast<frames>(value);
}

}  // namespace

frames frames_difference(frames a, frames b) { return held(std::int64_t{a} - b); }

frames frames_sum(frames a, frames b) { return held(std::int64_t{a} + b); }

}  // namespace sheet
