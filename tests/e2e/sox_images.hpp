// Images made by sox for the cutter's tests: tones that step at given
// samples, so that a piece cut in the wrong place holds another tone, and
// the raw samples of any file as sox decodes it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "run.hpp"

namespace e2e {

/// A 16-bit stereo 44.1 kHz WAV image of exactly `samples` frames whose
/// tone steps up at each of `cuts` (in samples), so that a piece cut in
/// the wrong place holds another tone than sox's.
inline void make_image(const std::string& path, const std::vector<long>& cuts, long samples) {
  std::vector<std::string> parts;
  long from = 0;
  std::vector<long> ends = cuts;
  ends.push_back(samples);
  int k = 0;
  for (const long end : ends) {
    const std::string part = path + ".part" + std::to_string(k) + ".wav";
    ASSERT_EQ(run({"/usr/bin/env", "sox", "-r", "44100", "-c", "2", "-n", "-r", "44100", "-c", "2", "-b", "16", part, "synth", std::to_string(end - from) + "s",
                   "sine", std::to_string(300 + 150 * k), "vol", "0.5"})
                  .status,
              0);
    parts.push_back(part);
    from = end;
    ++k;
  }
  std::vector<std::string> argv = {"/usr/bin/env", "sox"};
  argv.insert(argv.end(), parts.begin(), parts.end());
  argv.push_back(path);
  ASSERT_EQ(run(argv).status, 0);
  for (const auto& p : parts) std::filesystem::remove(p);
  ASSERT_EQ(run({"/usr/bin/env", "soxi", "-s", path}).out, std::to_string(samples) + "\n");
}

/// The raw samples of an audio file, as sox decodes it.
inline std::string samples_of(const std::string& path, const std::vector<std::string>& effects = {}) {
  std::vector<std::string> argv = {"/usr/bin/env", "sox", path, "-t", "raw", "-"};
  argv.insert(argv.end(), effects.begin(), effects.end());
  return run(argv).out;
}

}  // namespace e2e
