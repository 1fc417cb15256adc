// The one interface of the two line readers.
#pragma once

#include <string_view>

namespace sheet {

class SheetReader {
 public:
  virtual ~SheetReader() = default;
  /// Applies one line (its line end included or not), numbered from 1.
  virtual void line(std::string_view text, int number) = 0;
  /// A line with nothing on it, numbered from 1. It says nothing in most
  /// formats; in FFmpeg's metadata a value goes on across it after an
  /// escaped line end.
  virtual void empty_line(int /*number*/) {}
  /// Called once after the last line, with the number of lines the sheet
  /// has (empty lines, which say nothing, need not be applied).
  virtual void finish(int lines) = 0;
};

}  // namespace sheet
