// The one interface of the two line readers.
#pragma once

#include <string_view>

namespace sheet {

class SheetReader {
 public:
  virtual ~SheetReader() = default;
  /// Applies one line (its line end included or not), numbered from 1.
  virtual void line(std::string_view text, int number) = 0;
  /// Called once after the last line.
  virtual void finish() = 0;
};

}  // namespace sheet
