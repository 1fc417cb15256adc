// The lines of a sheet's UTF-8 text, one after another: each runs to its
// line end (LF, CRLF or a lone CR) or to the end of the text. A line of
// more than MAX_LINE bytes is cut at the last character boundary within
// them and the rest of it is skipped, so every line number is the sheet's
// own and every piece handed out is whole characters.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "text_source.hpp"

namespace sheet {

/// One line of the sheet.
struct Line {
  /// The text without its line end, up to its first NUL byte (a C text
  /// ends there); valid until the next call of LineSource::next.
  std::string_view text;
  /// 1 for the first line.
  int number = 0;
  /// The line went on past MAX_LINE bytes: `text` is its start, cut at a
  /// character boundary, and the rest was skipped.
  bool cut = false;
  /// Where the line begins and where its line end ends in the whole text.
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
};

class LineSource {
 public:
  /// The most bytes of a line a reader is given: a 4096-byte line buffer
  /// with its closing NUL.
  static constexpr std::size_t MAX_LINE = 4095;

  explicit LineSource(TextSource& in);

  /// The next line; false at the end of the text. Takes time linear in
  /// the bytes it moves over, however long the line.
  bool next(Line& line);

 private:
  static constexpr std::size_t BLOCK = 1 << 16;

  /// Moves the unread bytes to the front and reads more behind them (none
  /// at the end of the text, which sets at_end_).
  void refill();
  /// The first CR or LF at or after `from`, or end_; the first NUL before
  /// it, if any, goes to `*nul` when that is further on.
  std::size_t line_end_from(std::size_t from, std::size_t* nul) const;
  /// Moves past the line end at `at` (CRLF whole); false when its LF may
  /// still come with the next block.
  bool take_line_end(std::size_t at);
  /// Skips to the end of the line being cut, refilling as it goes.
  void skip_rest();

  TextSource& in_;
  /// The block, with one NUL byte behind its data, so that it is a C text
  /// for strcspn.
  std::unique_ptr<char[]> buffer_;
  std::size_t start_ = 0;
  std::size_t end_ = 0;
  bool at_end_ = false;
  /// The start of the last line that was cut: the block moves on under it.
  std::string cut_text_;
  int number_ = 0;
  /// Bytes of the text before buffer_'s first byte.
  std::uint64_t base_ = 0;
};

}  // namespace sheet
