// Hostile input: whatever a sheet, an option file or a template holds, no
// tool crashes, hangs, grows with the input or loses a file. The inputs are
// made here, not kept as files.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>

#include "peers.hpp"
#include "run.hpp"

namespace {

namespace fs = std::filesystem;
using e2e::run;

std::string repeat(const std::string& text, std::size_t times) {
  std::string out;
  out.reserve(text.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += text;
  return out;
}

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

std::string garbage(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string text(size, '\0');
  for (char& c : text) c = static_cast<char>(random() & 0xff);
  return text;
}

struct Sheet {
  const char* what;
  std::string text;
};

const std::vector<Sheet>& hostile_sheets() {
  static const std::vector<Sheet> sheets = [] {
    std::string high;
    for (int c = 128; c < 256; ++c) high += static_cast<char>(c);
    return std::vector<Sheet>{
        {"binary garbage", garbage(1 << 20, 1)},
        {"NUL bytes inside lines",
         repeat(std::string("TRACK 01 AUDIO\0TRACK\nINDEX 01 00:0\0" "1:00\nTITLE \"a\0b\"\n", 48), 1000)},
        {"a 10 MB line", "TITLE \"" + std::string(10 << 20, 'x') + "\"\n"},
        {"a million lines", repeat("REM x\nTITLE \"t\"\n// c\n\n", 250000)},
        {"1,000 TRACK lines", repeat("TRACK 01 AUDIO\nTRACK AUDIO\n", 500)},
        {"1,000 INDEX lines in one track", "TRACK 01 AUDIO\n" + repeat("INDEX 01 00:00:01\n", 1000)},
        {"lone CR line ends", repeat("FILE \"a.wav\" WAVE\rTRACK 01 AUDIO\rINDEX 01 01:00:00\r", 1000)},
        {"bytes 128 to 255 everywhere",
         repeat(high + "\nTRACK 01 AUDIO " + high + "\nTITLE \"" + high + "\"\nFILE \"" + high + "\" " + high +
                    "\nINDEX " + high + " " + high + "\n",
                100)},
        {"minutes with 20 digits",
         "TRACK 01 AUDIO\nINDEX 01 99999999999999999999:00:00\nTRACK AUDIO\nFILE \"a\" "
         "99999999999999999999:00:00 00000000000000000001:00:00\nSTART 99999999999999999999:59:74\n"},
    };
  }();
  return sheets;
}

/// Every tool on every hostile sheet, in both formats: a normal end.
TEST(Abuse, NoToolCrashesOnHostileSheets) {
  for (const auto& sheet : hostile_sheets()) {
    for (const char* format : {"cue", "toc"}) {
      const std::vector<std::vector<std::string>> commands = {
          {SPLITMARKS, "-t", format, "-f", "-"},
          {SHEETFLIP, "-t", format, "-f", "-", "-t", "cue", "-f", "-"},
          {SHEETFLIP, "-t", format, "-f", "-", "-t", "toc", "-f", "-"},
          {TRACKMOVE, "-o", "test,strict,case=upper", "-t", format, "-f", "-", "a.wav", "b.wav"},
      };
      for (const auto& command : commands) {
        e2e::Options options = e2e::input(sheet.text);
        options.env["HOME"] = "/nonexistent";
        const auto r = run(command, options);
        // A sheet with no track is refused by sheetflip, as is a CUE sheet
        // of TOC tracks that lie in no file, and trackmove's preview
        // refuses what the run would (the files are not there, or not as
        // many as the tracks); nothing crashes.
        const bool refused = r.status == 1 && (r.err.find("error: no tracks: -\n") != std::string::npos ||
                                               r.err.find(e2e::needs_a_file("-")) != std::string::npos);
        const bool batch_refused = r.status == 1 && (r.err.find("error: unable to rename \"a.wav\"") != std::string::npos ||
                                                     r.err.find("error: no ") != std::string::npos);
        EXPECT_TRUE(r.status == 0 || (command[0] == SHEETFLIP && refused) || (command[0] == TRACKMOVE && batch_refused))
            << sheet.what << " as " << format << ": " << command[0] << " gave " << r.status << "\n"
            << r.err.substr(0, 500);
      }
    }
  }
}

TEST(Abuse, CapacitiesHoldAndSayWhatIsDropped) {
  // Past a disc's 99, up to what a reader keeps (999 of each).
  const auto tracks = run({SPLITMARKS, "-t", "cue", "-f", "-"}, e2e::input(repeat("TRACK 01 AUDIO\n", 1100)));
  EXPECT_EQ(count(tracks.err, ": too many tracks: TRACK\n"), 101u);
  EXPECT_EQ(tracks.err.rfind("1000: too many tracks: TRACK\n", 0), 0u);

  const auto indexes = run({SPLITMARKS, "-t", "toc", "-f", "-"},
                           e2e::input("TRACK AUDIO\nFILE \"a\" 0:00:01\n" + repeat("INDEX 0:00:01\n", 1099)));
  EXPECT_EQ(count(indexes.err, ": too many index points: INDEX\n"), 101u);
  EXPECT_EQ(indexes.out, "0:00.01\n");

  const auto minutes = run({SPLITMARKS, "-t", "cue", "-f", "-"},
                           e2e::input("TRACK 01 AUDIO\nINDEX 01 99999999999999999999:00:00\n"));
  EXPECT_EQ(minutes.out, "");  // too large for a time: said, and left out
  EXPECT_EQ(minutes.err, "2: time out of range: INDEX\n");
}

// AddressSanitizer keeps freed memory in quarantine and maps shadow memory
// as it goes, so a sanitized program's peak size measures the sanitizer,
// not the program, and varies from run to run: there the measure is left
// to the plain builds.
#if defined(__SANITIZE_ADDRESS__)
#define SHEETTOOLS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SHEETTOOLS_ASAN 1
#endif
#endif

TEST(Abuse, MemoryDoesNotGrowWithTheInput) {
#ifdef SHEETTOOLS_ASAN
  GTEST_SKIP() << "peak sizes under AddressSanitizer measure its quarantine and shadow memory";
#endif
  const std::vector<std::vector<std::string>> commands = {
      {SPLITMARKS, "-t", "toc", "-f", "-"},
      {SHEETFLIP, "-t", "cue", "-f", "-", "-t", "toc", "-f", "-"},
      {TRACKMOVE, "-o", "test", "-t", "cue", "-f", "-", "a.wav"},
  };
  for (const auto& command : commands) {
    // The small sheet is not UTF-8, so that the converter's fixed cost is
    // in the measure to compare with.
    e2e::Options options = e2e::input("TRACK 01 AUDIO\nTITLE \"t\xe9\"\n");
    options.env["HOME"] = "/nonexistent";
    const long small = e2e::peak_rss_kb(command, options);
    ASSERT_GT(small, 0);
    for (const auto& sheet : hostile_sheets()) {
      options.input = sheet.text;
      // A little room for the allocator's own bookkeeping, none for the input.
      EXPECT_LT(e2e::peak_rss_kb(command, options), small + 2048) << sheet.what << ": " << command[0];
    }
  }
}

// A sheet put into a FLAC file streams the audio from the old file to the
// new one: 64 MiB of it take no more memory than none, whether the
// metadata is rewritten in a copy (it fits the padding) or the whole file
// is written anew.
TEST(Abuse, PuttingASheetIntoALargeFlacFileTakesNoMoreMemory) {
#ifdef SHEETTOOLS_ASAN
  GTEST_SKIP() << "peak sizes under AddressSanitizer measure its quarantine and shadow memory";
#endif
  if (!e2e::have_program("metaflac")) {
    GTEST_SKIP() << "metaflac is not installed (Debian's flac)";
  }
  e2e::TempDir dir;
  const std::string sheet = dir.file("s.cue", "FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n");
  for (const bool padded : {false, true}) {
    // Metadata alone, then as much again with 64 MiB after it, which no
    // one decodes.
    long peak[2] = {0, 0};
    for (const std::size_t audio : {std::size_t{0}, std::size_t{64} << 20}) {
      const std::string flac = dir.path("a.flac");
      e2e::make_flac(flac, 4500);
      if (padded) {
        ASSERT_EQ(run({"/usr/bin/env", "metaflac", "--add-padding=65536", flac}).status, 0);
      }
      fs::resize_file(flac, fs::file_size(flac) + audio);
      const std::uintmax_t size = fs::file_size(flac);
      peak[audio != 0] = e2e::peak_rss_kb({SHEETFLIP, "-f", sheet, "-t", "flac", "-f", flac});
      EXPECT_GE(fs::file_size(flac), size) << "the audio is kept";
    }
    ASSERT_GT(peak[0], 0);
    EXPECT_LT(peak[1], peak[0] + 2048) << (padded ? "rewritten in a copy" : "written anew");
  }
}

class TrackmoveAbuse : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(dir_.path() + "/home");
    options_.cwd = dir_.path();
    options_.env["HOME"] = dir_.path() + "/home";
    dir_.file("album.cue", "TITLE \"Album\"\nTRACK 01 AUDIO\nTITLE \"One\"\nTRACK 02 AUDIO\nTITLE \"Two\"\n");
    dir_.file("a.wav", "a");
    dir_.file("b.wav", "b");
  }
  e2e::Result trackmove(std::vector<std::string> args) const {
    args.insert(args.begin(), TRACKMOVE);
    return run(args, options_);
  }
  std::set<std::string> entries() const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_.path())) {
      if (e.is_regular_file()) names.insert(e.path().filename().string() + "=" + e2e::slurp(e.path().string()));
    }
    return names;
  }
  e2e::TempDir dir_;
  e2e::Options options_;
};

