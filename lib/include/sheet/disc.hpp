// The disc model: one Disc of up to 99 tracks, the mode and flag codes with
// their words in both formats, times in CD frames (time.hpp). Each
// index point knows the file it lies in, so a gap at the end of the
// previous file, INDEX 01/02 without 00 and TOC INDEX lines all fit.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/cdtext.hpp"
#include "sheet/time.hpp"

namespace sheet {

/// What a disc holds: the TOC writer and the burn check keep to these.
inline constexpr int MAX_TRACKS = 99;
inline constexpr int MAX_INDEXES = 99;
/// What a reader keeps: past a disc's limits, for the sheets of long
/// recordings (audiobooks, mixes), within a bound that keeps the memory a
/// hostile sheet can take small.
inline constexpr int READ_TRACKS = 999;
inline constexpr int READ_INDEXES = 999;

enum DiscMode : std::int32_t { CD_DA = 0, CD_ROM = 1, CD_ROM_XA = 2 };

enum TrackMode : std::int32_t {
  AUDIO = 0,
  MODE1 = 1,
  MODE1_RAW = 2,
  MODE2 = 3,
  MODE2_FORM1 = 4,
  MODE2_FORM2 = 5,
  MODE2_FORM_MIX = 6,
  MODE2_RAW = 7,
  /// A data track whose mode the sheet does not say (EAC's MODEx/2xxx for
  /// a track it could not read): written as raw MODE1, which is a loss.
  MODE_UNKNOWN = 8,
};

using TrackFlags = std::uint32_t;
inline constexpr TrackFlags FLAG_PRE_EMPHASIS = 1;
inline constexpr TrackFlags FLAG_COPY = 2;
inline constexpr TrackFlags FLAG_FOUR_CHANNEL_AUDIO = 8;
inline constexpr TrackFlags FLAG_SCMS = 16;

/// The words of one track mode. CUE has one word for MODE2 and
/// MODE2_FORM_MIX; reading it gives MODE2, the earlier row. MODE_UNKNOWN
/// has the words it is written with, which read back as MODE1_RAW.
struct TrackModeWords {
  TrackMode mode;
  std::string_view toc;
  std::string_view cue;
  /// Bytes of one frame of this mode in a data file.
  int block;
};
inline constexpr std::array<TrackModeWords, 9> TRACK_MODE_WORDS = {{
    {AUDIO, "AUDIO", "AUDIO", 2352},
    {MODE1, "MODE1", "MODE1/2048", 2048},
    {MODE1_RAW, "MODE1_RAW", "MODE1/2352", 2352},
    {MODE2, "MODE2", "MODE2/2336", 2336},
    {MODE2_FORM1, "MODE2_FORM1", "MODE2/2048", 2048},
    {MODE2_FORM2, "MODE2_FORM2", "MODE2/2324", 2324},
    {MODE2_FORM_MIX, "MODE2_FORM_MIX", "MODE2/2336", 2336},
    {MODE2_RAW, "MODE2_RAW", "MODE2/2352", 2352},
    {MODE_UNKNOWN, "MODE1_RAW", "MODE1/2352", 2352},
}};

/// The words of a mode; those of AUDIO for a code outside the table.
const TrackModeWords& track_mode_words(TrackMode mode);

/// The words of one flag bit; SCMS has no TOC keyword (empty).
struct TrackFlagWords {
  TrackFlags flag;
  std::string_view cue;
  std::string_view toc;
};
inline constexpr std::array<TrackFlagWords, 4> TRACK_FLAG_WORDS = {{
    {FLAG_PRE_EMPHASIS, "PRE", "PRE_EMPHASIS"},
    {FLAG_COPY, "DCP", "COPY"},
    {FLAG_FOUR_CHANNEL_AUDIO, "4CH", "FOUR_CHANNEL_AUDIO"},
    {FLAG_SCMS, "SCMS", ""},
}};

/// Whether the code is a disc's catalog number (UPC/EAN): 13 digits, as a
/// disc's Q sub-channel holds it and disc writers take it.
bool catalog_valid(std::string_view code);

/// Whether the code is an ISRC of the form CCOOOYYSSSSS: two capital
/// letters (the country), three capitals or digits (the owner), seven
/// digits (the year and the serial number).
bool isrc_valid(std::string_view code);

/// Whether the code is the ISRC of twelve zeros that rippers write for a
/// track without one: no ISRC of the form, which disc writers take.
inline bool isrc_placeholder(std::string_view code) { return code == "000000000000"; }

/// The TOC keywords of the disc modes, by code.
extern const std::array<std::string_view, 3> DISC_MODE_WORDS;

/// A file that index points lie in, as the sheet names it.
struct FileEntry {
  std::string name;
  /// The type as the sheet gives it: a CUE type word ("WAVE", "MP3",
  /// "BINARY", ...) or the TOC keyword ("FILE", "AUDIOFILE", "DATAFILE").
  std::string type;
  /// The line that first names it, for what is said about it.
  int line = 0;
  /// TOC SWAP: raw audio with its bytes swapped, little-endian.
  bool swap = false;
};

/// One index point of a track.
struct IndexPoint {
  /// The number as read: 0 opens the pregap, 1 the track proper, 2 and up
  /// mark points inside it.
  int number = 1;
  /// Position in Disc::files, or -1 when the point lies in no file (a TOC
  /// track made of silence).
  int file = -1;
  /// Where the point lies in that file.
  frames position = 0;
  /// The line it comes from.
  int line = 0;
};

/// One line "REM KEY value" of a CUE sheet, kept in order.
struct RemEntry {
  std::string key;
  std::string value;
  /// The value stood in double quotes, which are no part of it.
  bool quoted = false;
  /// The line it comes from; 0 where the sheet had no lines.
  int line = 0;
};

/// Whether a REM line is written with its value in quotes: as it was read,
/// and wherever a CUE sheet's reader would take less of it bare (at a tab,
/// blanks at its ends, nothing, a quote it begins with). Both formats
/// write it so, that it reads back alike through either.
bool rem_quoted(const RemEntry& rem);

/// A part of a TOC track's data as its line gives it: data from a file,
/// or silence in no file.
struct TrackPiece {
  int file = -1;  ///< position in Disc::files; -1 for SILENCE or ZERO
  frames start = 0;  ///< where the data begins in its file
  frames length = 0;  ///< 0 when `open`
  bool open = false;  ///< runs to the end of its file, whose length is not known here
  int line = 0;
};

/// Whether `next`, the file piece after `before` in a track, takes up its
/// file where `before` ends, so that the two read as one.
inline bool piece_continues(const TrackPiece& before, const TrackPiece& next) {
  return before.file >= 0 && next.file == before.file && !before.open &&
         std::int64_t{before.start} + before.length == next.start;
}

/// A TOC track's data as its lines give it, kept so that a TOC file is
/// written back as it was read: the pieces in order, where START falls,
/// and the INDEX lines. Empty for a track of a CUE sheet.
struct TrackLayout {
  std::vector<TrackPiece> pieces;
  /// Where the track proper begins: in this piece, this far into it. The
  /// first piece's beginning when the track has no START or PREGAP.
  int start_piece = 0;
  frames start_offset = 0;
  /// The INDEX lines that lie in the track, as offsets from START.
  std::vector<frames> index_offsets;
};

/// CD-TEXT of one language other than language 0, which is the plain
/// `cdtext` table of its owner.
struct CdTextLanguage {
  int language = 0;
  CdTextTable table;
};

/// What only a TOC file says of a track: its sub-channel word, the
/// silence it places inside the track, and the lines its data came from;
/// the TOC writer writes it again, and the CUE writer says what of it a
/// CUE sheet cannot hold.
struct TocTrack {
  /// A sub-channel word after the mode (RW, RW_RAW), as read.
  std::string subchannel;
  /// Silence or zeros in no file inside the track proper, between its
  /// files, which a CUE sheet cannot hold.
  frames silence = 0;
  /// Silence in no file that opens the track proper before its first file
  /// (SILENCE or ZERO before FILE with no START between), which a CUE
  /// sheet can hold only as pregap.
  frames opening = 0;
  /// The TOC lines the track's data came from.
  TrackLayout layout;
};

struct Track {
  TrackMode mode = AUDIO;
  TrackFlags flags = 0;
  std::optional<std::string> isrc;
  /// The line of the ISRC keyword.
  int isrc_line = 0;
  /// Silence before the track proper that lies in no file: a CUE PREGAP,
  /// a TOC PREGAP, or TOC SILENCE/ZERO before the START point.
  frames pregap = 0;
  /// Silence after the track that lies in no file (CUE POSTGAP).
  frames postgap = 0;
  /// The length of the track's data in its files from its first index
  /// point, as a TOC file gives it; 0 when not given or to the file's end.
  frames length = 0;
  /// The track number as the sheet writes it (CUE), 0 when none.
  int number = 0;
  /// The line of its TRACK keyword.
  int line = 0;
  /// Index points in sheet order.
  std::vector<IndexPoint> indexes;
  std::optional<CdTextTable> cdtext;
  std::vector<CdTextLanguage> languages;
  std::vector<RemEntry> rem;
  /// What a TOC file says of it alone.
  TocTrack toc;
};

/// One entry of a TOC LANGUAGE_MAP: a block number and its country code
/// as written ("9", "EN"), with the character code its block declares.
struct LanguageMapEntry {
  int language = 0;
  std::string code;
  std::string encoding;
};

struct Disc {
  DiscMode mode = CD_DA;
  std::optional<std::string> catalog;
  /// The line of the CATALOG keyword.
  int catalog_line = 0;
  std::optional<std::string> cdtextfile;
  std::optional<CdTextTable> cdtext;
  std::vector<CdTextLanguage> languages;
  std::vector<LanguageMapEntry> language_map;
  std::vector<RemEntry> rem;
  std::vector<FileEntry> files;
  /// At most READ_TRACKS; the readers say when a sheet has more.
  std::vector<Track> tracks;

