// Mutants of a sheet, as careless and hostile writers make them: lines
// duplicated, dropped and swapped, numbers past their ranges, index
// numbers that skip, one type word for another, long values, quotes and
// backslashes inside values, mixed line ends. A mutant is a function of
// its seed alone, the same on every machine and compiler, so that a
// failing one is made again from the seed it is reported with.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace test_support {

/// The ways a mutant differs from its sheet.
enum class Mutation {
  DUPLICATE_LINE,
  DROP_LINE,
  SWAP_LINES,
  NUMBER_PAST_RANGE,
  SKIP_INDEX,
  SWAP_TYPE,
  LONG_VALUE,
  QUOTE_IN_VALUE,
  LINE_ENDS,
};
inline constexpr int MUTATIONS = 9;

/// The mutation's name, as a mutant's description gives it ("drop-line").
const char* mutation_name(Mutation mutation);

/// A sequence of random numbers of its own (splitmix64): the standard
/// library's distributions differ between implementations.
class MutationRandom {
 public:
  explicit MutationRandom(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next();
  /// A number in [0, n); 0 when n is 0.
  std::size_t below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(next() % n); }
  bool chance(int percent) { return below(100) < static_cast<std::size_t>(percent); }

 private:
  std::uint64_t state_;
};

/// The seed of the `index`th mutant of a run seeded `seed`.
std::uint64_t mutant_seed(std::uint64_t seed, std::uint64_t index);

/// The text with the mutation made once, at a place `random` picks among
/// those the text has for it; the text as it was where it has none (a
/// sheet without a quoted value has no value to put a quote in).
std::string mutate(std::string_view text, Mutation mutation, MutationRandom& random);

struct Mutant {
  std::string text;
  /// The mutations made, in order ("swap-type, drop-line").
  std::string how;
};

/// One to three mutations of the sheet, chosen by the seed.
Mutant mutant_of(std::string_view text, std::uint64_t seed);

}  // namespace test_support
