// What the readers and the tools say about a sheet, as data: where (the
// line), how bad (error or warning), what about (a stable kind) and the
// words. The formatters give lines as strings; the tool owns the sink and
// decides where the lines go; tests and `sheetflip -c` look at the data
// itself, which a check's finding is (with the rule that found it).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sheet {

/// How bad a diagnostic is, the worst first.
enum class Severity { ERROR, WARNING };

/// "error" or "warning".
std::string_view severity_name(Severity severity);

/// What a diagnostic is about, for a program that sorts them: stable,
/// whatever the words of the message.
enum class DiagnosticKind {
  SYNTAX,           ///< a line the format does not allow
  UNKNOWN_KEYWORD,  ///< a keyword the format does not have
  TIME_RANGE,       ///< a time whose seconds, frames or total are out of range
  TRACK_COUNT,      ///< more tracks than a disc holds
  /// a TOC track's data statement its mode does not take (FILE or SILENCE
  /// in a data track, ...), which a disc writer refuses
  TRACK_MODE,
  NO_TRACKS,        ///< a sheet of lines but no track
  LINE_LENGTH,      ///< a line longer than a reader takes, cut
  ENCODING,         ///< text that was no text in its encoding, replaced
  /// about what the lines describe (the disc, its files and tracks), found
  /// by a check or a tool over all of it rather than by a reader
  DISC,
};

/// The kind's id: "syntax", "unknown-keyword", "time-range", ..., "disc".
std::string_view diagnostic_kind_name(DiagnosticKind kind);

/// One problem of one line or of the whole sheet, its texts held as `Text`.
template <typename Text>
struct BasicDiagnostic {
  /// 1 for the first line; 0 for the whole sheet.
  int line = 0;
  Severity severity = Severity::ERROR;
  DiagnosticKind kind = DiagnosticKind::SYNTAX;
  /// The message, without its severity: "format error".
  Text text;
  /// The keyword it is about, or empty.
  Text keyword;
  /// Whether the reader's line shows `line`; when not, it names the
  /// keyword alone ("CATALOG: format error"), as about the whole sheet,
  /// and `line` is kept for what looks at the data.
  bool line_shown = true;
};

/// A diagnostic as it is reported: its texts are valid while report()
/// runs, so that a sheet of a million bad lines allocates nothing for them.
using Diagnostic = BasicDiagnostic<std::string_view>;

/// A diagnostic that keeps its own texts.
using StoredDiagnostic = BasicDiagnostic<std::string>;

/// Appends the line a diagnostic prints, with its line feed, to `out`:
/// "LINE: TEXT: KEYWORD", or "KEYWORD: TEXT" without a line (or one not
/// shown), or just "TEXT" about the whole sheet; a warning's TEXT begins with "warning: ". The
/// texts are shown as printable() gives them.
void diagnostic_format(const Diagnostic& d, std::string& out);

/// The line a diagnostic prints, with its line feed.
std::string diagnostic_line(const Diagnostic& d);
std::string diagnostic_line(const StoredDiagnostic& d);

class DiagnosticSink {
 public:
  virtual ~DiagnosticSink() = default;
  virtual void report(const Diagnostic& d) = 0;
  /// Puts out whatever the sink holds back; the sheet input calls it when
  /// a sheet is read.
  virtual void flush() {}
};

/// Keeps the diagnostics, in order.
class DiagnosticList : public DiagnosticSink {
 public:
  void report(const Diagnostic& d) override {
    items.push_back(
        StoredDiagnostic{d.line, d.severity, d.kind, std::string(d.text), std::string(d.keyword), d.line_shown});
  }
  /// All of them as they would print.
  std::string text() const;

  std::vector<StoredDiagnostic> items;
};

}  // namespace sheet
