#include "piece_reader.hpp"

#include <cstring>

#include "byte_scan.hpp"

namespace sheet {

PieceReader::PieceReader(TextSource& in) : in_(in), buffer_(new char[BLOCK + PADDING]) {
  std::memset(buffer_.get(), 0, PADDING);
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
}

bool PieceReader::next(std::string_view& piece) {
  for (;;) {
    const char* begin = buffer_.get() + start_;
    const std::size_t available = end_ - start_;
    // One byte past the limit is looked at too: the LF of a CRLF pair.
    const std::size_t limit = available < MAX_PIECE ? available : MAX_PIECE;
    std::size_t size = 0;
    if (const std::size_t at = find_any<'\n', '\r'>(begin, limit); at < limit) {
      size = at + 1;
      if (begin[at] == '\r') {
        if (at + 1 < available) {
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
