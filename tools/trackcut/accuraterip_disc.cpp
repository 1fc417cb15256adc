/*
 * Keeps one running AccurateRip sum for each track and deals every block of samples out to the
 * tracks it overlaps. The sums are made first, then fed block by block, and the text is whole only
 * once complete() holds. tracks_ and sums_ run in parallel, so index k must mean the same track in
 * both.
 */
#include "accuraterip_disc.hpp"

#include <algorithm>
#include <cstdio>

namespace trackcut {

std::optional<AccurateRipDisc> AccurateRipDisc::make(const Plan& tracks, std::string& error) {
  AccurateRipDisc disc;
  const std::size_t n = tracks.pieces.size();
  for (std::size_t k = 0; k < n; ++k) {
    const Piece& p = tracks.pieces[k];
    auto sum = audio::AccurateRipSum::make(p.shape, p.frames(), k == 0, k + 1 == n, error);
    if (!sum) {
      error = "track " + std::to_string(p.number) + ": " + error;
      return std::nullopt;
    }
    disc.sums_.push_back(*sum);
  }
  disc.tracks_ = tracks.pieces;
  return disc;
}

void AccurateRipDisc::add(const Segment& where, const std::int32_t* samples) {
  const std::uint64_t end = where.first + where.count;
  for (std::size_t k = 0; k < tracks_.size(); ++k) {
    for (const Segment& s : tracks_[k].segments) {
      if (s.file != where.file) continue;
      // Both stretches are half-open. A block of frames 0 to 16384 against a segment from 10000 on
      // gives lo 10000, so its samples start at value 20000, two to a frame.
      const std::uint64_t lo = std::max(s.first, where.first), hi = std::min(s.first + s.count, end);
      if (lo < hi) sums_[k].add(samples + 2 * (lo - where.first), hi - lo);
    }
  }
}

bool AccurateRipDisc::complete() const {
  return std::all_of(sums_.begin(), sums_.end(), [](const audio::AccurateRipSum& s) { return s.complete(); });
}

std::string AccurateRipDisc::text(const std::string& id) const {
  std::string text = "AccurateRip ID " + id + "\n";
  for (std::size_t k = 0; k < tracks_.size(); ++k) {
    const audio::AccurateRipChecksums c = sums_[k].checksums();
    char line[64];
    std::snprintf(line, sizeof line, "track %02d v1 %08X v2 %08X\n", tracks_[k].number, c.v1, c.v2);
    text += line;
  }
  return text;
}

}  // namespace trackcut
