/*
 * Cuts the text read from a TextSource into lines inside one block of memory. LineSource::next
 * searches the unread bytes between start_ and end_ and hands out a view into the block, or calls
 * refill and searches again when the line end is not loaded yet. Since refill moves the unread
 * bytes to the front, an overlong line's start is copied before skip_rest, which may refill.
 */
#include "line_source.hpp"

#include <algorithm>
#include <cstring>

namespace sheet {

LineSource::LineSource(TextSource& in) : in_(in), buffer_(new char[BLOCK + 1]) { buffer_[0] = '\0'; }

void LineSource::refill() {
  const std::size_t kept = end_ - start_;
  std::memmove(buffer_.get(), buffer_.get() + start_, kept);
  // Added before start_ is zeroed, so that base_ plus a position still names the same byte: with
  // start_ at 65000, position 65010 becomes 10 and base_ grows by 65000.
  base_ += start_;
  start_ = 0;
  end_ = kept;
  while (!at_end_ && end_ < BLOCK) {
    const std::size_t got = in_.read(buffer_.get() + end_, BLOCK - end_);
    if (got == 0) {
      at_end_ = true;
    } else {
      end_ += got;
    }
  }
  buffer_[end_] = '\0';
}

std::size_t LineSource::line_end_from(std::size_t from, std::size_t* nul) const {
  // strcspn stops at a NUL too: the one behind the data, or one inside a
  // line, which is noted and passed over.
  std::size_t i = from;
  for (;;) {
    // An empty line ends where it begins: no call for it.
    if (buffer_[i] != '\r' && buffer_[i] != '\n') i += std::strcspn(buffer_.get() + i, "\r\n");
    if (i >= end_) return end_;
    if (buffer_[i] != '\0') return i;
    // next passes end_ in, so the first NUL found lowers it and later ones, being further on, do
    // not.
    if (nul != nullptr && *nul > i) *nul = i;
    ++i;
  }
}

bool LineSource::take_line_end(std::size_t at) {
  if (buffer_[at] == '\r') {
    if (at + 1 < end_) {
      start_ = at + (buffer_[at + 1] == '\n' ? 2 : 1);
      return true;
    }
    if (!at_end_) return false;
  }
  start_ = at + 1;
  return true;
}

void LineSource::skip_rest() {
  for (;;) {
    const std::size_t at = line_end_from(start_, nullptr);
    if (at < end_) {
      // The skipped bytes are given up first: if a CR ends the block, refill carries over just
      // that CR.
      start_ = at;
      if (take_line_end(at)) return;
    } else {
      start_ = end_;
    }
    if (at_end_) return;
    refill();
  }
}

bool LineSource::next(Line& line) {
  for (;;) {
    std::size_t nul = end_;
    const std::size_t at = line_end_from(start_, &nul);
    const std::size_t length = at - start_;
    if (length > MAX_LINE) {
      // Whole characters only: a continuation byte at the cut belongs to
      // the character before it.
      std::size_t keep = MAX_LINE;
      while (keep > MAX_LINE - 3 && (static_cast<unsigned char>(buffer_[start_ + keep]) & 0xC0) == 0x80) --keep;
      cut_text_.assign(buffer_.get() + start_, std::min(nul, start_ + keep) - start_);
      line.begin = base_ + start_;
      start_ += keep;
      skip_rest();
      line.text = cut_text_;
      line.number = ++number_;
      line.cut = true;
      line.end = base_ + start_;
      return true;
    }
    if (at < end_) {
      const std::size_t begin = start_;
      if (!take_line_end(at)) {
        refill();
        continue;
      }
      line.text = std::string_view(buffer_.get() + begin, std::min(nul, at) - begin);
      line.number = ++number_;
      line.cut = false;
      line.begin = base_ + begin;
      line.end = base_ + start_;
      return true;
    }
    if (at_end_) {
      if (length == 0) return false;
      line.text = std::string_view(buffer_.get() + start_, std::min(nul, end_) - start_);
      line.number = ++number_;
      line.cut = false;
      line.begin = base_ + start_;
      start_ = end_;
      line.end = base_ + start_;
      return true;
    }
    // At most MAX_LINE bytes are unread here, so the block of 65536 has room for more.
    refill();
  }
}

}  // namespace sheet
