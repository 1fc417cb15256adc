#include "audio/accuraterip.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "temp_dir.hpp"

namespace audio {
namespace {

bool have(const char* program) {
  return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

/// What `command` prints on its standard output; nullopt where it fails.
std::optional<std::string> output_of(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string out;
  char buffer[256];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  if (pclose(pipe) != 0) return std::nullopt;
  return out;
}

/// The interleaved samples of a 16-bit stereo WAVE file, as sox decodes it.
std::vector<int32_t> samples_of(const std::string& wav) {
  const std::string raw = wav + ".raw";
  if (std::system(("sox -V1 " + wav + " -t s16 -L " + raw).c_str()) != 0) return {};
  const std::string bytes = test_support::slurp(raw);
  std::vector<int32_t> samples(bytes.size() / 2);
  for (size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) | static_cast<uint8_t>(bytes[2 * i + 1]) << 8);
  }
  return samples;
}

/// The checksums of `samples` as one track of `frames`, fed in calls of
/// uneven sizes that cross the sector boundaries.
AccurateRipChecksums sum_of(const std::vector<int32_t>& samples, uint64_t frames, bool first, bool last) {
  std::string error;
  auto sum = AccurateRipSum::make(Shape{}, frames, first, last, error);
  EXPECT_TRUE(sum) << error;
  if (!sum) return {};
  const uint64_t sizes[] = {1, 587, 4096, 3, 2939, 1000};
  uint64_t at = 0;
  for (size_t call = 0; at < frames; ++call) {
    const uint64_t n = std::min(sizes[call % std::size(sizes)], frames - at);
    sum->add(samples.data() + 2 * at, n);
    at += n;
  }
  EXPECT_TRUE(sum->complete());
  return sum->checksums();
}

// Each track of each disc, made by sox with another sound in each channel
// (so that a left and right swapped shows), against accuraterip-checksum,
// v1 and v2. The lengths lie on and beside the frames the first and last
// tracks leave out (2,939 and 2,940), and a first or last track as short
// as them or shorter.
TEST(AccurateRip, ChecksumsAreThoseOfTheReference) {
  if (!have("accuraterip-checksum")) GTEST_SKIP() << "accuraterip-checksum is not installed (Debian's whipper package)";
  if (!have("sox")) GTEST_SKIP() << "sox is not installed";
  struct Track {
    uint64_t frames;
    const char* synth;  ///< sox's synth sounds, one for each channel
  };
  const struct {
    const char* what;
    std::vector<Track> tracks;
  } discs[] = {
      {"four tracks, one shorter than five sectors in the middle",
       {{30000, "sine 440 sine 660"}, {1000, "whitenoise pinknoise"}, {7351, "square 100 sine 3000"},
        {12345, "sine 1000-3000 brownnoise"}}},
      {"a last track shorter than five sectors", {{6000, "pinknoise sine 200"}, {1000, "whitenoise sine 500"}}},
      {"a last track of five sectors", {{6000, "sine 200 sine 300"}, {2940, "whitenoise whitenoise"}}},
      {"a last track of five sectors less one sample", {{6000, "sine 200 sine 300"}, {2939, "sine 50 whitenoise"}}},
      {"a first track of five sectors less one sample", {{2939, "whitenoise sine 70"}, {5000, "sine 90 sine 80"}}},
      {"a first track of five sectors", {{2940, "whitenoise sine 70"}, {5000, "sine 90 sine 80"}}},
      {"a first track of five sectors and one sample", {{2941, "sine 10000 whitenoise"}, {5000, "sine 90 sine 80"}}},
      {"one track", {{9001, "brownnoise sine 440"}}},
      {"one track of ten sectors and one sample", {{5881, "whitenoise square 1000"}}},
      {"one track shorter than ten sectors", {{5000, "sine 300 whitenoise"}}},
      {"one track shorter than five sectors", {{2000, "whitenoise sine 300"}}},
  };
  test_support::TempDir dir;
  int made = 0;
  for (const auto& disc : discs) {
    const size_t total = disc.tracks.size();
    for (size_t t = 0; t < total; ++t) {
      const Track& track = disc.tracks[t];
      const std::string wav = dir.path(std::to_string(++made) + ".wav");
      ASSERT_EQ(std::system(("sox -V1 -D -r 44100 -c 2 -b 16 -n " + wav + " synth " + std::to_string(track.frames) + "s " +
                             track.synth)
                                .c_str()),
                0)
          << disc.what;
      const std::vector<int32_t> samples = samples_of(wav);
      ASSERT_EQ(samples.size(), 2 * track.frames) << disc.what << ", track " << t + 1;
      const AccurateRipChecksums ours = sum_of(samples, track.frames, t == 0, t + 1 == total);
      const std::string where = " " + wav + " " + std::to_string(t + 1) + " " + std::to_string(total);
      char expected[32];
      std::snprintf(expected, sizeof expected, "%08X\n", ours.v1);
      EXPECT_EQ(output_of("accuraterip-checksum --accuraterip-v1" + where), expected) << disc.what << ", track " << t + 1;
      std::snprintf(expected, sizeof expected, "%08X\n", ours.v2);
      EXPECT_EQ(output_of("accuraterip-checksum --accuraterip-v2" + where), expected) << disc.what << ", track " << t + 1;
    }
  }
}

// AccurateRip has checksums of CD audio alone, as accuraterip-checksum,
// which refuses other files, has; and of no more frames than its places
// count.
TEST(AccurateRip, RefusesWhatIsNoCdAudio) {
  const struct {
    Shape shape;
    uint64_t frames;
    const char* error;
  } cases[] = {
      {{48000, 2, 16}, 100, "AccurateRip has checksums of CD audio alone (44100 Hz, 2 channels of 16 bits), not of 48000 Hz, "
                            "2 channels of 16 bits"},
      {{44100, 1, 16}, 100, "AccurateRip has checksums of CD audio alone (44100 Hz, 2 channels of 16 bits), not of 44100 Hz, "
                            "1 channel of 16 bits"},
      {{44100, 2, 24}, 100, "AccurateRip has checksums of CD audio alone (44100 Hz, 2 channels of 16 bits), not of 44100 Hz, "
                            "2 channels of 24 bits"},
      {{44100, 2, 16}, 4294967296, "a track of 4294967296 frames is longer than AccurateRip's checksums count"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(AccurateRipSum::make(c.shape, c.frames, false, false, error)) << c.error;
    EXPECT_EQ(error, c.error);
  }
  std::string error;
  EXPECT_TRUE(AccurateRipSum::make(Shape{44100, 2, 16}, 4294967295, true, true, error)) << error;
}

// Frames given past the track's length are none of it.
TEST(AccurateRip, FramesPastTheTrackAreNotCounted) {
  std::vector<int32_t> samples(2 * 7000);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int32_t>(i * 7919 % 65536) - 32768;
  std::string error;
  auto exact = AccurateRipSum::make(Shape{}, 6000, false, false, error);
  auto over = AccurateRipSum::make(Shape{}, 6000, false, false, error);
  ASSERT_TRUE(exact && over);
  exact->add(samples.data(), 6000);
  over->add(samples.data(), 5000);
  over->add(samples.data() + 2 * 5000, 2000);
  EXPECT_EQ(over->frames_added(), 6000u);
  EXPECT_TRUE(over->complete());
  EXPECT_EQ(over->checksums(), exact->checksums());
  EXPECT_NE(exact->v1(), 0u);
}

}  // namespace
}  // namespace audio
