// Putting a sheet into a FLAC file: its CUESHEET block and its CUESHEET
// tag, with libFLAC, into a copy of the file that replaces it only when
// all of it has been written; every other block and every audio byte stay
// as they were. The tag alone never leaves a block that tells another
// layout.
#pragma once

#include <optional>
#include <string>

#include "sheet/disc.hpp"
#include "sheet/sheet.hpp"

namespace sheet {

/// What flac_embed does with the file's CUESHEET block.
enum class FlacBlock {
  /// Writes one of the sheet in place of any there was; that none can be
  /// made is an error.
  WRITE,
  /// Writes the tag alone, and makes a block there was agree with it:
  /// rewritten where one of the sheet can be made, else removed.
  MATCH,
};

/// What became of the block a file had, with FlacBlock::MATCH.
struct FlacBlockChange {
  enum class Kind {
    /// No block was there, or it was the sheet's already.
    NONE,
    REWRITTEN,
    REMOVED,
  };
  Kind kind = Kind::NONE;
  /// For REMOVED: why no block of the sheet can be made.
  std::string why;
};

/// Puts the disc into the FLAC file at `path`: the CUESHEET tag holding
/// `cue_text`, which replaces any there was, and a CUESHEET block (catalog,
/// ISRC, pre-emphasis, data tracks, each index point in samples, the
/// lead-out at the file's end) as `block` says. Returns why nothing was
/// written, with `name` and the reason in its text: not a FLAC file, a
/// sheet of another file or of several, a point past the file's end, for
/// WRITE a layout that a CD block cannot hold (as libFLAC says), or a failed
/// write. Sets `change` (where given) to what became of the old block.
std::optional<SheetFailure> flac_embed(const Disc& disc, const char* name, const std::string& cue_text, FlacBlock block,
                                       FlacBlockChange* change = nullptr);

}  // namespace sheet
