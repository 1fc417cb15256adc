// sheetflip --layout: a sheet rewritten between one image and a set of
// one file per track, without the audio: the set's files joined where
// they lie (sheet::disc_joined), then cut where trackcut would cut them
// (sheet::disc_for_pieces), each piece named as trackcut names it.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "settings.hpp"  // trackmove's
#include "sheet/disc.hpp"
#include "sheet/layout.hpp"

namespace sheetflip {

/// The layouts --layout takes: one image; a file per track with each gap
/// at the end of the file before (appended) or at the start of its own
/// (prepended), and a hidden track in a file of its own.
enum class Layout { SINGLE, APPENDED, PREPENDED };

/// What rewriting a sheet's layout gives: the disc and its files'
/// lengths in CD frames, by place in Disc::files, or why there is none;
/// `warnings` has a line for each piece named by its number alone.
struct Relaid {
  std::optional<sheet::Disc> disc;
  sheet::KnownLengths lengths;
  std::string error;
  std::vector<std::string> warnings;
};

/// The disc laid out as `layout` says, from `lengths` (each audio file's,
/// by place in Disc::files). SINGLE names its one file `image` (of CUE
/// type `type`); APPENDED and PREPENDED name each piece by `names` as
/// trackcut does (its template, the marks of a hidden track and a gap,
/// then "." and `suffix`), the pieces beside the sheet, the image's stem
/// for %f. Whatever the sheet's layout was, its points, CD-TEXT and REM
/// are kept; the error is disc_joined's.
Relaid relaid(const sheet::Disc& disc, Layout layout, const std::map<int, sheet::SampleLength>& lengths,
              const std::string& image, const std::string& type, const trackmove::RenameSettings& names,
              const std::string& suffix);

}  // namespace sheetflip
