// The least reader: the work that reading the benchmark's sheet cannot do
// without, and nothing else, as a floor for the tools' rows. It reads the
// file in 64 KB blocks, finds each line end with memchr, skips the blanks
// before the keyword, tells the keyword by its first byte and length,
// copies each quoted value into its field of the current track and reads
// each INDEX time, with memchr and plain loops. It checks no
// text (no UTF-8 test, no case folding, no time ranges), says nothing,
// keeps no line numbers and writes no sheet.
//
//     least_reader FILE      (prints the line and track counts)
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Track {
  std::string title, performer, isrc, other;
  unsigned flags = 0;
  std::vector<int> indexes;
};

constexpr std::size_t BLOCK = 1 << 16;

/// Where the first `c` at or after `from` is, or `size`.
std::size_t find_byte(const char* line, std::size_t size, std::size_t from, char c) {
  const void* at = std::memchr(line + from, c, size - from);
  return at != nullptr ? static_cast<std::size_t>(static_cast<const char*>(at) - line) : size;
}

/// The text between the first double quote at or after `from` and the next
/// one, into `field`.
void copy_quoted(const char* line, std::size_t size, std::size_t from, std::string& field) {
  const std::size_t open = find_byte(line, size, from, '"');
  if (open >= size) return;
  const std::size_t start = open + 1;
  const std::size_t close = find_byte(line, size, start, '"');
  field.clear();
  field.append(line + start, close - start);
}

int digit_pair(const char* p) { return (p[0] - '0') * 10 + (p[1] - '0'); }

void apply(const char* line, std::size_t size, std::vector<Track>& tracks) {
  std::size_t i = 0;
  while (i < size && (line[i] == ' ' || line[i] == '\t')) ++i;
  std::size_t end = i;
  while (end < size && line[end] != ' ' && line[end] != '\t') ++end;
  const std::size_t length = end - i;
  if (length == 0) return;
  Track& t = tracks.back();
  switch (line[i]) {
    case 'T':
      if (length == 5 && line[i + 1] == 'I') return copy_quoted(line, size, end, t.title);
      if (length == 5) tracks.emplace_back();  // TRACK
      return;
    case 'P':
      return copy_quoted(line, size, end, t.performer);
    case 'R':  // REM KEY "value"
      return copy_quoted(line, size, end, t.other);
    case 'F':
      if (length == 5) t.flags |= end + 1 < size && line[end + 1] == 'D' ? 1u : 2u;
      return;
    case 'C':
    case 'N':  // COPY, NO COPY
      t.flags ^= 4u;
      return;
    case 'I':
      if (length == 4) {
        const std::size_t from = end + 1 < size && line[end + 1] == '"' ? end + 2 : end + 1;
        if (from + 12 <= size) t.isrc.assign(line + from, 12);
      } else if (length == 5 && size >= 8) {  // INDEX [NN] MM:SS:FF, the time at the end
        const char* time = line + size - 8;
        if (t.indexes.size() < 99) t.indexes.push_back(digit_pair(time) * 4500 + digit_pair(time + 3) * 75 + digit_pair(time + 6));
      }
      return;
    default:  // comments, braces, FILE, CD_TEXT ...
      return;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: least_reader FILE\n", stderr);
    return 2;
  }
  const int fd = open(argv[1], O_RDONLY);
  if (fd < 0) {
    std::perror(argv[1]);
    return 1;
  }
  std::vector<char> buffer(BLOCK);
  std::vector<Track> tracks(1);
  tracks.reserve(100);
  std::size_t kept = 0;
  long lines = 0;
  for (;;) {
    if (kept == BLOCK) {  // a line longer than a block is taken as one
      apply(buffer.data(), kept, tracks);
      ++lines;
      kept = 0;
    }
    const ssize_t got = read(fd, buffer.data() + kept, BLOCK - kept);
    if (got < 0) {
      std::perror(argv[1]);
      return 1;
    }
    const std::size_t end = kept + static_cast<std::size_t>(got);
    std::size_t start = 0;
    for (;;) {
      const char* nl = static_cast<const char*>(std::memchr(buffer.data() + start, '\n', end - start));
      std::size_t stop = nl != nullptr ? static_cast<std::size_t>(nl - buffer.data()) : end;
      if (nl == nullptr && (got > 0 || start == end)) break;  // the line goes on in the next block
      std::size_t size = stop - start;
      if (size > 0 && buffer[start + size - 1] == '\r') --size;
      apply(buffer.data() + start, size, tracks);
      ++lines;
      start = nl != nullptr ? stop + 1 : end;
    }
    kept = end - start;
    std::memmove(buffer.data(), buffer.data() + start, kept);
    if (got == 0) break;
  }
  close(fd);
  std::printf("%ld lines, %zu tracks\n", lines, tracks.size() - 1);
  return 0;
}
