// The names of the pieces, by trackmove's template language, filters and
// safe= rules, each ending in the output codec's suffix.
#pragma once

#include <string>
#include <vector>

#include "names.hpp"  // trackmove's
#include "plan.hpp"
#include "settings.hpp"
#include "sheet/paths.hpp"

namespace trackcut {

/// trackcut's template where no -o template= or option file gives one.
inline constexpr const char* DEFAULT_TEMPLATE = "%n - %t";

/// The name of every piece in `dir`: the template expanded for its track
/// (with %F the suffix, %f the image's stem), then " (hidden track)" or
/// " (pregap)" for those pieces, then "." and `suffix` ("flac"). A
/// template that ends in "%.%F", as trackmove's do, has that end dropped,
/// since the suffix comes anyway. A piece whose name would say nothing of
/// its track (the sheet has no text the template asks for) is named by
/// "%n" alone, and `warnings` gets one line for it.
std::vector<trackmove::NewName> piece_names(const trackmove::RenameSettings& settings, const sheet::Disc& disc,
                                            const std::vector<Piece>& pieces, const std::string& dir,
                                            const std::string& image_stem, const std::string& suffix,
                                            std::vector<std::string>& warnings);

}  // namespace trackcut
