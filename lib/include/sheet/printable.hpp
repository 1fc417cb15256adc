// Text from a sheet or a file name as it may be shown on a terminal: no
// byte of it can move the cursor, set a title or clear the screen.
#pragma once

#include <string>
#include <string_view>

namespace sheet {

/// `text` with each C0 control and DEL as a three-digit octal escape
/// ("\033"), each C1 control (U+0080 to U+009F) as "\x9b", and each byte
/// that is no part of valid UTF-8 as "\xNN"; everything else as it is.
std::string printable(std::string_view text);

/// Appends printable(text) to `out`.
void printable_append(std::string_view text, std::string& out);

/// `text` as a JSON string, quotes included: " and \ escaped, C0 and C1
/// controls and DEL as \u escapes, and each byte that is no part of valid
/// UTF-8 as the six characters "\\xNN" (JSON has no bytes).
std::string json_string(std::string_view text);

/// `text` as plain UTF-8 for a file another program reads: each control
/// character (C0, DEL, C1) not in `keep` as a blank, and each byte that is
/// no part of valid UTF-8 as U+FFFD.
std::string plain_text(std::string_view text, std::string_view keep = {});

}  // namespace sheet
