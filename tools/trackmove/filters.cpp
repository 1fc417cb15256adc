/*
 * Edits pieces of text on their way into a new file name. filters_apply copies a piece and sends
 * the copy through the in-place filters one after another, each working on what the one before
 * left, and the name_append functions add the result to the name being built. No state is kept
 * between calls: the settings passed in decide which filters run.
 */
#include "filters.hpp"

#include <algorithm>

namespace trackmove {

namespace {

bool is_alnum(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

/// Cuts a rule into FROM and TO, undoing its backslash escapes; false when
/// it has no separator.
bool rule_split(std::string_view rule, std::string& from, std::string& to) {
  std::string* side = &from;
  // Only the first unescaped slash changes sides; later ones are plain bytes of TO, so a/b/c
  // replaces a with b/c.
  bool separated = false;
  for (std::size_t i = 0; i < rule.size(); ++i) {
    if (rule[i] == '\\') {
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
  // An empty FROM is found at every position without moving pos forward, so the loop below would
  // never end.
  if (from.empty()) return;
  std::size_t hit = text.find(from);
  if (hit == std::string::npos) return;
  std::string out;
  std::size_t pos = 0;
  // The search resumes in the old text just after the match, so with aa/b the text aaa gives b and
  // then the left-over a.
  for (; hit != std::string::npos; hit = text.find(from, pos)) {
    out.append(text, pos, hit - pos).append(to);
    pos = hit + from.size();
  }
  out.append(text, pos, std::string::npos);
  text = std::move(out);
}

void filter_replace_rules(const RenameSettings& settings, std::string& text) {
  std::string from, to;
  for (const auto& rule : settings.replace_rules) {
    from.clear();
    to.clear();
    if (rule_split(rule, from, to)) replace_all(text, from, to);
  }
}

void filter_lower(std::string& text) {
  for (char& c : text) {
    // Bytes of multibyte UTF-8 characters lie outside A to Z, so they pass unchanged.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
}

void filter_upper(std::string& text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
}

void filter_underscore(std::string& text) { std::replace(text.begin(), text.end(), ' ', '_'); }

void filter_strict(const RenameSettings& settings, std::string& text) {
  if (!settings.strict_chars) return;
  const std::string& allowed = *settings.strict_chars;
  // Whole characters are kept or dropped, never one byte of one, so the
  // name stays valid UTF-8: a character beyond ASCII stays when the set
  // holds it.
  std::string kept;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t n = 1;
    // A lead byte takes the continuation bytes after it, at most three, so é (C3 A9) gives n = 2.
    // A stray continuation byte is a unit of its own.
    if (static_cast<unsigned char>(text[i]) >= 0xC0) {
      while (i + n < text.size() && n < 4 && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
    }
    const std::string_view c(text.data() + i, n);
    if ((n == 1 && is_alnum(static_cast<unsigned char>(c[0]))) || allowed.find(c) != std::string::npos) kept += c;
    i += n;
  }
  text = std::move(kept);
}

std::string filters_apply(const RenameSettings& settings, std::string_view value) {
  std::string text(value);
  filter_replace_rules(settings, text);
  if (settings.case_mode == CASE_LOWER) filter_lower(text);
  if (settings.case_mode == CASE_UPPER) filter_upper(text);
  if (settings.underscore == 1) filter_underscore(text);
  // Runs last, so even an underscore put in for a blank is dropped unless the set holds one.
  if (settings.strict_chars) filter_strict(settings, text);
  return text;
}

void name_append_filtered(const RenameSettings& settings, std::string& name,
                          std::optional<std::string_view> value) {
  if (value) name += filters_apply(settings, *value);
}

void name_append_suffix(const RenameSettings& settings, std::string& name, std::string_view old_name) {
  const std::size_t dot = old_name.rfind('.');
  if (dot != std::string_view::npos) name_append_filtered(settings, name, old_name.substr(dot + 1));
}

void name_append_prefix(const RenameSettings& settings, std::string& name, std::string_view old_name) {
  name_append_filtered(settings, name, old_name.substr(0, old_name.find('.')));
}

}  // namespace trackmove
