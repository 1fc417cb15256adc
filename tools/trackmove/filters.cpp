/*
 * Filters the text that goes into a new file name. filters_apply sends a copy of a value through
 * the filters, which change it in place, and the name_append functions cut their piece out of the
 * old name and add the filtered result to the name being built. Case conversion and the strict
 * filter walk whole UTF-8 characters, while replacement and underscores work on bytes.
 */
#include "filters.hpp"

#include <algorithm>

#include "letters.hpp"

namespace trackmove {

namespace {

bool is_alnum(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

/// Cuts a rule into FROM and TO, undoing its backslash escapes; false when
/// it has no separator.
bool rule_split(std::string_view rule, std::string& from, std::string& to) {
  // Bytes go to the side this points at: FROM up to the separator, TO after it, where a further
  // '/' is plain text. The rule a\/b/c gives FROM "a/b" and TO "c".
  std::string* side = &from;
  bool separated = false;
  for (std::size_t i = 0; i < rule.size(); ++i) {
    if (rule[i] == '\\') {
      // A backslash that ends the rule has no byte to take and adds nothing.
      if (++i < rule.size()) side->push_back(rule[i]);
    } else if (rule[i] == '/' && !separated) {
      separated = true;
      side = &to;
    } else {
      side->push_back(rule[i]);
    }
  }
  return separated;
}

}  // namespace

void replace_all(std::string& text, std::string_view from, std::string_view to) {
  // find() would match an empty FROM at pos without moving on, and the loop below would not end.
  if (from.empty()) return;
  std::size_t hit = text.find(from);
  if (hit == std::string::npos) return;
  std::string out;
  std::size_t pos = 0;
  for (; hit != std::string::npos; hit = text.find(from, pos)) {
    // The search resumes behind the match in the old text: with FROM "aa" and TO "b", "aaa"
    // matches at 0, goes on at 2 and gives "ba".
    out.append(text, pos, hit - pos).append(to);
    pos = hit + from.size();
  }
  out.append(text, pos, std::string::npos);
  text = std::move(out);
}

void filter_replace_rules(const RenameSettings& settings, std::string& text) {
  std::string from, to;
  for (const auto& rule : settings.replace_rules) {
    // rule_split appends, so what the previous rule left has to go.
    from.clear();
    to.clear();
    if (rule_split(rule, from, to)) replace_all(text, from, to);
  }
}

namespace {

/// Each character through `change`, bytes that are no character as they are.
void map_letters(std::string& text, char32_t (*change)(char32_t)) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Character c = utf8_character_at(text, i);
    if (c.code == Utf8Character::NOT_A_CHARACTER) {
      out += c.bytes;
    } else {
      utf8_append(out, change(c.code));
    }
    i += c.bytes.size();
  }
  text = std::move(out);
}

// A capital is what lowering changes, so digits, signs and "ß" are neither capital nor small.
bool is_capital(char32_t code) { return code != Utf8Character::NOT_A_CHARACTER && letter_lower(code) != code; }
bool is_small(char32_t code) { return code != Utf8Character::NOT_A_CHARACTER && letter_upper(code) != code; }

}  // namespace

void filter_lower(std::string& text) { map_letters(text, letter_lower); }

void filter_upper(std::string& text) { map_letters(text, letter_upper); }

void filter_underscore(std::string& text) { std::replace(text.begin(), text.end(), ' ', '_'); }

void filter_strict(const RenameSettings& settings, std::string& text) {
  if (!settings.strict_chars) return;
  const std::string& allowed = *settings.strict_chars;
  // Whole characters are kept, spelled or dropped, never one byte of one,
  // so the name stays valid UTF-8: a character beyond ASCII stays when the
  // set holds it.
  std::string kept;
  char32_t before = Utf8Character::NOT_A_CHARACTER;
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Character c = utf8_character_at(text, i);
    i += c.bytes.size();
    const char32_t after = i < text.size() ? utf8_character_at(text, i).code : Utf8Character::NOT_A_CHARACTER;
    if ((c.bytes.size() == 1 && is_alnum(static_cast<unsigned char>(c.bytes[0]))) ||
        allowed.find(c.bytes) != std::string::npos) {
      kept += c.bytes;
    } else if (const char* ascii = c.code > 0x7F ? letter_ascii(c.code) : nullptr; ascii != nullptr) {
      // A capital spelled by several letters is in capitals among capitals
      // ("ZHUK" for "ЖУК") and a capital and small ones otherwise ("Zhuk").
      std::string spelled = ascii;
      // In "ДОЖ" the Ж follows a capital and no small letter comes after it, so "ZH" stays. A lone
      // Ж has no capital before it and becomes "Zh", as it does in "Жук", where a small letter
      // follows.
      if (spelled.size() > 1 && is_capital(c.code) && !is_capital(after) && !(is_capital(before) && !is_small(after))) {
        filter_lower(spelled);
        spelled[0] = ascii[0];
      }
      kept += spelled;
    }
    // Set for dropped characters too, so a capital on the far side of a blank does not count as a
    // neighbour.
    before = c.code;
  }
  text = std::move(kept);
}

std::string filters_apply(const RenameSettings& settings, std::string_view value) {
  std::string text(value);
  filter_replace_rules(settings, text);
  if (settings.case_mode == CASE_LOWER) filter_lower(text);
  if (settings.case_mode == CASE_UPPER) filter_upper(text);
  if (settings.underscore == 1) filter_underscore(text);
  if (settings.strict_chars) filter_strict(settings, text);
  return text;
}

void name_append_filtered(const RenameSettings& settings, std::string& name,
                          std::optional<std::string_view> value) {
  if (value) name += filters_apply(settings, *value);
}

void name_append_suffix(const RenameSettings& settings, std::string& name, std::string_view old_name) {
  // The whole old name is searched, directories included; a '.' at its end gives an empty piece.
  const std::size_t dot = old_name.rfind('.');
  if (dot != std::string_view::npos) name_append_filtered(settings, name, old_name.substr(dot + 1));
}

void name_append_prefix(const RenameSettings& settings, std::string& name, std::string_view old_name) {
  // Without a '.' find gives npos, and substr then takes the whole name.
  name_append_filtered(settings, name, old_name.substr(0, old_name.find('.')));
}

}  // namespace trackmove
