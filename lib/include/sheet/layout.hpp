// A disc laid out on other files than the sheet's own: the sheet of a set
// of pieces cut from an image (one file per piece), with every track, gap,
// CD-TEXT and REM where the image's sheet had it; and its inverse, the
// disc of one image joined from a set's files.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sheet/disc.hpp"
#include "sheet/split_points.hpp"

namespace sheet {

/// One file of a set: its name as the set's sheet gives it, and where in
/// the image's files its audio begins (the piece's split point).
struct PieceFile {
  std::string name;
  int file = -1;
  frames position = 0;
};

/// The disc of a set of pieces cut from `image`, whose files begin where
/// the ones before end, `offsets` giving where each of the image's files
/// begins on that one timeline (in CD frames; a file not there counts
/// from 0). The pieces come in timeline order, the first from the
/// timeline's start whatever its point says. Each index point of an audio
/// track lands in the piece it lies in, counted from that piece's start:
/// so with the gaps appended (each piece beginning at INDEX 01), a gap's
/// INDEX 00 is at the end of the file before; with them prepended, INDEX
/// 00 is at 0 of its track's own file and INDEX 01 after it; a gap or a
/// hidden track of its own is a file with INDEX 00 alone. Each file is of
/// type WAVE, as rippers write it for any audio. The disc's and the
/// tracks' CD-TEXT, REM, codes, flags, pregaps and postgaps are kept;
/// data tracks and the TOC file's own layout are not.
Disc disc_for_pieces(const Disc& image, const std::vector<PieceFile>& pieces, const KnownLengths& offsets);

/// A file's exact length: its sample frames at its rate.
struct SampleLength {
  std::uint64_t samples = 0;
  unsigned rate = 44100;
};

/// The disc of one image, or why there is none.
struct Joined {
  std::optional<Disc> disc;
  std::string error;
};

/// The disc of the image `name` (of CUE type `type`) that joins the set's
/// files end to end, in the order audio_files() gives (the sheet's), each
/// of whose lengths `lengths` holds by its place in Disc::files. Every
/// index point moves to its place in the image (its file's start there
/// plus its position), whatever the set's layout: a gap at the end of the
/// file before, at the start of its own file, or a file of its own, and a
/// hidden track's file, all land where the disc had them. The disc's and
/// the tracks' CD-TEXT, REM, catalog, ISRC, flags, pregaps and postgaps
/// are kept; a TOC file's own layout is not. The error names the fault:
/// a data track (an image holds audio alone), a file of no length given,
/// files of other rates, a point past its file's end, and a file before
/// the last whose length is no whole number of CD frames, since every
/// point after it would then fall between frames (the last file's
/// remainder is kept: it moves no point).
Joined disc_joined(const Disc& set, const std::map<int, SampleLength>& lengths, const std::string& name,
                   const std::string& type);

}  // namespace sheet
