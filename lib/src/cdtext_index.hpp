// The CD-TEXT keywords by position, for the readers: a line's keyword is
// looked up once and its value stored by that position.
#pragma once

#include <optional>
#include <string_view>

#include "sheet/cdtext.hpp"

namespace sheet {

/// Position of the keyword in every table (0 for TITLE ...), or -1.
int cdtext_keyword_index(std::string_view keyword);

/// cdtext_set by position; a position outside the table changes nothing.
void cdtext_set_at(int index, std::optional<std::string_view> value, CdTextTable* table);

}  // namespace sheet
