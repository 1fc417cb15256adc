// Reads a stream in large blocks and hands out its lines in the pieces the
// readers expect, as fgets with a 4096-byte buffer would: up to and
// including the next line feed, at most 4095 bytes. Pieces point into the
// block; nothing is copied per line.
#pragma once

#include <cstdio>
#include <memory>
#include <string_view>

namespace sheet {

class PieceReader {
 public:
  static constexpr std::size_t MAX_PIECE = 4095;

  explicit PieceReader(std::FILE* in);

  /// The text of the next piece up to its first NUL byte (a C text ends
  /// there), valid until the next call; false at the end of the input or
  /// on a read error.
  bool next(std::string_view& piece);

  /// Whether reading stopped on an error rather than at the end.
  bool failed() const { return failed_; }

 private:
  static constexpr std::size_t BLOCK = 1 << 18;
  /// Zero bytes kept behind the data, so that a search may load whole
  /// sixteen-byte steps.
  static constexpr std::size_t PADDING = 16;

  void refill();
  /// Position of the first NUL byte at or after `from`, or end_.
  std::size_t nul_from(std::size_t from) const;

  std::FILE* in_;
  std::unique_ptr<char[]> buffer_;
  std::size_t start_ = 0;
  std::size_t end_ = 0;
  /// Where the next NUL byte of the block is (end_ when it has none), so
  /// that pieces without one are not searched.
  std::size_t next_nul_ = 0;
  bool at_end_ = false;
  bool failed_ = false;
};

}  // namespace sheet
