/*
 * Turns option text into changes to a RenameSettings, taken from one string or from the lines of a
 * file in the home directory. options_read_home opens that file, options_read_file hands on its
 * lines, and options_parse takes suboptions off the front one by one for apply to write into the
 * settings. Changes pile up in reading order: a later value replaces an earlier one for the same
 * setting, except that replace rules add up.
 */
#include "options.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "sheet/printable.hpp"

namespace trackmove {

namespace {

// There is no quoting, so no value can hold one of these: "template=a b" gives template the value
// "a" and then a suboption "b", which is unknown.
bool is_separator(char c) { return c == ',' || c == ' ' || c == '\t'; }

void skip_separators(std::string_view& rest) {
  std::size_t n = 0;
  while (n < rest.size() && is_separator(rest[n])) ++n;
  rest.remove_prefix(n);
}

/// Each suboption's effect; false when its value breaks the suboption's rule.
bool apply(RenameSettings& s, const Suboption& sub) {
  const auto& name = sub.name;
  const auto& value = sub.value;
  if (name == "case") {
    // A missing value equals no string, so a bare "case" fails all three comparisons and is
    // refused, as "case=" is.
    if (value == "none") s.case_mode = CASE_NONE;
    else if (value == "lower") s.case_mode = CASE_LOWER;
    else if (value == "upper") s.case_mode = CASE_UPPER;
    else return false;
  } else if (name == "underscore") {
    // Tests for presence, not content: "underscore=" has an empty value and is refused.
    if (value) return false;
    s.underscore = 1;
  } else if (name == "strict") {
    // Bare strict takes the default characters; "strict=" stores an empty string, which is still
    // set, unlike what nostrict leaves.
    s.strict_chars = value ? std::string(*value) : std::string(DEFAULT_STRICT_CHARS);
  } else if (name == "nostrict") {
    if (value) return false;
    s.strict_chars.reset();
  } else if (name == "replace") {
    if (!value) return false;
    s.replace_rules.emplace_back(*value);
  } else if (name == "template") {
    if (!value) return false;
    s.name_template = *value;
  } else if (name == "safe") {
    if (value == "posix") s.safe = SAFE_POSIX;
    else if (value == "windows") s.safe = SAFE_WINDOWS;
    else return false;
  } else if (name == "order") {
    if (value == "given") s.given_order = true;
    else if (value == "auto") s.given_order = false;
    else return false;
  } else if (name == "test") {
    if (value) return false;
    s.test_mode = 1;
    s.verbose = 1;
  } else if (name == "notest") {
    if (value) return false;
    s.test_mode = 0;
  } else {
    return false;
  }
  return true;
}

}  // namespace

std::optional<Suboption> suboption_next(std::string_view& rest) {
  skip_separators(rest);
  if (rest.empty()) return std::nullopt;
  // The first byte always belongs to the name, even a '='.
  std::size_t end = 1;
  while (end < rest.size() && rest[end] != '=' && !is_separator(rest[end])) ++end;
  // Name and value are views into the caller's text and are valid only as long as it is.
  Suboption sub{rest.substr(0, end), std::nullopt};
  if (end < rest.size() && rest[end] == '=') {
    const std::size_t start = end + 1;
    // Only the first '=' after the name splits: "replace=a=b" has the value "a=b".
    end = start;
    while (end < rest.size() && !is_separator(rest[end])) ++end;
    sub.value = rest.substr(start, end - start);
  }
  rest.remove_prefix(end);
  // Without this, "underscore, " would leave text behind, and the next call from options_parse
  // would find no suboption and end in an error.
  skip_separators(rest);
  return sub;
}

int options_parse(RenameSettings& settings, std::string_view text, std::string* why) {
  if (text.empty()) return 0;
  do {
    const auto sub = suboption_next(text);
    if (!sub || !apply(settings, *sub)) {
      if (why != nullptr && sub) {
        static constexpr std::string_view NAMES[] = {"case", "underscore", "strict", "nostrict", "replace",
                                                     "template", "safe", "order", "test", "notest"};
        // Keep the list in step with apply: a name it lacks is reported as unknown even when only
        // its value is bad.
        const bool known = std::find(std::begin(NAMES), std::end(NAMES), sub->name) != std::end(NAMES);
        *why = known ? "bad suboption: " + std::string(sub->name) : "unknown suboption: " + std::string(sub->name);
        if (known && sub->value) *why += "=" + std::string(*sub->value);
      }
      return 1;
    }
  } while (!text.empty());
  return 0;
}

void options_read_file(RenameSettings& settings, std::FILE* in, const std::string& name) {
  char piece[256];
  int line_number = 0;
  while (std::fgets(piece, sizeof piece, in) != nullptr) {
    ++line_number;
    if (piece[0] == '#') continue;
    std::string_view text(piece, std::strlen(piece));
    // The LF has to go first, as the CR is the last byte only after that.
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    // A file written on Windows ends its lines in CR LF: the CR is no part
    // of the line (and never of a name).
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    std::string why;
    if (options_parse(settings, text, &why) != 0) {
      std::fprintf(stderr, "%s:%d: %s\n", sheet::printable(name).c_str(), line_number,
                   sheet::printable(why).c_str());
    }
  }
}

void options_read_home(RenameSettings& settings) {
  const char* home = std::getenv("HOME");
  if (home == nullptr) {
    std::fputs("warning: cannot determine home directory\n", stderr);
    return;
  }
  const std::string path = std::string(home) + "/.trackmoverc";
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (in == nullptr) return;
  options_read_file(settings, in, "~/.trackmoverc");
  std::fclose(in);
}

}  // namespace trackmove