TEST_F(TrackmoveAbuse, OverlongNewNameIsReportedNothingLost) {
  const std::string name(5000, 'n');
  const auto r = trackmove({"-o", "template=" + name + "%n", "-f", "album.cue", "a.wav", "b.wav"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "error: unable to rename \"a.wav\" to \"" + name + "01\": no file system takes longer than 255 bytes\n"
                   "error: unable to rename \"b.wav\" to \"" + name + "02\": no file system takes longer than 255 bytes\n");
  EXPECT_TRUE(entries().count("a.wav=a"));
}

TEST_F(TrackmoveAbuse, HugeOptionFileAndTemplate) {
  // A 1 MB option file: settings, garbage and overlong lines.
  dir_.file("home/.trackmoverc", repeat("underscore\n" + garbage(200, 2) + "\n" + std::string(600, 'z') + "\n", 1300));
  const std::string templ = std::string(100 * 1024, 't') + "%t";
  const auto r = trackmove({"-o", "test", "-o", "template=" + templ, "-f", "album.cue", "a.wav", "b.wav"});
  // The preview refuses what the run would: names no file system takes.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(count(r.err, "no file system takes longer than 255 bytes\n"), 2u);
  EXPECT_GT(count(r.err, ": unknown suboption: "), 1300u);
  EXPECT_EQ((std::set<std::string>{"a.wav=a", "b.wav=b", "album.cue=" + e2e::slurp(dir_.path() + "/album.cue")}),
            entries());
}

TEST_F(TrackmoveAbuse, ClashesNeverOverwrite) {
  // Both tracks give one name; then a new name that is a later old name.
  const auto same = trackmove({"-o", "template=%T", "-f", "album.cue", "a.wav", "b.wav"});
  EXPECT_EQ(same.status, 1);
  EXPECT_EQ(same.err, "error: unable to rename \"b.wav\" to \"Album\": track 1 gets that name too\n");
  dir_.file("c.wav", "c");
  const auto onto_later = trackmove({"-o", "template=b%.%F", "-f", "album.cue", "c.wav", "b.wav"});
  EXPECT_EQ(onto_later.status, 1);
  EXPECT_EQ(onto_later.err, "error: unable to rename \"c.wav\" to \"b.wav\": File exists\n");
  // Nothing moved, nothing lost.
  EXPECT_EQ(entries().size(), 4u);
  EXPECT_TRUE(entries().count("a.wav=a"));
  EXPECT_TRUE(entries().count("b.wav=b"));
  EXPECT_TRUE(entries().count("c.wav=c"));
}

}  // namespace
