// Where the tools' lines about a sheet go: the library gives each line as
// a string (sheet_failure_line, diagnostic_format), and the tools put them
// on stderr.
#pragma once

#include <string>
#include <string_view>

#include "sheet/diagnostics.hpp"
#include "sheet/sheet.hpp"

namespace tool {

/// Writes the failure's line ("error: TEXT: NAME") on stderr.
void say_failure(const sheet::SheetFailure& failure);

/// Writes the diagnostic's line on stderr at once.
void say(const sheet::Diagnostic& d);

/// Says a warning about the disc the sheet describes: "warning: TEXT",
/// the text shown as printable() gives it.
void warn(std::string_view text);

/// Prints the diagnostics on stderr, in order, a block at a time: a sheet
/// of a million bad lines costs a few writes, not a million.
class StderrSink : public sheet::DiagnosticSink {
 public:
  ~StderrSink() override { flush(); }
  void report(const sheet::Diagnostic& d) override;
  void flush() override;

 private:
  std::string pending_;  ///< at most a block; keeps its room
};

}  // namespace tool
