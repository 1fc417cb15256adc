// The text a writer builds, in one string: plain and printf-style appends.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>
#include <string_view>

namespace sheet {

class TextOut {
 public:
  void put(std::string_view text) { text_.append(text); }

  /// Appends what std::printf would print for the format and arguments.
  [[gnu::format(printf, 2, 3)]] void printf(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    char small[256];
    std::va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (n > 0 && static_cast<std::size_t>(n) < sizeof small) {
      text_.append(small, static_cast<std::size_t>(n));
    } else if (n > 0) {
      const std::size_t at = text_.size();
      text_.resize(at + static_cast<std::size_t>(n) + 1);
      std::vsnprintf(text_.data() + at, static_cast<std::size_t>(n) + 1, format, again);
      text_.resize(at + static_cast<std::size_t>(n));
    }
    va_end(again);
  }

  /// The text made so far, taken: the writer is empty after.
  std::string take() { return std::move(text_); }

 private:
  std::string text_;
};

}  // namespace sheet
