// Writing the CD_TEXT blocks of a TOC file (toc_writer.cpp's part).
#pragma once

#include <optional>
#include <vector>

#include "sheet/cdtext.hpp"
#include "sheet/disc.hpp"
#include "sheet/losses.hpp"
#include "text_out.hpp"

namespace sheet {

/// The disc's CD-TEXT as a TOC file writes it.
struct TocDiscText {
  std::optional<CdTextTable> cdtext;
  std::vector<CdTextLanguage> languages;
};

/// The disc's own CD-TEXT, with each field of the disc alone (GENRE and
/// the like, which a disc writer refuses in a track's block) that one of
/// the first `written` tracks holds where the disc has none of it: the
/// first track's where several hold one. Each such field of a track is a
/// loss of its track, moved to the disc or not written.
TocDiscText toc_disc_text(const Disc& disc, int written, Losses* losses);

/// "LANGUAGE 0 { ... }" of `first`, then a block for each of `others`;
/// a track's (track > 0) leave out the fields of the disc alone. A field
/// too long for a line of the format is cut at a character, and text the
/// format cannot hold as written, are losses of `track`.
void toc_cdtext_languages(TextOut& out, const std::optional<CdTextTable>& first,
                          const std::vector<CdTextLanguage>& others, int track, Losses* losses);

}  // namespace sheet
