// Hands out the lines of a sheet's text in the pieces the readers expect:
// up to and including the line end (LF, CRLF or a lone CR), at most 4095
// bytes, never splitting a CRLF pair. Pieces point into a large block;
// nothing is copied per line.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "byte_scan.hpp"
#include "text_source.hpp"

namespace sheet {

class PieceReader {
 public:
  static constexpr std::size_t MAX_PIECE = 4095;

  explicit PieceReader(TextSource& in);

  /// The text of the next piece up to its first NUL byte (a C text ends
  /// there), valid until the next call and followed by PADDING readable
  /// bytes (zero bytes behind the block's data); false at the end of the
  /// input.
  bool next(std::string_view& piece);

  /// Where the last piece began and ended in the whole text.
  std::uint64_t piece_begin() const { return piece_begin_; }
  std::uint64_t piece_end() const { return consumed_; }

 private:
  static constexpr std::size_t BLOCK = 1 << 16;

  void refill();
  /// Position of the first NUL byte at or after `from`, or end_.
  std::size_t nul_from(std::size_t from) const;
  /// Position of the first CR or LF at or after `from`, or end_.
  std::size_t line_end_from(std::size_t from) const;

  TextSource& in_;
  std::unique_ptr<char[]> buffer_;
  /// One bit for each CR and LF of the block, and one at end_, found for
  /// the whole block at once: finding where a line ends is then a bit
  /// search, which need not wait for the line before to be found in the
  /// text.
  std::unique_ptr<std::uint64_t[]> line_ends_;
  std::size_t start_ = 0;
  std::size_t end_ = 0;
  /// Where the next NUL byte of the block is (end_ when it has none), so
  /// that pieces without one are not searched.
  std::size_t next_nul_ = 0;
  bool at_end_ = false;
  std::uint64_t consumed_ = 0;
  std::uint64_t piece_begin_ = 0;
};

}  // namespace sheet
