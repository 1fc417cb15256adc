// New names from the template: one per track and old file.
#pragma once

#include <string>
#include <vector>

#include "settings.hpp"
#include "sheet/disc.hpp"

namespace trackmove {

/// A new name: the old file's directory and the expanded template, made
/// safe for the file system; `refused` says why no safe form exists.
struct NewName {
  std::string path;
  std::string refused;
  /// The template asks the sheet for text and every answer is empty (a
  /// sheet without CD-TEXT), or empty after the filters: the name says
  /// nothing of the track.
  bool no_sheet_text = false;
  /// With no_sheet_text: the sheet has text, and the filters (strict, a
  /// replace rule) leave none of it.
  bool filtered_away = false;
  /// The track it is for, counted from 1.
  int track = 0;
  bool operator==(const NewName&) const = default;
};

/// The new name of track i (0-based) and one old file name.
NewName name_build(const RenameSettings& settings, const sheet::Disc& disc, int i, const std::string& old_name);

/// name_build's path alone.
std::string name_expand(const RenameSettings& settings, const sheet::Disc& disc, int i,
                        const std::string& old_name);

}  // namespace trackmove
