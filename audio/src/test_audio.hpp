// What the audio module's tests share: images made by sox and the other
// peer programs, the samples they decode, and pieces written through our
// writers into files.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "audio/audio.hpp"
#include "run.hpp"

namespace audio {

/// A tag as GoogleTest prints it: NAME=value.
inline void PrintTo(const Tag& tag, std::ostream* out) { *out << tag.name << "=" << tag.value; }

}  // namespace audio

namespace audio_test {

using e2e::have_program;
using e2e::run;
using e2e::TempDir;

/// A peer program's result, by its name on the PATH.
inline e2e::Result peer(std::vector<std::string> argv) {
  argv.insert(argv.begin(), "/usr/bin/env");
  return run(argv);
}

/// Makes `path` with sox: `frames` sample frames exactly of a tone that
/// sweeps, so that every frame differs from its neighbours, at the shape
/// given; `options` come before the name (an encoding, -C). The rate and
/// the channels are the null input's, so that sox does not resample.
inline void sox_make(const std::string& path, const audio::Shape& shape, uint64_t frames,
                     const std::vector<std::string>& options = {}) {
  std::vector<std::string> argv{"sox", "-D", "-r", std::to_string(shape.rate), "-c", std::to_string(shape.channels),
                                "-n", "-b", std::to_string(shape.bits)};
  argv.insert(argv.end(), options.begin(), options.end());
  argv.insert(argv.end(), {path, "synth", std::to_string(frames) + "s", "sine", "300-3000", "vol", "0.9"});
  const auto r = peer(argv);
  ASSERT_EQ(r.status, 0) << r.err;
}

/// Little-endian raw samples of `width` bytes each as values of `bits`
/// bits: the value's bits are the high ones of its bytes (a 20-bit value
/// in 3 bytes has 4 low bits of zero).
inline std::vector<int32_t> raw_values(const std::string& bytes, unsigned width, unsigned bits) {
  std::vector<int32_t> values(bytes.size() / width);
  for (std::size_t i = 0; i < values.size(); ++i) {
    uint32_t v = 0;
    for (unsigned b = 0; b < width; ++b) v |= uint32_t{static_cast<unsigned char>(bytes[i * width + b])} << (8 * b);
    values[i] = static_cast<int32_t>(v << (32 - 8 * width)) >> (32 - bits);
  }
  return values;
}

/// The samples of a file as sox decodes them, as the file's own values:
/// signed little-endian raw data of its width, widened.
inline std::vector<int32_t> sox_samples(const std::string& path, unsigned bits) {
  const auto r = peer({"sox", path, "-t", "raw", "-e", "signed", "-L", "-b", std::to_string(bits), "-"});
  EXPECT_EQ(r.status, 0) << r.err;
  return raw_values(r.out, bits / 8, bits);
}

/// Every sample of the reader, read in calls of `chunk` frames; the
/// error of a failed read fails the test.
inline std::vector<int32_t> read_all(audio::Reader& reader, uint64_t chunk = 4096) {
  std::vector<int32_t> all, buffer(chunk * reader.shape().channels);
  std::string error;
  for (;;) {
    const int64_t n = reader.read(buffer.data(), chunk, error);
    EXPECT_GE(n, 0) << error;
    if (n <= 0) break;
    all.insert(all.end(), buffer.begin(), buffer.begin() + n * reader.shape().channels);
  }
  return all;
}

/// The reader of `path`; a failure to open it fails the test.
inline std::unique_ptr<audio::Reader> open(const std::string& path,
                                           audio::Container container = audio::Container::SELF_DESCRIBED) {
  std::string error;
  auto reader = audio::open_reader(path, container, error);
  EXPECT_TRUE(reader) << path << ": " << error;
  return reader;
}

/// Writes `samples` as a piece of `codec` at `path` in calls of `chunk`
/// frames; the error, empty where all of it was written.
inline std::string write_piece(const std::string& path, audio::Codec codec, const audio::Shape& shape,
                               const std::vector<int32_t>& samples, const audio::WriteSettings& settings = {},
                               uint64_t chunk = 1000) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return "cannot create " + path;
  std::string error;
  auto writer = audio::open_writer(fd, codec, shape, settings, error);
  if (writer) {
    const uint64_t frames = samples.size() / shape.channels;
    for (uint64_t at = 0; at < frames && error.empty(); at += chunk) {
      const uint64_t n = frames - at < chunk ? frames - at : chunk;
      if (!writer->write(samples.data() + at * shape.channels, n, error) && error.empty()) error = "no error text";
    }
    if (error.empty() && !writer->finish(error) && error.empty()) error = "no error text";
  } else if (error.empty()) {
    error = "no writer and no error text";
  }
  writer.reset();
  close(fd);
  return error;
}

/// The checksum of a whole sample vector.
inline audio::SampleSum sum_of(const std::vector<int32_t>& samples) {
  audio::SampleSum sum;
  sum.add(samples.data(), samples.size());
  return sum;
}

/// That our reader reads the piece at `path` back as `samples` of the
/// shape, by their checksum.
inline void expect_reads_back(const std::string& path, const audio::Shape& shape, const std::vector<int32_t>& samples) {
  auto back = open(path);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->shape(), shape);
  EXPECT_EQ(back->frames(), samples.size() / shape.channels);
  const auto sum = sum_of(read_all(*back));
  EXPECT_EQ(sum.value(), sum_of(samples).value());
  EXPECT_EQ(sum.count(), samples.size());
}


/// A small PNG image made by FFmpeg, as a picture's data.
inline std::string make_png(const TempDir& dir) {
  const auto r = peer({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "color=red:s=16x8", "-frames:v", "1",
                       dir.path("cover.png")});
  EXPECT_EQ(r.status, 0) << r.err;
  return test_support::slurp(dir.path("cover.png"));
}

/// The name of a shape, for messages and file names: "44100-2-16".
inline std::string shape_name(const audio::Shape& shape) {
  return std::to_string(shape.rate) + "-" + std::to_string(shape.channels) + "-" + std::to_string(shape.bits);
}

}  // namespace audio_test
