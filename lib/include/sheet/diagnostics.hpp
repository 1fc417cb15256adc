// What the readers say about a sheet's lines, as data: the tool owns the
// sink and decides where the lines go; tests look at them directly.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sheet {

/// One problem of one line. Printed "LINE: TEXT: KEYWORD"; a diagnostic
/// without a line number prints "KEYWORD: TEXT", or just "TEXT" when it is
/// about the whole sheet. The texts are valid while report() runs, so
/// that a sheet of a million bad lines allocates nothing for them.
struct Diagnostic {
  int line = 0;
  std::string_view text;
  std::string_view keyword;
};

/// A diagnostic that keeps its own texts.
struct StoredDiagnostic {
  int line = 0;
  std::string text;
  std::string keyword;
};

/// The line a diagnostic prints, with its line feed.
std::string diagnostic_line(const Diagnostic& d);
std::string diagnostic_line(const StoredDiagnostic& d);

class DiagnosticSink {
 public:
  virtual ~DiagnosticSink() = default;
  virtual void report(const Diagnostic& d) = 0;
};

/// Prints each diagnostic on stderr as it comes.
class StderrSink : public DiagnosticSink {
 public:
  void report(const Diagnostic& d) override;
};

/// Keeps the diagnostics, in order.
class DiagnosticList : public DiagnosticSink {
 public:
  void report(const Diagnostic& d) override {
    items.push_back(StoredDiagnostic{d.line, std::string(d.text), std::string(d.keyword)});
  }
  /// All of them as they would print.
  std::string text() const;

  std::vector<StoredDiagnostic> items;
};

}  // namespace sheet
