/*
 * Expands a naming template for one track into a list of pieces. A single pass copies plain
 * characters and turns each '%' pair into a number, a value looked up in the CD-TEXT or REM lines,
 * or a marker for part of the old file name. Markers carry no text, so the caller fills them in.
 * The index i must name an existing track, as both public functions index disc.tracks with it.
 */
#include "sheet/text.hpp"
#include "name_template.hpp"

#include <cstdio>
#include <strings.h>

#include "sheet/cdtext.hpp"

namespace tool {

namespace {

std::string two_digits(int number) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%02d", number);
  return digits;
}

const std::string* cdtext(const std::optional<sheet::CdTextTable>& table, const char* keyword) {
  return sheet::cdtext_get(keyword, table ? &*table : nullptr);
}

}  // namespace

// The pointer returned leads into disc, so it holds only while the disc's REM lines stay
// unchanged.
const std::string* rem_value(const sheet::Disc& disc, int i, std::string_view key) {
  for (const auto* rem : {&disc.rem, &disc.tracks[i].rem}) {
    for (const auto& r : *rem) {
      // The lengths must match first, since strncasecmp alone would let the key DATE match a line
      // DATES.
      if (r.key.size() == key.size() && strncasecmp(r.key.data(), key.data(), key.size()) == 0) return &r.value;
    }
  }
  return nullptr;
}


std::vector<TemplatePiece> template_pieces(std::string_view templ, const sheet::Disc& disc, int i) {
  const auto& album = disc.cdtext;
  const auto& track = disc.tracks[i].cdtext;
  std::vector<TemplatePiece> pieces;
  // Joins text to a literal just before it: for track 3, "%n - " gives the one piece "03 - ".
  auto literal = [&](std::string text) {
    if (!pieces.empty() && pieces.back().kind == TemplatePiece::LITERAL) {
      pieces.back().text += text;
    } else {
      pieces.push_back(TemplatePiece{TemplatePiece::LITERAL, std::move(text), false});
    }
  };
  auto value = [&](const std::string* v) {
    pieces.push_back(TemplatePiece{TemplatePiece::SHEET, v != nullptr ? *v : std::string(), v != nullptr});
  };
  // The track's own value, else the album's.
  auto either = [&](const char* keyword) {
    // The test is on the pointer, so a track value that is present but empty still hides the
    // album's.
    value(cdtext(track, keyword) ? cdtext(track, keyword) : cdtext(album, keyword));
  };
  for (std::size_t k = 0; k < templ.size(); ++k) {
    if (templ[k] != '%') {
      literal(std::string(1, templ[k]));
      continue;
    }
    if (++k == templ.size()) break;
    switch (templ[k]) {
      case 'N': literal(two_digits(disc.track_count())); break;
      case 'n': literal(two_digits(i + 1)); break;
      case 'T': value(cdtext(album, "TITLE")); break;
      case 't': value(cdtext(track, "TITLE")); break;
      case 'M': value(cdtext(album, "MESSAGE")); break;
      case 'm': value(cdtext(track, "MESSAGE")); break;
      case 'A': value(cdtext(album, "PERFORMER")); break;
      case 'a': either("PERFORMER"); break;
      case 'G': value(cdtext(album, "GENRE")); break;
      case 'g': either("GENRE"); break;
      case 'c': either("COMPOSER"); break;
      // For REM values the disc's line wins over the track's, the reverse of either().
      case 'y': value(rem_value(disc, i, "DATE")); break;
      case 'd': value(rem_value(disc, i, "DISCNUMBER")); break;
      case 'D': value(rem_value(disc, i, "TOTALDISCS")); break;
      case 'F': pieces.push_back(TemplatePiece{TemplatePiece::OLD_SUFFIX, {}, false}); break;
      case 'f': pieces.push_back(TemplatePiece{TemplatePiece::OLD_PREFIX, {}, false}); break;
      case '.': pieces.push_back(TemplatePiece{TemplatePiece::DOT, {}, false}); break;
      default: literal(std::string(1, templ[k])); break;
    }
  }
  return pieces;
}

}  // namespace tool
