#include "names.hpp"

#include <algorithm>
#include <cstdio>

#include "filters.hpp"

namespace trackmove {

namespace {

void append_number(std::string& name, int number) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%02d", number);
  name += digits;
}

/// A CD-TEXT value through the filters. The sheet's text never picks a
/// directory: a '/' left after the filters becomes '_'.
void append_cdtext(const RenameSettings& settings, std::string& name, const char* keyword,
                   const std::optional<sheet::CdTextTable>& table) {
  const std::string* value = sheet::cdtext_get(keyword, table ? &*table : nullptr);
  if (value == nullptr) return;
  std::string piece = filters_apply(settings, *value);
  std::replace(piece.begin(), piece.end(), '/', '_');
  name += piece;
}

}  // namespace

std::string name_expand(const RenameSettings& settings, const sheet::Disc& disc, int i,
                        const std::string& old_name) {
  const auto& album = disc.cdtext;
  const auto& track = disc.tracks[i].cdtext;
  const std::string& templ = settings.name_template;
  std::string name;
  for (std::size_t k = 0; k < templ.size(); ++k) {
    if (templ[k] != '%') {
      name += templ[k];
      continue;
    }
    if (++k == templ.size()) break;  // a lone '%' at the end adds nothing
    switch (templ[k]) {
      case 'N': append_number(name, disc.track_count()); break;
      case 'n': append_number(name, i + 1); break;
      case 'T': append_cdtext(settings, name, "TITLE", album); break;
      case 't': append_cdtext(settings, name, "TITLE", track); break;
      case 'M': append_cdtext(settings, name, "MESSAGE", album); break;
      case 'm': append_cdtext(settings, name, "MESSAGE", track); break;
      case 'A': append_cdtext(settings, name, "PERFORMER", album); break;
      case 'a': append_cdtext(settings, name, "PERFORMER", track); break;
      case 'G': append_cdtext(settings, name, "GENRE", album); break;
      case 'g': append_cdtext(settings, name, "GENRE", track); break;
      case 'F': name_append_suffix(settings, name, old_name); break;
      case 'f': name_append_prefix(settings, name, old_name); break;
      case '.':
        if (old_name.find('.') != std::string::npos) name += '.';
        break;
      default: name += templ[k]; break;
    }
  }
  return name;
}

std::vector<std::string> names_build(const RenameSettings& settings, const sheet::Disc& disc,
                                     const std::vector<std::string>& old_names) {
  std::vector<std::string> names;
  const std::size_t pairs = std::min(static_cast<std::size_t>(disc.track_count()), old_names.size());
  for (std::size_t i = 0; i < pairs; ++i) {
    names.push_back(name_expand(settings, disc, static_cast<int>(i), old_names[i]));
  }
  return names;
}

}  // namespace trackmove
