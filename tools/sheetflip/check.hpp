// sheetflip -c: the rules a sheet is checked by before it is burnt, split
// or shared, and the findings, one line each in the form compilers use
// (NAME:LINE: error|warning: RULE: text) or as JSON Lines.
#pragma once

#include <string>
#include <vector>

#include "sheet/diagnostics.hpp"
#include "sheet/disc.hpp"

namespace sheetflip {

/// One finding: a diagnostic of the sheet (its line, severity, kind and
/// words) under the rule that names it: track-count, index-order, ... A
/// rule's own finding is of kind DISC, with its words in `text` alone.
struct Finding : sheet::StoredDiagnostic {
  std::string rule;
};

/// The words -c prints: the text, and ": KEYWORD" where there is one.
std::string finding_message(const Finding& f);

/// What the sheet is for: a disc to burn, or a player, which takes more.
enum class Purpose { BURN, PLAY };

struct CheckOptions {
  Purpose purpose = Purpose::BURN;
  /// Where the sheet's relative file names are found.
  std::string directory = ".";
  /// Whether the sheet is a CUE sheet (some rules are its own).
  bool cue = true;
};

/// The reader's diagnostics as findings, under the rule that names each
/// (unknown-keyword, time-range, track-count, track-mode), else under syntax; each
/// keeps its line, kind and words, and its severity but where the rule
/// makes it an error.
std::vector<Finding> check_diagnostics(const std::vector<sheet::StoredDiagnostic>& diagnostics);

/// Every rule over the disc.
std::vector<Finding> check_disc(const sheet::Disc& disc, const CheckOptions& options);

/// "NAME:LINE: error|warning: RULE: text"
std::string finding_line(const std::string& name, const Finding& f);

/// {"file":...,"line":...,"severity":...,"rule":...,"message":...}
std::string finding_json(const std::string& name, const Finding& f);

}  // namespace sheetflip
