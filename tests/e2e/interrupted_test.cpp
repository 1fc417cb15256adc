// Writes stopped by a signal: SIGINT, SIGTERM or SIGHUP while a large file
// is being rewritten leaves the file as it was and no temporary beside it,
// and the run ends by the signal.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

#include "peers.hpp"
#include "run.hpp"

namespace {

namespace fs = std::filesystem;
using e2e::run;

std::set<std::string> entries(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

/// Five minutes of noise, made once: a FLAC file of some 50 MB and a
/// WavPack file, each with a sheet of two tracks naming it.
class Interrupted : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    audio_ = new e2e::TempDir;
    if (!e2e::have_program("sox") || !e2e::have_program("flac") || !e2e::have_program("wavpack")) return;
    const std::string wav = audio_->path("noise.wav");
    if (run({"/usr/bin/env", "sox", "-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth", "300", "whitenoise", "vol",
             "0.5"}).status != 0 ||
        run({"/usr/bin/env", "flac", "-0", "-s", "-f", "-o", audio_->path("big.flac"), wav}).status != 0 ||
        run({"/usr/bin/env", "wavpack", "-q", "-f", "-y", wav, "-o", audio_->path("big.wv")}).status != 0) {
      return;
    }
    fs::remove(wav);
    made_ = true;
  }
  static void TearDownTestSuite() {
    delete audio_;
    audio_ = nullptr;
  }
  void SetUp() override {
    if (!made_) GTEST_SKIP() << "sox, flac and wavpack make the audio";
  }

  /// The directory of a run: the audio file `name` and its sheet a.cue.
  void lay_out(const std::string& name) const {
    fs::copy_file(audio_->path(name), work_.path(name));
    work_.file("a.cue", "FILE \"" + name + "\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                        "  TRACK 02 AUDIO\n    INDEX 01 02:00:00\n");
  }

  static e2e::TempDir* audio_;
  static bool made_;
  e2e::TempDir work_, outputs_;
};

e2e::TempDir* Interrupted::audio_ = nullptr;
bool Interrupted::made_ = false;

// The signal comes once the temporary copy is there, while it is written.
TEST_F(Interrupted, APutIntoAFlacFileLeavesItAsItWas) {
  const std::string original = e2e::slurp(audio_->path("big.flac"));
  ASSERT_GT(original.size(), 50u * 1000 * 1000);
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
    lay_out("big.flac");
    e2e::DirectoryWatch watch(work_.path());
    e2e::Running running({SHEETFLIP, "-f", "a.cue", "-t", "flac", "-f", "big.flac"}, e2e::in_dir(work_.path()),
                         outputs_.path());
    ASSERT_TRUE(watch.wait_for(".big.flac.sheettools-")) << sig;
    running.signal(sig);
    const auto r = running.wait();
    EXPECT_EQ(r.status, 128 + sig) << sig << ": " << r.err;
    EXPECT_EQ(r.err, "") << sig;
    EXPECT_EQ(entries(work_.path()), (std::set<std::string>{"a.cue", "big.flac"})) << sig;
    EXPECT_TRUE(e2e::slurp(work_.path("big.flac")) == original) << sig << ": big.flac changed";
    EXPECT_EQ(run({"/usr/bin/env", "flac", "-t", "-s", work_.path("big.flac")}).status, 0) << sig;
    fs::remove(work_.path("big.flac"));
  }
}

// The tag helper's copy, stopped as Control-C stops the tool and the
// helper together; the helper may end a moment after the tool.
TEST_F(Interrupted, ATagThroughTheHelperLeavesTheFileAsItWas) {
  const std::string original = e2e::slurp(audio_->path("big.wv"));
  for (const int sig : {SIGINT, SIGTERM}) {
    lay_out("big.wv");
    e2e::DirectoryWatch watch(work_.path());
    e2e::Running running({SHEETFLIP, "-f", "a.cue", "-t", "tag", "-f", "big.wv"}, e2e::in_dir(work_.path()),
                         outputs_.path());
    ASSERT_TRUE(watch.wait_for(".big.wv.sheettools-")) << sig;
    running.signal_group(sig);
    const auto r = running.wait();
    EXPECT_EQ(r.status, 128 + sig) << sig << ": " << r.err;
    const std::set<std::string> left = {"a.cue", "big.wv"};
    for (int waited = 0; waited < 100 && entries(work_.path()) != left; ++waited) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(entries(work_.path()), left) << sig;
    EXPECT_TRUE(e2e::slurp(work_.path("big.wv")) == original) << sig << ": big.wv changed";
    EXPECT_EQ(run({"/usr/bin/env", "wvunpack", "-q", "-v", work_.path("big.wv")}).status, 0) << sig;
    fs::remove(work_.path("big.wv"));
  }
}

}  // namespace
