// The IDs that look a disc up, from a sheet and its audio's length: the
// MusicBrainz disc ID and lookup URL (libdiscid), the freedb/CDDB ID and
// the AccurateRip IDs; sheetflip prints them, trackcut tags and checks
// its pieces by them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "file_length.hpp"
#include "sheet/disc.hpp"

namespace tool {

/// A disc's table of contents in CD frames from the start of its first
/// track (no 150-frame lead-in added).
struct DiscToc {
  /// Where each track begins (its INDEX 01), in order.
  std::vector<std::int64_t> starts;
  /// Whether each track is audio.
  std::vector<bool> audio;
  /// Where the audio ends, and where the disc does (after a data track of
  /// an Enhanced CD, else the same).
  std::int64_t audio_end = 0;
  std::int64_t end = 0;
};

/// The disc's TOC. The files follow each other in the sheet's order, each
/// as long as `file_lengths` says, with the silence in no file (PREGAP,
/// POSTGAP, SILENCE) where the disc holds it; a data track in a file of
/// its own after the audio (an Enhanced CD) begins 11,400 frames after the
/// audio ends, as the standard places the second session. Returns why
/// none can be made: no track, a track without INDEX 01, or a file of no
/// known length, which it names with why (missing, or no audio that can be
/// read).
std::optional<std::string> disc_toc(const sheet::Disc& disc, const std::vector<FileLength>& file_lengths,
                                    DiscToc& toc);

/// The IDs of the TOC, one a line: the MusicBrainz disc ID, the freedb ID,
/// the AccurateRip IDs and the MusicBrainz lookup URL, into `text`.
/// Returns why there are none where libdiscid refuses the TOC (a disc
/// longer than a CD holds), and `text` is then empty.
std::optional<std::string> disc_ids_text(const DiscToc& toc, std::string& text);

/// The MusicBrainz disc ID (libdiscid's, 28 characters), which counts the
/// audio session alone, into `id`. Returns why there is none where
/// libdiscid refuses the TOC, and `id` is then empty.
std::optional<std::string> musicbrainz_id(const DiscToc& toc, std::string& id);

/// The freedb ID as 8 lower-case hex digits.
std::string freedb_id(const DiscToc& toc);

/// The AccurateRip IDs, "NNN-XXXXXXXX-XXXXXXXX-XXXXXXXX" (lower-case hex):
/// the count of audio tracks, the two sums of the audio tracks' starts and
/// the disc's lead-out that the AccurateRip database files its checksums
/// under, and the freedb ID.
std::string accuraterip_id(const DiscToc& toc);

/// What measuring each file an index point lies in found
/// (file_length); MISSING, unmeasured, for the rest.
std::vector<FileLength> disc_file_lengths(const sheet::Disc& disc, const std::string& directory);

}  // namespace tool
