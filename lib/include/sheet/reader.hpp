// The one interface of the two line readers.
#pragma once

#include <string_view>

namespace sheet {

class SheetReader {
 public:
  virtual ~SheetReader() = default;
  /// Applies one line (its line end included or not), numbered from 1.
  /// The text is followed by 16 readable bytes, as the line loop's block
  /// keeps them, so that the readers scan it sixteen bytes a step.
  virtual void line(std::string_view text, int number) = 0;
  /// Called once after the last line.
  virtual void finish() = 0;
};

}  // namespace sheet