  int track_count() const { return static_cast<int>(tracks.size()); }
};

/// The measured lengths of a disc's files, by their place in
/// Disc::files; a file not here is of a length not known.
using KnownLengths = std::map<int, frames>;

/// The disc type the disc's tracks need: CD_ROM_XA for a MODE2 track of
/// any form, else CD_ROM for a MODE1 one, else CD_DA.
DiscMode disc_mode_needed(const Disc& disc);

/// Whether an index point of the disc lies in a file: a CUE sheet names
/// the file its tracks lie in, and is made of no other disc.
bool disc_in_a_file(const Disc& disc);

/// Whether the disc's LANGUAGE_MAP says no more than a TOC file written
/// without one: language 0 of the country code 9 (English), or nothing.
bool language_map_plain(const Disc& disc);

/// For each of the disc's files, whether a point of an audio track lies
/// in it.
std::vector<bool> files_with_audio(const Disc& disc);

/// The first index point of track i, where its data begins; null when it
/// has none.
const IndexPoint* track_first_index(const Disc& disc, int i);

/// The track's INDEX 01 point (its start), else its first point; null
/// when it has none.
const IndexPoint* track_start(const Disc& disc, int i);

/// The next track's first index point minus track i's, when both lie in
/// the same file; 0 for the last track and across files.
frames track_length(const Disc& disc, int i);

/// The file track i begins in: that of its first index point, else that
/// of the nearest index point of an earlier track; null when there is none.
const std::string* track_file(const Disc& disc, int i);

/// A point of a track that does not come where its order puts it: its
/// line, and what is wrong in the words of sheetflip -c ("track 2: index
/// 2 at 00:50:00 does not come after 01:00:00").
struct OrderFault {
  int line = 0;
  std::string text;
  /// It is of where the track begins, against the track before it.
  bool begins = false;
};

/// The points of track i out of order: one that does not come after the
/// point before it in their file (not asked of a TOC track of file pieces
/// that do not read as one, which may take its files in any order, but
/// with `file_order`, as a CUE sheet of it reads its points); with
/// `numbers`, one whose number does not grow; and a track whose first
/// point does not come after the last point of the track before it in
/// their file.
std::vector<OrderFault> track_order_faults(const Disc& disc, int i, bool numbers, bool file_order = false);

}  // namespace sheet
