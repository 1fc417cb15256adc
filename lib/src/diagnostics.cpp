/*
 * Turns diagnostics into text: a kind or severity into a fixed word, one diagnostic into a line
 * ending in a newline, and a list into such lines joined in order. Both diagnostic_line overloads
 * and the list's text() go through diagnostic_format, which alone decides the layout.
 */
#include "sheet/diagnostics.hpp"

#include "sheet/printable.hpp"

namespace sheet {

std::string_view diagnostic_kind_name(DiagnosticKind kind) {
  switch (kind) {
    case DiagnosticKind::SYNTAX: return "syntax";
    case DiagnosticKind::UNKNOWN_KEYWORD: return "unknown-keyword";
    case DiagnosticKind::TIME_RANGE: return "time-range";
    case DiagnosticKind::TRACK_COUNT: return "track-count";
    case DiagnosticKind::TRACK_MODE: return "track-mode";
    case DiagnosticKind::NO_TRACKS: return "no-tracks";
    case DiagnosticKind::LINE_LENGTH: return "line-length";
    case DiagnosticKind::ENCODING: return "encoding";
    case DiagnosticKind::DISC: return "disc";
  }
  // A value that matches no case still gets a word.
  return "syntax";
}

std::string_view severity_name(Severity severity) { return severity == Severity::ERROR ? "error" : "warning"; }

void diagnostic_format(const Diagnostic& d, std::string& out) {
  // The texts may hold any byte of the sheet: shown, never obeyed.
  const std::string_view severity = d.severity == Severity::WARNING ? "warning: " : "";
  // With a line to show, the keyword comes last, as in "7: warning: format error: TIMEBASE";
  // without one it leads, as in "START: time out of range". Errors carry no severity word.
  if (d.line != 0 && d.line_shown) {
    out += std::to_string(d.line);
    out += ": ";
    out += severity;
    printable_append(d.text, out);
    out += ": ";
    printable_append(d.keyword, out);
  } else if (!d.keyword.empty()) {
    printable_append(d.keyword, out);
    out += ": ";
    out += severity;
    printable_append(d.text, out);
  } else {
    out += severity;
    printable_append(d.text, out);
  }
  out += '\n';
}

std::string diagnostic_line(const Diagnostic& d) {
  std::string line;
  diagnostic_format(d, line);
  return line;
}

std::string diagnostic_line(const StoredDiagnostic& d) {
  return diagnostic_line(Diagnostic{d.line, d.severity, d.kind, d.text, d.keyword, d.line_shown});
}

std::string DiagnosticList::text() const {
  std::string all;
  for (const auto& d : items) all += diagnostic_line(d);
  return all;
}

}  // namespace sheet
