// The tags of one piece: what the sheet says of its track and its disc,
// in Vorbis comment names, with the image's own tags and pictures carried
// over where the sheet does not give the field.
#pragma once

#include <string>
#include <vector>

#include "audio/audio.hpp"
#include "plan.hpp"
#include "sheet/disc.hpp"

namespace trackcut {

/// What the tags of every piece take beyond the sheet.
struct TagSource {
  /// The image's own tags and pictures (Reader::metadata()).
  audio::Metadata image;
  /// The disc's MusicBrainz disc ID, where it is known.
  std::string musicbrainz_discid;
  /// TRACKTOTAL: the disc's audio tracks.
  int track_total = 0;
};

/// The piece's tags, in this order: TITLE (the track's; none for a hidden
/// track), ARTIST (the track's performer, else the album's), ALBUM,
/// ALBUMARTIST (the album's performer), TRACKNUMBER, TRACKTOTAL,
/// DISCNUMBER and DISCTOTAL (REM DISCNUMBER, TOTALDISCS), DATE (REM
/// DATE), GENRE (REM GENRE, else the CD-TEXT genre of the track or the
/// album), COMPOSER (the track's SONGWRITER or COMPOSER, else the album's,
/// else REM COMPOSER), ISRC (but the twelve zeros), CATALOG,
/// MUSICBRAINZ_DISCID; each only where the sheet has a value. Then each
/// of the image's tags whose field the sheet did not give, but for the
/// fields that describe the whole image (CUESHEET, TRACKNUMBER,
/// TRACKTOTAL, TOTALTRACKS, TITLE, ISRC, the track's ReplayGain). The
/// pictures are the image's, all of them.
audio::Metadata piece_tags(const sheet::Disc& disc, const Piece& piece, const TagSource& source);

}  // namespace trackcut
