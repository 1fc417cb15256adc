#include "sheet/diagnostics.hpp"

#include <cstdio>

namespace sheet {

std::string diagnostic_line(const Diagnostic& d) {
  std::string line;
  if (d.line != 0) {
    line = std::to_string(d.line) + ": ";
    line += d.text;
    line += ": ";
    line += d.keyword;
  } else if (!d.keyword.empty()) {
    line = std::string(d.keyword) + ": " + std::string(d.text);
  } else {
    line = d.text;
  }
  return line + "\n";
}

std::string diagnostic_line(const StoredDiagnostic& d) { return diagnostic_line(Diagnostic{d.line, d.text, d.keyword}); }

void StderrSink::report(const Diagnostic& d) {
  const int text = static_cast<int>(d.text.size()), keyword = static_cast<int>(d.keyword.size());
  if (d.line != 0) {
    std::fprintf(stderr, "%d: %.*s: %.*s\n", d.line, text, d.text.data(), keyword, d.keyword.data());
  } else if (keyword != 0) {
    std::fprintf(stderr, "%.*s: %.*s\n", keyword, d.keyword.data(), text, d.text.data());
  } else {
    std::fprintf(stderr, "%.*s\n", text, d.text.data());
  }
}

std::string DiagnosticList::text() const {
  std::string all;
  for (const auto& d : items) all += diagnostic_line(d);
  return all;
}

}  // namespace sheet
