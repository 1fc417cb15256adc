// The TOC file line reader and writer.
#pragma once

#include <cstdio>
#include <string_view>

#include "sheet/disc.hpp"

namespace sheet {

/// Applies one TOC file line (line end included or not) to the disc;
/// problems are reported on stderr, numbered with `line_number`.
void toc_read_line(Disc& disc, std::string_view line, int line_number);

/// Writes the disc as a TOC file; changes nothing and checks no write.
void toc_write(std::FILE* out, const Disc& disc);

}  // namespace sheet
