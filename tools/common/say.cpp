/*
 * Writes the sheet library's formatted lines to stderr, one by one or gathered in a sink; say()
 * bypasses the sink, so flush it first to keep lines in order.
 */
#include "say.hpp"

#include <cstdio>

namespace tool {

void say_failure(const sheet::SheetFailure& failure) { std::fputs(sheet::sheet_failure_line(failure).c_str(), stderr); }

void say(const sheet::Diagnostic& d) { std::fputs(sheet::diagnostic_line(d).c_str(), stderr); }

void warn(std::string_view text) {
  say(sheet::Diagnostic{0, sheet::Severity::WARNING, sheet::DiagnosticKind::DISC, text, ""});
}

void StderrSink::report(const sheet::Diagnostic& d) {
  sheet::diagnostic_format(d, pending_);
  // Tested after each report, at 65536 bytes.
  if (pending_.size() >= 1 << 16) flush();
}

void StderrSink::flush() {
  if (pending_.empty()) return;
  std::fwrite(pending_.data(), 1, pending_.size(), stderr);
  pending_.clear();
}

}  // namespace tool
