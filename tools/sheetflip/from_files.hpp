// sheetflip -m: the disc of a set of audio files, one track per file, laid
// end to end: its files, its CD-TEXT and REM lines from the files' tags,
// its order, and the lengths the writers take. Pure: the files are
// measured and their tags read before (tool::audio_length, the tag helper).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "file_length.hpp"
#include "sheet/disc.hpp"
#include "sheet/losses.hpp"

namespace sheetflip {

/// One file to make a track of.
struct SourceFile {
  /// The name as the made sheet names it (from the sheet's directory).
  std::string name;
  /// What measuring it found: MEASURED, with its samples.
  tool::FileLength length;
  /// Each value of each tag, as TagLib names them.
  std::vector<std::pair<std::string, std::string>> tags;
};

/// How a length that is no whole count of CD frames is laid on the disc.
enum class Timeline {
  /// Each file is taken to its last whole frame, the rest left out, as a
  /// disc writer burns no part of a frame (a TOC file).
  CUT,
  /// Each file begins at the frame nearest to where its samples put it,
  /// so that no rounding adds up over many files (chapters, disc IDs).
  NEAREST,
};

/// How the tracks were put in order, for -v.
enum class Order { TAGS, NAMES, GIVEN };

struct MadeDisc {
  sheet::Disc disc;
  /// Each of Disc::files measured, its frames laid as the timeline says.
  std::vector<tool::FileLength> lengths;
  Order order = Order::GIVEN;
  /// Why the order is the one it is: "every file has a TRACKNUMBER tag"...
  std::string order_why;
  /// What the sheet cannot say exactly: a length that is no whole count
  /// of frames, as "track N: ..." losses.
  sheet::Losses losses;
};

/// The disc of the files, every one MEASURED: one FILE and track each,
/// INDEX 01 at its start, in order by DISCNUMBER and TRACKNUMBER where
/// every file has a track number and no two clash, else by the natural
/// order of the names (2 before 10) where each holds a number, else as
/// given. A field that every file has alike is the disc's (ALBUM as its
/// TITLE; ALBUMARTIST, else ARTIST, as its PERFORMER; COMPOSER as its
/// SONGWRITER; DATE, GENRE and DISCNUMBER as REM lines); TITLE, and the
/// ARTIST (or PERFORMER) and COMPOSER that differ, are each track's, with
/// an ISRC of the form. Each track's `length` is its file's, cut to whole
/// frames (a TOC file's FILE line); the `lengths` are as `timeline` lays
/// them.
MadeDisc disc_from_files(const std::vector<SourceFile>& files, Timeline timeline);

/// The CUE type word of an audio file by its name, as rippers write it:
/// MP3 and AIFF by their suffixes, WAVE for the rest (FLAC, WavPack, ...).
std::string file_type_word(const std::string& name);

/// Whether `a` comes before `b` in the natural order of names: runs of
/// digits by their value ("t2" before "t10"), the rest byte by byte.
bool natural_less(const std::string& a, const std::string& b);

}  // namespace sheetflip
