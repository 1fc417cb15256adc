#include <gtest/gtest.h>

#include <filesystem>

#include "sheet/sheet.hpp"
#include "temp_dir.hpp"
#include "test_support.hpp"

namespace sheet {
namespace {

namespace fs = std::filesystem;

class SheetInput : public testing::Test {
 protected:
  std::string file(const std::string& name, const std::string& content) { return dir_.file(name, content); }

  /// Reads the sheet; gives the exit status (-1 when it returned) and stderr.
  int read(SheetFile& sheet, std::string& messages) {
    return test::exit_status([&] { sheet_read(*disc_, sheet); }, messages);
  }

  test_support::TempDir dir_;
  std::unique_ptr<Disc> disc_ = std::make_unique<Disc>();
};

TEST_F(SheetInput, FormatFromSuffix) {
  const struct {
    const char* name;
    SheetFormat format;
  } cases[] = {
      {"a.cue", FORMAT_CUE},   {"a.CUE", FORMAT_CUE},     {"a.Cue", FORMAT_CUE},
      {"a.TOC", FORMAT_TOC},   {"dir.d/a.cue", FORMAT_CUE}, {"a", FORMAT_UNKNOWN},
      {"a.wav", FORMAT_UNKNOWN}, {"a.cue.bak", FORMAT_UNKNOWN}, {"dir.d/a", FORMAT_UNKNOWN},
      {"-", FORMAT_UNKNOWN},   {".cue", FORMAT_CUE},       {"a.cu", FORMAT_UNKNOWN},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(sheet_format_from_name(c.name), c.format) << c.name;
    const std::string expected =
        c.format == FORMAT_UNKNOWN ? std::string("error: ambiguous file: ") + c.name + "\n" : "";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), expected);
  }
}

TEST_F(SheetInput, ReadsByGivenFormatOverSuffix) {
  const std::string path = file("a.cue", "TRACK AUDIO\nFILE \"x.wav\" 0:01:00\n");
  SheetFile sheet{nullptr, path.c_str(), FORMAT_TOC};
  std::string messages;
  EXPECT_EQ(read(sheet, messages), -1);
  EXPECT_EQ(messages, "");
  EXPECT_EQ(disc_->tracks[0].index[0], 75);
  EXPECT_EQ(sheet.format, FORMAT_TOC);
}

TEST_F(SheetInput, FatalFileProblems) {
  std::string messages;
  SheetFile missing{nullptr, "/nonexistent/a.cue", FORMAT_UNKNOWN};
  EXPECT_EQ(read(missing, messages), 1);
  EXPECT_EQ(messages, "error: unable to open file for reading: /nonexistent/a.cue\n");

  SheetFile dash{nullptr, "-", FORMAT_UNKNOWN};
  EXPECT_EQ(read(dash, messages), 1);
  EXPECT_EQ(messages, "error: ambiguous file: -\n");

  // A directory opens but cannot be read.
  fs::create_directory(dir_.path("d.cue"));
  const std::string path = dir_.path("d.cue");
  SheetFile directory{nullptr, path.c_str(), FORMAT_UNKNOWN};
  EXPECT_EQ(read(directory, messages), 1);
  EXPECT_EQ(messages, "error: unable to read file: " + path + "\n");
}

TEST_F(SheetInput, EmptyFile) {
  const std::string path = file("e.toc", "");
  SheetFile sheet{nullptr, path.c_str(), FORMAT_UNKNOWN};
  std::string messages;
  EXPECT_EQ(read(sheet, messages), -1);
  EXPECT_EQ(messages, "");
  EXPECT_EQ(disc_->track_count, 0);
  EXPECT_FALSE(disc_->cdtext);
}

TEST_F(SheetInput, LongLinesComeInPiecesAndEmptyLinesCount) {
  // 5000 bytes and a line feed: two pieces, 4095 bytes and the other 905.
  const std::string path = file("long.cue", "\n" + std::string(4095, 'X') + std::string(905, 'Y') +
                                                "\n" + "x\n");
  SheetFile sheet{nullptr, path.c_str(), FORMAT_UNKNOWN};
  std::string messages;
  read(sheet, messages);
  EXPECT_EQ(messages, "2: warning: unrecognized keyword: " + std::string(4095, 'X') +
                          "\n3: warning: unrecognized keyword: " + std::string(905, 'Y') +
                          "\n4: warning: unrecognized keyword: x\n");
}

TEST_F(SheetInput, NulEndsTheTextTheReaderSees) {
  static const char text[] = "TRACK 01 AUDIO\0garbage\nTITLE \"A\0B\"\nTRACK\0\n";
  const std::string path = file("nul.cue", std::string(text, sizeof text - 1));
  SheetFile sheet{nullptr, path.c_str(), FORMAT_UNKNOWN};
  std::string messages;
  read(sheet, messages);
  EXPECT_EQ(messages, "3: format error: TRACK\n");
  EXPECT_EQ(disc_->track_count, 2);
  EXPECT_EQ(*cdtext_get("TITLE", &*disc_->tracks[0].cdtext), "A");
}

}  // namespace
}  // namespace sheet
