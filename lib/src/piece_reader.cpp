/*
 * Splits a text into pieces by searching a bitmap of line ends instead of the bytes.
 * PieceReader::refill loads a block, marks its line ends and finds its first NUL; next turns those
 * positions into views and moves start_ along. The positions hold just for the block as it lies,
 * so refill rebuilds them after moving the unread bytes.
 */
#include "piece_reader.hpp"

#include <cstring>

#include "byte_scan.hpp"

namespace sheet {

namespace {

// The extra word leaves room for the stop bit: 65536 bytes give 1025 words, and position 65536 is
// bit 0 of the last.
constexpr std::size_t words_for(std::size_t bytes) { return bytes / 64 + 1; }

}  // namespace

PieceReader::PieceReader(TextSource& in)
    : in_(in), buffer_(new char[BLOCK + PADDING]), line_ends_(new std::uint64_t[words_for(BLOCK)]) {
  std::memset(buffer_.get(), 0, PADDING);
  line_ends_[0] = 1;  // end_ is 0
}

std::size_t PieceReader::line_end_from(std::size_t from) const {
  std::size_t word = from / 64;
  // Hits before `from` are masked off: for 70, word 1 loses bits 0 to 5.
  std::uint64_t bits = line_ends_[word] & (~0ull << (from % 64));
  while (bits == 0) bits = line_ends_[++word];  // the bit at end_ stops it
  return word * 64 + static_cast<std::size_t>(__builtin_ctzll(bits));
}

std::size_t PieceReader::nul_from(std::size_t from) const {
  const void* nul = std::memchr(buffer_.get() + from, '\0', end_ - from);
  return nul != nullptr ? static_cast<const char*>(nul) - buffer_.get() : end_;
}

void PieceReader::refill() {
  const std::size_t kept = end_ - start_;
  std::memmove(buffer_.get(), buffer_.get() + start_, kept);
  start_ = 0;
  end_ = kept;
  while (end_ + 4 < BLOCK) {
    const std::size_t got = in_.read(buffer_.get() + end_, BLOCK - end_);
    if (got == 0) {
      at_end_ = true;
      break;
    }
    end_ += got;
  }
  std::memset(buffer_.get() + end_, 0, PADDING);
  next_nul_ = nul_from(0);
  const std::size_t words = words_for(end_);
  for (std::size_t w = 0; w < words; ++w) line_ends_[w] = hits64<'\n', '\r'>(buffer_.get() + w * 64);
  // The bytes after end_ are zero: only the stop bit is set there.
  line_ends_[end_ / 64] |= 1ull << (end_ % 64);
}

bool PieceReader::next(std::string_view& piece) {
  for (;;) {
    const char* begin = buffer_.get() + start_;
    const std::size_t available = end_ - start_;
    // One byte past the limit is looked at too: the LF of a CRLF pair.
    const std::size_t limit = available < MAX_PIECE ? available : MAX_PIECE;
    std::size_t size = 0;
    if (const std::size_t at = line_end_from(start_) - start_; at < limit) {
      size = at + 1;
      if (begin[at] == '\r') {
        if (at + 1 < available) {
          // A CR at offset 4094 with its LF makes a piece of 4096 bytes.
          if (begin[at + 1] == '\n') size = at + 2;
        } else if (!at_end_) {
          size = 0;  // the LF may come with the next block
        }
      }
    } else if (available >= MAX_PIECE || (at_end_ && available > 0)) {
      size = limit;
    }
    if (size > 0) {
      piece = std::string_view(begin, size);
      start_ += size;
      piece_begin_ = consumed_;
      consumed_ += size;
      // next_nul_ is never before the piece, so here it lies inside. The view is shortened, but
      // start_ and consumed_ have passed the whole piece.
      if (next_nul_ < start_) {
        piece = piece.substr(0, next_nul_ - (start_ - size));
        next_nul_ = nul_from(start_);
      }
      return true;
    }
    if (at_end_) return false;
    refill();
  }
}

}  // namespace sheet
