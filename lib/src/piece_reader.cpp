#include "piece_reader.hpp"

#include <cstring>

#include "byte_scan.hpp"

namespace sheet {

PieceReader::PieceReader(std::FILE* in) : in_(in), buffer_(new char[BLOCK + PADDING]) {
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
  const std::size_t got = std::fread(buffer_.get() + end_, 1, BLOCK - end_, in_);
  end_ += got;
  std::memset(buffer_.get() + end_, 0, PADDING);
  next_nul_ = nul_from(0);
  // fread gives less than asked only at the end of the input or on an error.
  if (end_ < BLOCK) {
    at_end_ = true;
    failed_ = std::ferror(in_) != 0;
  }
}

bool PieceReader::next(std::string_view& piece) {
  for (;;) {
    const char* begin = buffer_.get() + start_;
    const std::size_t available = end_ - start_;
    const std::size_t limit = available < MAX_PIECE ? available : MAX_PIECE;
    std::size_t size = 0;
    if (const std::size_t lf = find_padded<'\n'>(begin, limit); lf < limit) {
      size = lf + 1;
    } else if (available >= MAX_PIECE || (at_end_ && available > 0)) {
      size = limit;
    }
    if (size > 0) {
      piece = std::string_view(begin, size);
      start_ += size;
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
