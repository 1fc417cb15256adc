// Which file is which track, decided before anything moves: by the names
// the sheet gives its files, else by the numbers in the given names, else
// in the order given; a file more than the audio tracks is the audio before
// track 1 where the sheet has some.
#pragma once

#include <string>
#include <vector>

#include "sheet/disc.hpp"

namespace trackmove {

/// How the files were matched to the tracks.
enum class MapRule {
  /// Each file is the one the sheet names for its track, by name or by stem.
  FILE_NAMES,
  /// The files in natural order: numbers in names compared as numbers.
  NATURAL_ORDER,
  GIVEN_ORDER,
};

/// One file and the track it gets.
struct Mapped {
  std::string file;
  /// Position in Disc::tracks; -1 for the audio before track 1, which
  /// keeps its name.
  int track = -1;
};

struct Mapping {
  MapRule rule = MapRule::GIVEN_ORDER;
  /// In track order, the hidden audio first.
  std::vector<Mapped> files;
  /// Why the files do not fit the tracks, one text each (files without a
  /// track, tracks without a file); empty when they fit.
  std::vector<std::string> errors;
};

/// Names compared with their runs of digits as numbers ("track2" before
/// "track10"); true when `a` comes first.
bool natural_less(const std::string& a, const std::string& b);

/// Maps the given files to the disc's audio tracks. With `given_order`,
/// the files are taken in the order given, whatever their names.
Mapping files_map(const sheet::Disc& disc, const std::vector<std::string>& files, bool given_order);

}  // namespace trackmove
