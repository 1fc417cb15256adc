// A disc laid out on other files than the sheet's own: the sheet of a set
// of pieces cut from an image (one file per piece), with every track, gap,
// CD-TEXT and REM where the image's sheet had it. Its inverse, joining a
// set back into the disc of one image, belongs beside it.
#pragma once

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

}  // namespace sheet
