// The name filters: every piece of a new name that comes from outside the
// template (CD-TEXT values, pieces of the old name) goes through replace
// rules, case conversion, blanks to underscores and the strict set, in
// that order, before it is appended.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "settings.hpp"

namespace trackmove {

/// Puts TO in place of each FROM, left to right, never searching inserted
/// text again. An empty FROM changes nothing.
void replace_all(std::string& text, std::string_view from, std::string_view to);

/// Applies every rule FROM/TO in order. A backslash takes the byte after it
/// literally; the first other '/' separates; a rule without one is skipped.
void filter_replace_rules(const RenameSettings& settings, std::string& text);

/// Every capital with a small letter (Latin, Greek, Cyrillic) becomes it.
void filter_lower(std::string& text);
/// Every small letter with a single capital (Latin, Greek, Cyrillic)
/// becomes it; "ß" stays.
void filter_upper(std::string& text);
/// Blanks (code 32) become '_'; tabs stay.
void filter_underscore(std::string& text);
/// Keeps ASCII letters and digits and the characters of `strict_chars`;
/// any other Latin, Greek or Cyrillic letter becomes its ASCII spelling
/// (letter_ascii: "Bjork" for "Björk"), and every other character goes.
void filter_strict(const RenameSettings& settings, std::string& text);

/// The whole chain on a copy of `value`.
std::string filters_apply(const RenameSettings& settings, std::string_view value);

/// Appends the filtered value; nothing for no value.
void name_append_filtered(const RenameSettings& settings, std::string& name,
                          std::optional<std::string_view> value);
/// Appends the filtered text after the last '.' of `old_name`, if it has one.
void name_append_suffix(const RenameSettings& settings, std::string& name, std::string_view old_name);
/// Appends the filtered text before the first '.' of `old_name` (all of it
/// without a '.').
void name_append_prefix(const RenameSettings& settings, std::string& name, std::string_view old_name);

}  // namespace trackmove
