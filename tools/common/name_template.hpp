// The template language of new names and chapter titles: %t the track's
// title, %a its performer (else the album's), %n its number, ... expanded
// for one track into pieces, so that each tool makes its own text of them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sheet/disc.hpp"

namespace tool {

/// One piece of an expanded template.
struct TemplatePiece {
  /// LITERAL: text of the template, or a number (%n, %N). SHEET: a value
  /// the template asks the sheet for. OLD_SUFFIX, OLD_PREFIX: the old
  /// file name's suffix (%F) or what comes before it (%f). DOT: %., a dot
  /// where the old name has one.
  enum Kind { LITERAL, SHEET, OLD_SUFFIX, OLD_PREFIX, DOT };
  Kind kind = LITERAL;
  std::string text;
  /// SHEET: the sheet has the value (it may be empty).
  bool present = false;
};

/// The value of the disc's REM line KEY (any case), else of track i's;
/// null where neither has one.
const std::string* rem_value(const sheet::Disc& disc, int i, std::string_view key);

/// The template expanded for track i (0-based) of the disc; a lone '%' at
/// the end adds nothing, and '%' before any other character gives that
/// character.
std::vector<TemplatePiece> template_pieces(std::string_view templ, const sheet::Disc& disc, int i);

}  // namespace tool
