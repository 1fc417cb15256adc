// AccurateRip's checksums of every track of a disc, summed from the
// samples the cut reads, in whatever stretches it reads them, and printed
// in one form.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "audio/accuraterip.hpp"
#include "plan.hpp"

namespace trackcut {

class AccurateRipDisc {
 public:
  /// Sums over `tracks` (accuraterip_tracks), the first and the last
  /// leaving out what AccurateRip leaves out. None where a track is not CD
  /// audio (44,100 Hz, 2 channels of 16 bits), and `error` says why.
  static std::optional<AccurateRipDisc> make(const Plan& tracks, std::string& error);

  /// Takes `where.count` interleaved sample frames read from `where.file`
  /// at `where.first`, in each file's order: those that lie in a track go
  /// to its sums.
  void add(const Segment& where, const std::int32_t* samples);

  /// Whether every track's samples have all been added.
  bool complete() const;

  /// The disc's lines: "AccurateRip ID " and the ID, then for each track
  /// "track NN v1 XXXXXXXX v2 XXXXXXXX" (its number on the disc, the
  /// checksums in upper-case hex, as accuraterip-checksum prints them).
  std::string text(const std::string& id) const;

 private:
  AccurateRipDisc() = default;

  std::vector<Piece> tracks_;
  std::vector<audio::AccurateRipSum> sums_;
};

}  // namespace trackcut
