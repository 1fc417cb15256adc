// The lines of a file's first bytes, for the content tests that tell a
// sheet format by them: after a UTF-8 byte-order mark, each line without
// its line end (LF, CRLF or a lone CR).
#pragma once

#include <cstddef>
#include <string_view>

namespace sheet {

class HeadLines {
 public:
  explicit HeadLines(std::string_view head) : rest_(head) {
    if (rest_.substr(0, 3) == "\xEF\xBB\xBF") rest_.remove_prefix(3);
  }

  /// The next line into `line`; false when the head has no more.
  bool next(std::string_view& line) {
    if (rest_.empty()) return false;
    const std::size_t end = rest_.find_first_of("\r\n");
    line = rest_.substr(0, end);
    if (end == std::string_view::npos) {
      rest_ = {};
    } else {
      const bool crlf = rest_[end] == '\r' && end + 1 < rest_.size() && rest_[end + 1] == '\n';
      rest_.remove_prefix(end + (crlf ? 2 : 1));
    }
    return true;
  }

 private:
  std::string_view rest_;
};

}  // namespace sheet
