// The CUE sheet line reader and writer.
#pragma once

#include <cstdio>
#include <string_view>

#include "sheet/disc.hpp"

namespace sheet {

/// Applies one CUE sheet line (line end included or not) to the disc;
/// problems are reported on stderr, numbered with `line_number`.
void cue_read_line(Disc& disc, std::string_view line, int line_number);

/// Writes the disc as a CUE sheet; changes nothing and checks no write.
void cue_write(std::FILE* out, const Disc& disc);

}  // namespace sheet
