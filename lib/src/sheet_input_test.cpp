/*
 * Feeds cue, TOC and chapter text to the sheet input and compares the failure line, the
 * diagnostics and the resulting disc with exact expected values. Tests that depend on names,
 * suffixes or file errors write real files and go through sheet_read; those about decoding, line
 * ends and diagnostics mostly pass text straight from memory. The fixture's read() joins the two
 * halves of a file test: it returns the failure as text and leaves the disc, format and
 * diagnostics behind for the checks that follow. The last test repeats whole reads in one process
 * and counts open descriptors before and after.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "sheet/sheet_input.hpp"
#include "temp_dir.hpp"
#include "test_support.hpp"

namespace sheet {
namespace {

namespace fs = std::filesystem;

// Holds the outcome of the latest read() only: a test that reads several sheets must check each
// one before it reads the next.
class SheetInput : public testing::Test {
 protected:
  std::string file(const std::string& name, const std::string& content) { return dir_.file(name, content); }

  /// Reads the sheet; gives its failure (empty when it was read) and keeps
  /// the diagnostics.
  std::string read(const SheetFile& sheet) {
    // sheet_read only adds to the sink, so without this a second read in the same test would still
    // show the first one's messages.
    sink_.items.clear();
    SheetRead read = sheet_read(sheet, sink_);
    *disc_ = std::move(read.disc);
    format_ = read.format;
    return test::failure_text(read.failure);
  }

  DiagnosticList sink_;
  SheetFormat format_ = FORMAT_UNKNOWN;

  test_support::TempDir dir_;
  // Never null, since read() moves each new disc into this object instead of replacing the
  // pointer.
  std::unique_ptr<Disc> disc_ = std::make_unique<Disc>();
};

// The parts come in a fixed order: text, name, system error, reason. An empty string or a zero
// error drops its part together with the ": " before it. Line feeds inside a name or reason come
// out as \012, so a failure stays on one line.
TEST(SheetFailureLine, TextNameThenReason) {
  const struct {
    SheetFailure failure;
    const char* line;
  } cases[] = {
      {{"not a FLAC file", "a.flac", 0}, "error: not a FLAC file: a.flac\n"},
      {{"unable to write to standard output", "", 0}, "error: unable to write to standard output\n"},
      {{"unable to write file", "a.flac", ENOSPC}, "error: unable to write file: a.flac: No space left on device\n"},
      {{"unable to write file", "a.flac", 0, "FLAC__METADATA_CHAIN_STATUS_WRITE_ERROR"},
       "error: unable to write file: a.flac: FLAC__METADATA_CHAIN_STATUS_WRITE_ERROR\n"},
      {{"unable to write file", "a\nb", 0, "why\n"}, "error: unable to write file: a\\012b: why\\012\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(sheet_failure_line(c.failure), c.line);
}

// No files are made here; only the name is looked at. Case is ignored and the last suffix decides,
// so "a.cue.bak" tells nothing, a dot in a directory does not count, and ".cue" alone is enough.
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
  for (const auto& c : cases) EXPECT_EQ(format_from_name(c.name), c.format) << c.name;
}

TEST_F(SheetInput, ReadsByGivenFormatOverSuffix) {
  // The content is valid only as TOC, so a clean read shows that the given format won over the
  // .cue suffix. The start 0:01:00 is one second, 75 frames, hence the point 75.
  const std::string path = file("a.cue", "TRACK AUDIO\nFILE \"x.wav\" 0:01:00\n");
  SheetFile sheet{path.c_str(), FORMAT_TOC, {}};
  EXPECT_EQ(read(sheet), "");
  EXPECT_EQ(sink_.text(), "");
  EXPECT_EQ(test::points(*disc_, 0), "1@x.wav:75");
  EXPECT_EQ(format_, FORMAT_TOC);
}

TEST_F(SheetInput, FatalFileProblems) {
  SheetFile missing{"/nonexistent/a.cue", FORMAT_UNKNOWN, {}};
  EXPECT_EQ(read(missing), "error: unable to open file for reading: /nonexistent/a.cue: No such file or directory\n");

  // Reads the real standard input of the test process, which must therefore end and hold nothing
  // that looks like a sheet. The name "-" settles no format, so the first bytes are tried and the
  // read ends as ambiguous.
  SheetFile dash{"-", FORMAT_UNKNOWN, {}};
  EXPECT_EQ(read(dash), "error: ambiguous file (give -t cue or -t toc): -\n");

  const std::string sheet = file("a.cue", "TITLE \"x\"\n");
  SheetFile unknown{sheet.c_str(), FORMAT_UNKNOWN, "no-such-code"};
  // The failure names the encoding and not the path, because read_lines gives up before it creates
  // a line reader.
  EXPECT_EQ(read(unknown), "error: unknown encoding: no-such-code\n");

  // A directory opens but cannot be read.
  fs::create_directory(dir_.path("d.cue"));
  const std::string path = dir_.path("d.cue");
  // The .cue suffix sends this down the streaming path, where the read error shows only after the
  // line loop, through text.failed().
  SheetFile directory{path.c_str(), FORMAT_UNKNOWN, {}};
  EXPECT_EQ(read(directory), "error: unable to read file: " + path + ": Is a directory\n");
}

// A name that tells no format (a downloaded sheet, a copy) is read as the
// sheet its first lines unmistakably are; else it is ambiguous.
TEST_F(SheetInput, ASheetWithoutItsSuffixIsToldByItsContent) {
  // Points are in frames, 75 to the second: 01:00:00 is 60 * 75 = 4500 and 00:00:10 is 10. In
  // "notes.txt" a FILE and a TRACK line without an INDEX are not enough to tell a cue sheet.
  const struct {
    const char* name;
    const char* content;
    SheetFormat format;
    const char* failure;
    const char* points;  ///< of the last track
  } cases[] = {
      {"album.cue.txt", "FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 01:00:00\n",
       FORMAT_CUE, "", "1@a.wav:4500"},
      {"album", "\xEF\xBB\xBFREM DATE 1999\r\nTITLE \"x\"\r\nFILE \"b.wav\" WAVE\r\nTRACK 01 AUDIO\r\nINDEX 01 00:00:00\r\n"
               "TRACK 02 AUDIO\r\nINDEX 01 00:00:10\r\n",
       FORMAT_CUE, "", "1@b.wav:10"},
      {"disc.toc.bak", "// cdrdao\nCD_DA\nTRACK AUDIO\nFILE \"a.wav\" 0 01:00:00\nTRACK AUDIO\nFILE \"a.wav\" 01:00:00\n",
       FORMAT_TOC, "", "1@a.wav:4500"},
      {"notes.txt", "FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\n", FORMAT_UNKNOWN,
       "error: ambiguous file (give -t cue or -t toc): ", nullptr},
      {"a.wav", "RIFF\x24\x01\x02\x03WAVEfmt ", FORMAT_UNKNOWN, "error: ambiguous file (give -t cue or -t toc): ", nullptr},
  };
  for (const auto& c : cases) {
    const std::string path = file(c.name, c.content);
    SheetFile sheet{path.c_str(), FORMAT_UNKNOWN, {}};
    const std::string failure = read(sheet);
    // The ambiguous failure ends with the path, known only at run time, so the table holds the
    // text up to it.
    EXPECT_EQ(failure, c.failure[0] == '\0' ? "" : c.failure + path + "\n") << c.name;
    EXPECT_EQ(format_, c.format) << c.name;
    // Rows without points are the ambiguous ones, which leave no disc to check.
    if (c.points == nullptr) continue;
    EXPECT_TRUE(sink_.items.empty()) << c.name << "\n" << sink_.text();
    ASSERT_EQ(disc_->track_count(), 2) << c.name;
    EXPECT_EQ(test::points(*disc_, disc_->track_count() - 1), c.points) << c.name;
  }
}

// A sheet told by its content is read whole, past the bytes it was told
// by, its lines numbered as in the file.
TEST_F(SheetInput, ASheetToldByItsContentIsReadPastItsHead) {
  std::string content = "FILE \"a.wav\" WAVE\n";
  const std::string rem = "REM COMMENT \"" + std::string(200, 'c') + "\"\n";
  // `lines` counts the lines written so far and starts at 1 for the FILE line. Each round adds
  // three (TRACK, INDEX, REM), and the two at the end make it the number of the faulty INDEX line.
  int tracks = 0, lines = 1;
  while (content.size() < 3 * FORMAT_HEAD_BYTES) {
    char track[64];
    std::snprintf(track, sizeof track, "TRACK %02d AUDIO\nINDEX 01 %02d:00:00\n", tracks % 100, tracks % 60);
    content += track;
    content += rem;
    ++tracks;
    lines += 3;
  }
  // The junk after the time is the only mistake in the sheet and sits on its last line, so its
  // diagnostic proves both that the tail was read and that the numbering ran on past the head.
  content += "TRACK 1 AUDIO\nINDEX 01 00:00:00 junk\n";
  ++tracks;
  lines += 2;
  // Beyond READ_TRACKS a track count error would join the one expected diagnostic.
  ASSERT_LE(tracks, READ_TRACKS);
  const std::string path = file("long.txt", content);
  SheetFile sheet{path.c_str(), FORMAT_UNKNOWN, {}};
  EXPECT_EQ(read(sheet), "");
  EXPECT_EQ(format_, FORMAT_CUE);
  EXPECT_EQ(disc_->track_count(), tracks);
  ASSERT_EQ(sink_.items.size(), 1u) << sink_.text();
  EXPECT_EQ(sink_.items[0].line, lines);
  EXPECT_EQ(sink_.items[0].kind, DiagnosticKind::SYNTAX);
}

// With no line read the line number stays 0, and that keeps the "no tracks" warning quiet. The
// suffix matters too: it settles the format before any content is needed.
TEST_F(SheetInput, EmptyFile) {
  const std::string path = file("e.toc", "");
  SheetFile sheet{path.c_str(), FORMAT_UNKNOWN, {}};
  EXPECT_EQ(read(sheet), "");
  EXPECT_EQ(sink_.text(), "");
  EXPECT_EQ(disc_->track_count(), 0);
  EXPECT_FALSE(disc_->cdtext);
}

TEST_F(SheetInput, LongLinesAreCutOnceAndEmptyLinesCount) {
  // 5000 bytes and a line feed: one line, cut after 4095 bytes, said once.
  const std::string path = file("long.cue", "\n" + std::string(4095, 'X') + std::string(905, 'Y') +
                                                "\n" + "x\n");
  SheetFile sheet{path.c_str(), FORMAT_UNKNOWN, {}};
  read(sheet);
  const std::string xs(4095, 'X');
  EXPECT_EQ(sink_.text(), "2: warning: line too long, cut: " + xs + "\n2: warning: unrecognized keyword: " + xs +
                              "\n3: warning: unrecognized keyword: x\nwarning: no tracks\n");
}

TEST_F(SheetInput, LongMultiByteTitleKeepsItsCharactersAndLaterLineNumbers) {
  std::string title;
  while (title.size() < 9000) title += "\xe6\xad\x8c\xe5\xa3\xb0";  // two three-byte characters
  const std::string path = file("long.cue", "FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\n TITLE \"" + title +
                                                "\"\n  INDEX 01 00:00:00\n  INDEX 02 1:2\n");
  SheetFile sheet{path.c_str(), FORMAT_UNKNOWN, {}};
  read(sheet);
  EXPECT_EQ(sink_.text(), "3: warning: line too long, cut: TITLE\n5: format error: INDEX\n");
  ASSERT_EQ(disc_->track_count(), 1);
  const std::string& kept = *cdtext_get("TITLE", &*disc_->tracks[0].cdtext);
  // The line is cut at 4095 bytes. Taking off the 8 of " TITLE \"" leaves 4087, which is 1362
  // characters of three bytes and one byte over, so 4086 are kept. The closing quote is lost with
  // the rest, yet the title is still taken.
  EXPECT_EQ(kept.size(), 4095u - 8 - 1);  // less " TITLE \"" and the byte of a character that did not fit
  EXPECT_EQ(kept, title.substr(0, kept.size()));
  // The malformed INDEX 02 is reported but not stored.
  EXPECT_EQ(disc_->tracks[0].indexes.size(), 1u);
}

TEST_F(SheetInput, NulEndsTheTextTheReaderSees) {
  static const char text[] = "TRACK 01 AUDIO\0garbage\nTITLE \"A\0B\"\nTRACK\0\n";
  // The explicit size keeps the NULs inside the text, where a plain C string would stop at the
  // first; the 1 taken off is the literal's own terminator.
  const std::string path = file("nul.cue", std::string(text, sizeof text - 1));
  SheetFile sheet{path.c_str(), FORMAT_UNKNOWN, {}};
  read(sheet);
  EXPECT_EQ(sink_.text(), "3: format error: TRACK\n");
  EXPECT_EQ(disc_->track_count(), 2);
  EXPECT_EQ(*cdtext_get("TITLE", &*disc_->tracks[0].cdtext), "A");
}

}  // namespace
}  // namespace sheet

namespace sheet {
namespace {

TEST(SheetText, ReplacedBytesAreSaidOnTheirLine) {
  // The first block is UTF-8, so the stray byte later is not taken for a
  // legacy code page.
  std::string text;
  // Ten bytes a line, so 40000 bytes of clean UTF-8 come before the first bad one.
  for (int i = 0; i < 4000; ++i) text += "TITLE \"x\"\n";
  text += "TRACK 01 AUDIO\nTITLE \"a\xff" "b\"\nTITLE \"c\xfe\"\n";
  const auto r = test::read_text(FORMAT_CUE, text);
  EXPECT_EQ(r.messages, "4002: warning: invalid text replaced: TITLE\n");
  EXPECT_EQ(*cdtext_get("TITLE", &*r.disc->tracks[0].cdtext), "c\xEF\xBF\xBD");
}

TEST(SheetText, LineEndsAndMarks) {
  // Each | becomes the line end under test. The last line has none, so the point of track 2 also
  // shows that an unended line is read.
  const std::string sheet = "FILE \"a.wav\" WAVE|TRACK 01 AUDIO|  TITLE  \"One\"|INDEX 01 00:00:00|TRACK 02 AUDIO|INDEX 01 01:00:00";
  for (const char* end : {"\n", "\r\n", "\r"}) {
    for (const char* mark : {"", "\xEF\xBB\xBF"}) {
      std::string text = mark;
      for (char c : sheet) text += c == '|' ? std::string(end) : std::string(1, c);
      const auto r = test::read_text(FORMAT_CUE, text);
      EXPECT_EQ(r.messages, "");
      ASSERT_EQ(r.disc->track_count(), 2);
      EXPECT_EQ(test::points(*r.disc, 1), "1@a.wav:4500");
      EXPECT_EQ(*cdtext_get("TITLE", &*r.disc->tracks[0].cdtext), "One");
    }
  }
}

}  // namespace
}  // namespace sheet

namespace sheet {
namespace {

TEST(SheetText, DiagnosticsCarryTheirLineSeverityAndKind) {
  DiagnosticList sink;
  Disc disc;
  std::string text = "MCN 123\nFILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:61:00\nINDEX 02 1:2\nTITLE \"";
  text += std::string(5000, 'x') + "\"\n";
  // Track t lands on line t + 5, as six lines come before track 2. The last one, READ_TRACKS + 1,
  // is one over the limit and falls on line READ_TRACKS + 6, the line expected below.
  for (int t = 2; t <= READ_TRACKS + 1; ++t) text += "TRACK " + std::to_string(t) + " AUDIO\n";
  disc = sheet_read_bytes(text, FORMAT_CUE, sink).disc;
  struct Want {
    int line;
    Severity severity;
    DiagnosticKind kind;
    const char* keyword;
  };
  const Want want[] = {
      {1, Severity::WARNING, DiagnosticKind::UNKNOWN_KEYWORD, "MCN"},
      {4, Severity::ERROR, DiagnosticKind::TIME_RANGE, "INDEX"},
      {5, Severity::ERROR, DiagnosticKind::SYNTAX, "INDEX"},
      {6, Severity::WARNING, DiagnosticKind::LINE_LENGTH, "TITLE"},
      {READ_TRACKS + 6, Severity::ERROR, DiagnosticKind::TRACK_COUNT, "TRACK"},
  };
  ASSERT_EQ(sink.items.size(), std::size(want)) << sink.text();
  for (std::size_t i = 0; i < sink.items.size(); ++i) {
    const StoredDiagnostic& d = sink.items[i];
    EXPECT_EQ(d.line, want[i].line) << i;
    EXPECT_EQ(d.severity, want[i].severity) << i;
    EXPECT_EQ(d.kind, want[i].kind) << i;
    EXPECT_EQ(d.keyword, want[i].keyword) << i;
  }
  // The one formatter prints them in the sheet's message forms.
  EXPECT_EQ(diagnostic_line(sink.items[0]), "1: warning: unrecognized keyword: MCN\n");
  EXPECT_EQ(diagnostic_line(sink.items[1]), "4: time out of range: INDEX\n");
  EXPECT_EQ(diagnostic_line(Diagnostic{0, Severity::ERROR, DiagnosticKind::SYNTAX, "format error", "CATALOG"}),
            "CATALOG: format error\n");
  EXPECT_EQ(diagnostic_line(Diagnostic{0, Severity::WARNING, DiagnosticKind::NO_TRACKS, "no tracks", ""}),
            "warning: no tracks\n");
}

}  // namespace
}  // namespace sheet

namespace sheet {
namespace {

/// The descriptors this process has open.
std::size_t open_descriptors() {
  // Listing the directory opens a descriptor that is counted as well, so only the difference
  // between two calls means anything. Needs /proc, as on Linux.
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

// A program that reads sheets through the library reads as many as it
// likes: the input closes what it opens, whatever the format or outcome.
TEST(SheetInputFiles, ThousandsOfSheetsInOneProcess) {
  test_support::TempDir dir;
  const std::string cue = dir.file("a.cue", "FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n");
  // The .txt name tells no format, so this goes through the first bytes and is then read whole,
  // unlike the cue file, which is streamed.
  const std::string chapters = dir.file("c.txt", ";FFMETADATA1\n[CHAPTER]\nTIMEBASE=1/75\nSTART=0\nEND=75\ntitle=x\n");
  const std::string garbage = dir.file("g.bin", "no sheet at all\n");
  const std::size_t before = open_descriptors();
  // The three files take turns, so each outcome comes up at least 1666 times, and a descriptor
  // left open on any of these paths would show clearly in the final count.
  for (int i = 0; i < 5000; ++i) {
    DiagnosticList sink;
    const std::string& path = i % 3 == 0 ? cue : i % 3 == 1 ? chapters : garbage;
    const SheetRead read = sheet_read(SheetFile{path.c_str(), FORMAT_UNKNOWN, {}}, sink);
    ASSERT_EQ(read.failure.has_value(), i % 3 == 2) << i;
    if (!read.failure) {
      ASSERT_EQ(read.disc.track_count(), 1) << i;
    }
  }
  EXPECT_EQ(open_descriptors(), before);
}

}  // namespace
}  // namespace sheet
