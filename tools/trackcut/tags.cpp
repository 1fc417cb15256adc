/*
 * Builds a piece's tag list in two passes over one vector: the fields drawn from the sheet and the
 * TagSource values come first, then the image's own tags fill in what is missing. The first pass
 * must be complete before the second, which compares against its results.
 */
#include "tags.hpp"

#include <strings.h>

#include <algorithm>

#include "name_template.hpp"
#include "sheet/cdtext.hpp"

namespace trackcut {

namespace {

// An empty text counts as missing, so a caller's fallback moves on to the next source.
const std::string* cdtext(const std::optional<sheet::CdTextTable>& table, const char* keyword) {
  const std::string* v = sheet::cdtext_get(keyword, table ? &*table : nullptr);
  return v != nullptr && !v->empty() ? v : nullptr;
}

/// The fields of the image's tags that describe the image as one whole,
/// and so no piece of it.
bool image_only(const std::string& name) {
  static const char* const FIELDS[] = {"CUESHEET", "TRACKNUMBER", "TRACKTOTAL", "TOTALTRACKS", "TITLE",
                                       "ISRC", "REPLAYGAIN_TRACK_GAIN", "REPLAYGAIN_TRACK_PEAK"};
  for (const char* f : FIELDS) {
    // Vorbis comment field names ignore case, so "CueSheet" matches too.
    if (strcasecmp(f, name.c_str()) == 0) return true;
  }
  return false;
}

}  // namespace

audio::Metadata piece_tags(const sheet::Disc& disc, const Piece& piece, const TagSource& source) {
  audio::Metadata tags;
  const sheet::Track& track = disc.tracks[piece.track];
  auto add = [&](const char* name, const std::string* value) {
    if (value != nullptr && !value->empty()) tags.tags.push_back(audio::Tag{name, *value});
  };
  auto either = [&](const char* keyword) {
    const std::string* own = cdtext(track.cdtext, keyword);
    return own != nullptr ? own : cdtext(disc.cdtext, keyword);
  };
  // There is no fallback to the disc here: its TITLE is the album's name.
  if (piece.kind != sheet::SplitPoint::HIDDEN) add("TITLE", cdtext(track.cdtext, "TITLE"));
  add("ARTIST", either("PERFORMER"));
  add("ALBUM", cdtext(disc.cdtext, "TITLE"));
  add("ALBUMARTIST", cdtext(disc.cdtext, "PERFORMER"));
  const std::string number = std::to_string(piece.number), total = std::to_string(source.track_total);
  add("TRACKNUMBER", &number);
  // The total needs its own test, since 0 becomes the non-empty text "0", which `add` would
  // accept.
  if (source.track_total > 0) add("TRACKTOTAL", &total);
  add("DISCNUMBER", tool::rem_value(disc, piece.track, "DISCNUMBER"));
  add("DISCTOTAL", tool::rem_value(disc, piece.track, "TOTALDISCS"));
  add("DATE", tool::rem_value(disc, piece.track, "DATE"));
  const std::string* genre = tool::rem_value(disc, piece.track, "GENRE");
  add("GENRE", genre != nullptr ? genre : either("GENRE"));
  // `either` would not do here: it would take the disc's SONGWRITER before looking at the track's
  // COMPOSER.
  const std::string* composer = cdtext(track.cdtext, "SONGWRITER");
  if (composer == nullptr) composer = cdtext(track.cdtext, "COMPOSER");
  if (composer == nullptr) composer = cdtext(disc.cdtext, "SONGWRITER");
  if (composer == nullptr) composer = cdtext(disc.cdtext, "COMPOSER");
  if (composer == nullptr) composer = tool::rem_value(disc, piece.track, "COMPOSER");
  add("COMPOSER", composer);
  if (track.isrc && !sheet::isrc_placeholder(*track.isrc)) add("ISRC", &*track.isrc);
  if (disc.catalog) add("CATALOG", &*disc.catalog);
  add("MUSICBRAINZ_DISCID", &source.musicbrainz_discid);
  // Marks where the first pass ends. Only tags before it block an image tag, so a field the image
  // repeats, such as two COMMENT tags, is carried over in full.
  const std::size_t given = tags.tags.size();
  for (const auto& t : source.image.tags) {
    // Skipped even where the sheet gave nothing: an untitled track gets no TITLE rather than the
    // image's.
    if (image_only(t.name)) continue;
    const bool sheet_gives = std::any_of(tags.tags.begin(), tags.tags.begin() + static_cast<std::ptrdiff_t>(given),
                                         [&](const audio::Tag& s) { return strcasecmp(s.name.c_str(), t.name.c_str()) == 0; });
    if (!sheet_gives) tags.tags.push_back(t);
  }
  tags.pictures = source.image.pictures;
  return tags;
}

}  // namespace trackcut
