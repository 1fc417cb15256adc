/*
 * Expands the caller's template separately for each piece, working on a copy of the settings so
 * that one piece's mark never reaches the next. The result has one name per piece, in the order of
 * `pieces`.
 */
#include "piece_names.hpp"

namespace trackcut {

std::vector<trackmove::NewName> piece_names(const trackmove::RenameSettings& settings, const sheet::Disc& disc,
                                            const std::vector<Piece>& pieces, const std::string& dir,
                                            const std::string& image_stem, const std::string& suffix,
                                            std::vector<std::string>& warnings) {
  std::string base = settings.name_template;
  constexpr std::string_view own_suffix = "%.%F";
  // The size test comes first because the subtraction would wrap for a shorter template. The end
  // cut off here is put back after the mark, which so lands before the dot: "02 (pregap).flac".
  if (base.size() >= own_suffix.size() && base.compare(base.size() - own_suffix.size(), own_suffix.size(), own_suffix) == 0) {
    base.resize(base.size() - own_suffix.size());
  }
  // The old name the template's %F and %f see: the image's stem with the
  // output's suffix, in the target directory.
  const std::string old = (dir.empty() ? std::string() : dir + "/") + image_stem + "." + suffix;
  std::vector<trackmove::NewName> names;
  for (const Piece& p : pieces) {
    const char* mark = p.kind == sheet::SplitPoint::HIDDEN ? " (hidden track)"
                       : p.kind == sheet::SplitPoint::GAP  ? " (pregap)"
                                                           : "";
    trackmove::RenameSettings s = settings;
    s.name_template = base + mark + std::string(own_suffix);
    trackmove::NewName name = trackmove::name_build(s, disc, p.track, old);
    // The second try keeps the mark, so a pregap and its track still differ when both fall back to
    // the number, and each adds its own warning.
    if (name.no_sheet_text) {
      s.name_template = std::string("%n") + mark + std::string(own_suffix);
      name = trackmove::name_build(s, disc, p.track, old);
      warnings.push_back("the sheet has no text for track " + std::to_string(p.track + 1) +
                         " that the template asks for: named " + sheet::base_name(name.path));
    }
    // Set after the retry, which replaces the whole name; `p.track` counts from 0, this from 1.
    name.track = p.track + 1;
    names.push_back(std::move(name));
  }
  return names;
}

}  // namespace trackcut
