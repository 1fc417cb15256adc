#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "audio/audio.hpp"

namespace {

std::vector<int32_t> ramp(std::size_t n) {
  std::vector<int32_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<int32_t>(i * 2654435761u);
  return v;
}

/// The sum of `values` added in calls of the sizes `splits` gives, over
/// and over, to the end.
audio::SampleSum split_sum(const std::vector<int32_t>& values, const std::vector<std::size_t>& splits) {
  audio::SampleSum sum;
  std::size_t at = 0;
  for (std::size_t k = 0; at < values.size(); ++k) {
    const std::size_t n = std::min(splits[k % splits.size()], values.size() - at);
    sum.add(values.data() + at, n);
    at += n;
  }
  return sum;
}

TEST(SampleSum, SplitsGiveTheWholeStreamsSum) {
  const auto values = ramp(1003);
  audio::SampleSum whole;
  whole.add(values.data(), values.size());
  // Calls that start in every lane and end in every lane, empty ones among them.
  const std::vector<std::vector<std::size_t>> splits = {{1}, {2}, {3}, {5}, {7, 0, 1}, {4}, {6, 2}, {1000}, {0, 13}};
  for (const auto& s : splits) {
    const auto sum = split_sum(values, s);
    EXPECT_EQ(sum.value(), whole.value()) << "first split " << s[0];
    EXPECT_EQ(sum.count(), values.size());
  }
}

TEST(SampleSum, EveryChangeOfTheStreamChangesIt) {
  const auto values = ramp(37);
  const auto base = split_sum(values, {37}).value();
  // One value changed, in each lane and at either end.
  for (std::size_t i : {0, 1, 2, 3, 4, 17, 35, 36}) {
    auto changed = values;
    changed[i] ^= 1;
    EXPECT_NE(split_sum(changed, {37}).value(), base) << i;
  }
  // Two neighbours swapped, a value dropped, a zero added, the stream
  // shifted by one (a frame's channels out of step).
  auto swapped = values;
  std::swap(swapped[10], swapped[11]);
  EXPECT_NE(split_sum(swapped, {5}).value(), base);
  auto dropped = values;
  dropped.pop_back();
  EXPECT_NE(split_sum(dropped, {5}).value(), base);
  auto padded = values;
  padded.push_back(0);
  EXPECT_NE(split_sum(padded, {5}).value(), base);
  std::vector<int32_t> shifted(values.begin() + 1, values.end());
  shifted.push_back(values.front());
  EXPECT_NE(split_sum(shifted, {5}).value(), base);
  // Silence of two lengths: the count tells them apart.
  EXPECT_NE(split_sum(std::vector<int32_t>(8, 0), {8}).value(), split_sum(std::vector<int32_t>(4, 0), {4}).value());
}

}  // namespace
