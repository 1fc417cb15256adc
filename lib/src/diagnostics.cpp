#include "sheet/diagnostics.hpp"

#include <cstdio>

namespace sheet {

std::string diagnostic_line(const Diagnostic& d) {
  if (d.line == 0) return d.keyword.empty() ? d.text + "\n" : d.keyword + ": " + d.text + "\n";
  return std::to_string(d.line) + ": " + d.text + ": " + d.keyword + "\n";
}

void StderrSink::report(const Diagnostic& d) {
  const std::string line = diagnostic_line(d);
  std::fwrite(line.data(), 1, line.size(), stderr);
}

std::string DiagnosticList::text() const {
  std::string all;
  for (const auto& d : items) all += diagnostic_line(d);
  return all;
}

}  // namespace sheet
