// Finding a word in a fixed table of keywords without a chain of string
// compares: entries are chained by a small hash of their first two bytes
// and their length, so a line's keyword is compared with hardly more
// than the entry it equals, if any.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "byte_scan.hpp"

namespace sheet {

/// Whole-token equality, cheapest test first and no library call: the
/// words compared are short.
inline bool same_word(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

/// An index over a table of entries that each have a `word`.
template <typename Entry, std::size_t N>
class KeywordIndex {
 public:
  explicit constexpr KeywordIndex(const Entry (&entries)[N]) : KeywordIndex(&entries[0], N) {}
  explicit constexpr KeywordIndex(const std::array<Entry, N>& entries) : KeywordIndex(entries.data(), N) {}

  /// The first entry whose word is exactly `word`, or null.
  const Entry* find(std::string_view word) const {
    if (word.empty()) return nullptr;
    for (int i = slots_[hash(word)].entry; i >= 0; i = next_[i]) {
      if (same_word(word_of(entries_[i]), word)) return &entries_[i];
    }
    return nullptr;
  }

  /// find() for a word that lies in padded text (see byte_scan.hpp): each
  /// compare is one sixteen-byte step, and the first entry of a hash chain
  /// is compared from the chain's own slot, with no load of the entry.
  SHEET_SCAN const Entry* find_padded(std::string_view word) const {
    if (word.empty()) return nullptr;
    const Slot& slot = slots_[hash(word)];
    if (slot.entry < 0) return nullptr;
    if (slot.size == word.size() &&
        (word.size() <= 16 ? same_head(word, slot.head) : word == word_of(entries_[slot.entry]))) {
      return &entries_[slot.entry];
    }
    for (int i = next_[slot.entry]; i >= 0; i = next_[i]) {
      if (same_padded(word, word_of(entries_[i]), heads_[i])) return &entries_[i];
    }
    return nullptr;
  }

 private:
  /// The N entries at `entries`, which outlive the index.
  constexpr KeywordIndex(const Entry* entries, std::size_t) : entries_(entries) {
    for (std::size_t i = 0; i < N; ++i) {
      const std::string_view w = word_of(entries[i]);
      for (std::size_t k = 0; k < w.size() && k < 16; ++k) heads_[i][k] = w[k];
    }
    for (int i = static_cast<int>(N) - 1; i >= 0; --i) {
      const std::size_t h = hash(word_of(entries[i]));
      next_[i] = slots_[h].entry;
      slots_[h].entry = i;
    }
    for (Slot& slot : slots_) {
      const int i = slot.entry;
      if (i < 0) continue;
      slot.size = static_cast<std::uint32_t>(word_of(entries[i]).size());
      for (std::size_t k = 0; k < 16; ++k) slot.head[k] = heads_[i][k];
    }
  }

  static constexpr std::string_view word_of(const Entry& e) { return e.word; }
  /// Of the first two bytes and the length: the bytes need not wait for
  /// the length to be known, as the last one would.
  static constexpr std::size_t hash(std::string_view w) {
    const auto first = static_cast<unsigned char>(w[0]);
    const unsigned second = w.size() > 1 ? static_cast<unsigned char>(w[1]) : 0u;
    return (first * 31u + second * 7u + w.size()) & 255u;
  }

  /// The first entry of a hash chain (-1 for none) with its head and size.
  struct alignas(32) Slot {
    char head[16] = {};
    std::uint32_t size = 0;
    int entry = -1;
  };

  const Entry* entries_;
  /// The next entry of each entry's hash chain, -1 at its end.
  std::array<int, N> next_{};
  /// Each entry's first sixteen bytes, zero after its end.
  char heads_[N][16] = {};
  /// One for each hash value.
  std::array<Slot, 256> slots_{};
};

}  // namespace sheet
