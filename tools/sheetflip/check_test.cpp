/*
 * Runs small CUE and TOC sheets through the reader and then through the rules, and compares the
 * printed findings with the expected text. Most tests go through one fixture, whose helper reads a
 * sheet, takes the reader's diagnostics as findings, adds those of the disc rules and prints them
 * as lines, so wording, severity, line number and order are all pinned at once. The tests without
 * the fixture build diagnostics by hand or take them straight from the reader, to pin how a kind
 * maps to a rule and how a finding is escaped as a line and as JSON. Times are MM:SS:FF with 75
 * frames to the second, and line numbers count from 1, with 0 for a finding about the whole sheet.
 */
#include "check.hpp"

#include <gtest/gtest.h>


#include "sheet/sheet_input.hpp"
#include "temp_dir.hpp"
#include "wave.hpp"

namespace sheetflip {
namespace {

// GoogleTest makes a new fixture object for each TEST_F, so a file one test writes through dir_ is
// not carried to the next by the object. The tests further down reach this class although the
// unnamed namespace is closed and reopened, because within one source file it is the same
// namespace.
class Check : public testing::Test {
 protected:
  // Six minutes of CD audio: 4500 frames to the minute (60 * 75) and 2352 bytes to the frame,
  // 63,504,000 bytes in all. The expected 06:00:00 file ends and the freedb ID further down rest
  // on this length, so changing it breaks those tests.
  void SetUp() override { test_support::write_wave(dir_.path("a.wav"), 6 * 4500 * 2352); }

  /// The findings of a sheet, as lines without the name, for `purpose`.
  std::string findings(const std::string& text, Purpose purpose = Purpose::BURN,
                       sheet::SheetFormat format = sheet::FORMAT_CUE) const {
    // The sink has to be filled before its items are used: reading the sheet both builds the disc
    // and collects the diagnostics that check_diagnostics turns into findings below.
    sheet::DiagnosticList sink;
    const sheet::Disc disc = sheet::sheet_read_bytes(text, format, sink).disc;
    CheckOptions options;
    options.purpose = purpose;
    options.directory = dir_.path();
    // The flag follows the format the text was read as, so a TOC sheet is not held to the rules
    // that belong to CUE sheets alone.
    options.cue = format == sheet::FORMAT_CUE;
    auto all = check_diagnostics(sink.items);
    const auto rules = check_disc(disc, options);
    // The reader's findings come first and the disc's after them, with no sort by line. An
    // expected text that mixes both must list them in that order.
    all.insert(all.end(), rules.begin(), rules.end());
    std::string lines;
    for (const auto& f : all) lines += finding_line("s", f);
    // Each finding_line ends in a newline, so the lines join without a separator and a sheet with
    // no findings gives the empty string.
    return lines;
  }

  // Also serves as the directory that relative names in the sheets are looked up in, so a name
  // such as gone.wav counts as missing because no test writes it here.
  test_support::TempDir dir_;
};

// Sits inside the limits of the rules: the title's accented letter exists in ISO-8859-1, the first
// index is at 00:00:00, track 2 has its INDEX 00 two seconds before its INDEX 01, and both tracks
// run well over 4 seconds within the 6 minutes of a.wav.
const std::string GOOD = "CATALOG 0652637280326\nFILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nISRC GBAFL0700213\nTITLE \"Caf\xc3\xa9\"\n"
                         "INDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 00 02:58:00\nINDEX 01 03:00:00\n";

TEST_F(Check, AGoodSheetHasNoFindings) { EXPECT_EQ(findings(GOOD), ""); }

// The whole output is compared, so a sheet must break the rule it shows and no other, or list
// every finding it causes, as b.flac does by being both missing and encoded. The limits are met
// closely: 00:03:74 is 3 * 75 + 74 = 299 frames, one short of the 300 in 4 seconds, and the long
// title has 161 bytes against 160.
TEST_F(Check, EachRuleOnASheetThatShowsIt) {
  const struct {
    // The text as it would stand in the file; the line numbers in the expected finding count its
    // newlines, so adding a line to a sheet shifts them.
    std::string sheet;
    const char* finding;
  } cases[] = {
      {"REM nothing\n", "s:0: error: track-count: the sheet has no tracks\n"},
      {"FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nINDEX 02 00:00:00\n",
       "s:4: error: index-order: track 1: index 2 at 00:00:00 does not come after 00:00:00\n"},
      {"FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nINDEX 02 01:00:00\nTRACK 02 AUDIO\nINDEX 01 00:30:00\n",
       "s:6: error: index-order: track 2 begins at 00:30:00, not after track 1 (01:00:00)\n"},
      {"FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 00 00:00:00\n", "s:2: error: index-01: track 1 has no INDEX 01\n"},
      {"FILE \"a.wav\" WAVE\nTRACK 02 AUDIO\nINDEX 01 00:00:00\n",
       "s:2: warning: track-number: track 1 is numbered 2 in the sheet\n"},
      {"FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:32\n",
       "s:3: error: first-index: the first index of a.wav is at 00:00:32, not 00:00:00\n"},
      {"FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nINDEX 02 00:61:00\n",
       "s:4: error: time-range: time out of range: INDEX\n"},
      {"FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 00:03:74\n",
       "s:2: warning: track-length: track 1 is shorter than 4 seconds\n"},
      {"FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nISRC GB-AFL-07-00213\nINDEX 01 00:00:00\n",
       "s:3: error: isrc: track 1: ISRC \"GB-AFL-07-00213\" is not of the form CCOOOYYSSSSS\n"},
      {"CATALOG 123\nFILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n",
       "s:1: error: catalog: CATALOG \"123\" is not 13 digits\n"},
      {"FILE \"gone.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n",
       "s:1: error: file-missing: no file gone.wav beside the sheet\n"},
      {"FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 07:00:00\n",
       "s:5: error: file-length: track 2: index 1 at 07:00:00 is past the end of a.wav (06:00:00)\n"},
      {"FILE \"a.wav\" FLAC\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n",
       "s:1: warning: file-type: the file type FLAC is none of WAVE, MP3, AIFF, BINARY, MOTOROLA\n"},
      // Encoded audio must be decoded before a disc writer takes it.
      {"FILE \"b.flac\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n",
       "s:1: error: file-missing: no file b.flac beside the sheet\n"
       "s:1: error: file-type: the file b.flac is FLAC audio, which must be decoded before burning\n"},
      {"FILE \"a.wav\" WAVE\nTRACK 01 MODE1/2352\nINDEX 01 00:00:00\n",
       "s:3: error: data-layout: track 1 is a data track in the audio file a.wav\n"},
      {"FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nTITLE \"\xe6\x97\xa5\"\nINDEX 01 00:00:00\n",
       "s:3: warning: cdtext: TITLE holds text that CD-TEXT (ISO-8859-1) cannot hold\n"},
      {"FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nTITLE \"" + std::string(161, 't') + "\"\nINDEX 01 00:00:00\n",
       "s:3: warning: cdtext: TITLE is longer than 160 bytes\n"},
      {"MCN 0652637280326\nFILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n",
       "s:1: warning: unknown-keyword: unrecognized keyword: MCN\n"},
      {"FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nFLAGS XYZ\nINDEX 01 00:00:00\n", "s:3: error: syntax: format error: FLAGS\n"},
      // Words after what a line holds are said, and the line is read.
      {"FILE \"a.wav\" WAVE\nTRACK 01 AUDIO junk\nINDEX 01 00:00:00\n",
       "s:2: warning: syntax: extra words ignored: TRACK\n"},
      {"FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nTITLE \"12\" Single Mix\"\nINDEX 01 00:00:00 x\n",
       "s:4: warning: syntax: extra words ignored: INDEX\n"},
  };
  // The sheet is added to the failure message because the cases have no names of their own.
  for (const auto& c : cases) EXPECT_EQ(findings(c.sheet), c.finding) << c.sheet;
}

// Grouping is by field and wording together: equal findings on several tracks become one that
// lists the first three tracks and counts the rest, while the disc's own title stays apart from
// the track titles.
TEST_F(Check, OneCdTextFindingOfManyTracksIsSaidOnce) {
  // Tracks of 5 s in the 6 minutes of a.wav.
  auto sheet_of = [](int tracks, auto title, auto performer) {
    std::string text = "TITLE \"\xe6\x97\xa5\"\nFILE \"a.wav\" WAVE\n";
    for (int i = 1; i <= tracks; ++i) {
      // Track i starts at (i - 1) * 5 seconds, so the last of 70 starts at 05:45:00 and still has
      // 15 seconds of a.wav. Five seconds also keeps each track clear of the 4 second minimum,
      // which would add findings of its own.
      text += "TRACK " + std::to_string(i) + " AUDIO\nTITLE \"" + title(i) + "\"\nPERFORMER \"" + performer(i) +
              "\"\nINDEX 01 " + sheet::time_text(sheet::frames{(i - 1) * 5 * 75}) + "\n";
    }
    return text;
  };
  // The first is a character outside ISO-8859-1, the second has an accented letter inside it
  // although it takes two bytes in UTF-8, and the third is one byte over the limit of 160.
  const std::string far = "\xe6\x97\xa5", near = "Caf\xc3\xa9", long_title(161, 't');
  const struct {
    std::string sheet;
    const char* findings;
  } cases[] = {
      // The disc's own is its own finding; each field's is one for all
      // its tracks, at the first one's line.
      {sheet_of(
           70, [&](int) { return far; }, [&](int) { return far; }),
       "s:1: warning: cdtext: TITLE holds text that CD-TEXT (ISO-8859-1) cannot hold\n"
       "s:4: warning: cdtext: track 1, 2, 3 and 67 more: TITLE holds text that CD-TEXT (ISO-8859-1) cannot hold\n"
       "s:5: warning: cdtext: track 1, 2, 3 and 67 more: PERFORMER holds text that CD-TEXT (ISO-8859-1) cannot "
       "hold\n"},
      // Distinct findings stay apart; one of one track is said as before.
      {sheet_of(
           5, [&](int i) { return i == 2 ? long_title : i == 4 ? far : near; },
           [&](int i) { return i % 2 == 0 ? far : near; }),
       "s:1: warning: cdtext: TITLE holds text that CD-TEXT (ISO-8859-1) cannot hold\n"
       "s:8: warning: cdtext: TITLE is longer than 160 bytes\n"
       "s:9: warning: cdtext: track 2 and 4: PERFORMER holds text that CD-TEXT (ISO-8859-1) cannot hold\n"
       "s:16: warning: cdtext: TITLE holds text that CD-TEXT (ISO-8859-1) cannot hold\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(findings(c.sheet), c.findings);
}

TEST_F(Check, ATocFileAndWhatPlayersTake) {
  // In a TOC file the two times are a start and a length: the second piece starts at 01:00:00 and
  // takes 06:00:00, so it would end at 07:00:00 in a file of 06:00:00. The finding is at the line
  // of the piece, not of the track.
  EXPECT_EQ(findings("CD_DA\nTRACK AUDIO\nFILE \"a.wav\" 0 01:00:00\nTRACK AUDIO\nFILE \"a.wav\" 01:00:00 06:00:00\n",
                     Purpose::BURN, sheet::FORMAT_TOC),
            "s:5: error: file-length: track 2 runs past the end of a.wav (06:00:00)\n");
  // Each piece of a track in its file: two of four minutes fit a file of six.
  EXPECT_EQ(findings("CD_DA\nTRACK AUDIO\nFILE \"a.wav\" 0 04:00:00\nFILE \"a.wav\" 0 04:00:00\n", Purpose::BURN,
                     sheet::FORMAT_TOC),
            "");
  // The reverse of the data track in an audio file tested above: here the track is audio and the
  // file is named by DATAFILE. The minute asked for fits in a.wav, so no length finding joins it.
  EXPECT_EQ(findings("CD_ROM\nTRACK AUDIO\nDATAFILE \"a.wav\" 01:00:00\n", Purpose::BURN, sheet::FORMAT_TOC),
            "s:3: error: data-layout: track 1 is an audio track in the data file a.wav\n");
  // Samples in a data track are the reader's finding, at their line, for
  // a player too.
  for (const Purpose purpose : {Purpose::BURN, Purpose::PLAY}) {
    // The comparison is exact for both purposes, so the disc rules must not report the same
    // SILENCE line a second time.
    EXPECT_EQ(findings("CD_ROM\nTRACK MODE1\nDATAFILE \"a.wav\" 00:10:00\nSILENCE 00:02:00\n", purpose,
                       sheet::FORMAT_TOC),
              "s:4: error: track-mode: not allowed in a data track: SILENCE\n");
  }
  // A player takes a first track that starts late, short tracks and any
  // CD-TEXT.
  const std::string for_player = "FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nTITLE \"\xe6\x97\xa5\"\nINDEX 01 00:00:32\n"
                                 "TRACK 02 AUDIO\nINDEX 01 00:01:00\n";
  // The title cannot be held in ISO-8859-1, the first index is 32 frames in, and track 1 lasts
  // only 75 - 32 = 43 frames, yet a player gets no finding at all.
  EXPECT_EQ(findings(for_player, Purpose::PLAY), "");
  // Only asks that something is reported; the exact words of these burn findings are pinned in the
  // table of rules above.
  EXPECT_NE(findings(for_player, Purpose::BURN), "");
}

// Purpose changes the severity of a malformed code but not of a placeholder, which has the right
// twelve characters and is a warning either way.
TEST_F(Check, PlaceholderIsrcsAndCodesAPlayerDoesNotNeed) {
  // What drives report for "no ISRC": a warning, for a disc or a player.
  const std::string zero = "FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nISRC 000000000000\nINDEX 01 00:00:00\n";
  for (const Purpose purpose : {Purpose::BURN, Purpose::PLAY}) {
    EXPECT_EQ(findings(zero, purpose), "s:3: warning: isrc: track 1: ISRC \"000000000000\" is a placeholder\n");
  }
  // A malformed ISRC or catalog is an error on a disc, a warning for a player.
  const std::string bad = "CATALOG 123\nFILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nISRC GB-AFL-07-00213\nINDEX 01 00:00:00\n";
  EXPECT_EQ(findings(bad, Purpose::PLAY),
            "s:4: warning: isrc: track 1: ISRC \"GB-AFL-07-00213\" is not of the form CCOOOYYSSSSS\n"
            "s:1: warning: catalog: CATALOG \"123\" is not 13 digits\n");
}

// Both forms have to neutralize control characters, but each in its own notation: octal or hex
// escapes in the plain line, and JSON's own escapes in the other.
TEST(CheckOutput, LinesAndJson) {
  using sheet::DiagnosticKind;
  using sheet::Severity;
  // The inner braces fill the StoredDiagnostic base in the order line, severity, kind, text,
  // keyword; the rule comes after them. With an empty keyword the message is the text alone, with
  // no colon after it.
  const Finding f{{7, Severity::WARNING, DiagnosticKind::DISC, "the \"x\"\tfile", ""}, "file-type"};
  // What came from the sheet is shown, never obeyed by a terminal.
  EXPECT_EQ(finding_line("a b.cue", f), "a b.cue:7: warning: file-type: the \"x\"\\011file\n");
  // Holds a terminal title sequence ended by BEL, then U+009B, a control character that UTF-8
  // writes as the two bytes C2 9B. It must come out as the one escape \x9b, so the printer has to
  // look at characters and not just at bytes below 0x20.
  const Finding hostile{{1, Severity::ERROR, DiagnosticKind::DISC, "ISRC \"\x1b]0;PWNED\x07\xc2\x9b\"", ""}, "isrc"};
  // The sheet's name is escaped like the message, since a file name can hold ESC too; here it
  // would otherwise clear the screen.
  EXPECT_EQ(finding_line("\x1b[2J.cue", hostile), "\\033[2J.cue:1: error: isrc: ISRC \"\\033]0;PWNED\\007\\x9b\"\n");
  EXPECT_EQ(finding_json("a\\b.cue", f),
            "{\"file\":\"a\\\\b.cue\",\"line\":7,\"severity\":\"warning\",\"rule\":\"file-type\","
            "\"message\":\"the \\\"x\\\"\\u0009file\"}\n");
}

}  // namespace
}  // namespace sheetflip

namespace sheetflip {
namespace {

TEST(CheckDiagnostics, AFindingIsTheReadersDiagnosticUnderARule) {
  using sheet::DiagnosticKind;
  using sheet::Severity;
  // Real reader output is used here, so the test also pins which kind and severity the reader
  // gives to an unknown keyword, a PREGAP that is not a time, and 61 seconds.
  sheet::DiagnosticList sink;
  sheet::sheet_read_bytes("MCN 123\nFILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nPREGAP x\nINDEX 01 00:61:00\n",
                          sheet::FORMAT_CUE, sink);
  const struct {
    int line;
    Severity severity;
    DiagnosticKind kind;
    const char* rule;
  } want[] = {
      {1, Severity::WARNING, DiagnosticKind::UNKNOWN_KEYWORD, "unknown-keyword"},
      {4, Severity::ERROR, DiagnosticKind::SYNTAX, "syntax"},
      {5, Severity::ERROR, DiagnosticKind::TIME_RANGE, "time-range"},
  };
  // An ASSERT and not an EXPECT, because the loop below indexes the expected array and the
  // diagnostics by the position of a finding; a different count would read past an end. The sink's
  // text shows what was said instead.
  ASSERT_EQ(sink.items.size(), std::size(want)) << sink.text();
  const auto findings = check_diagnostics(sink.items);
  ASSERT_EQ(findings.size(), std::size(want));
  for (std::size_t i = 0; i < findings.size(); ++i) {
    // The finding is the reader's diagnostic, of the one severity type.
    const sheet::StoredDiagnostic& d = sink.items[i];
    // Binds to the base part of the finding without copying it, so its fields can be compared one
    // by one with the diagnostic it was made from.
    const sheet::StoredDiagnostic& f = findings[i];
    EXPECT_EQ(f.line, want[i].line) << i;
    EXPECT_EQ(f.severity, want[i].severity) << i;
    EXPECT_EQ(f.kind, want[i].kind) << i;
    EXPECT_EQ(findings[i].rule, want[i].rule) << i;
    EXPECT_EQ(f.line, d.line) << i;
    EXPECT_EQ(f.severity, d.severity) << i;
    EXPECT_EQ(f.kind, d.kind) << i;
    EXPECT_EQ(f.text, d.text) << i;
    EXPECT_EQ(f.keyword, d.keyword) << i;
  }
  // The worst first, for the readers and the check alike: -W raises a
  // warning to an error.
  EXPECT_LT(Severity::ERROR, Severity::WARNING);
}

// The first entry has words that say nothing of time and still lands under time-range. Track-count
// is raised from warning to error, and a kind without a rule of its own, such as LINE_LENGTH,
// falls under syntax.
TEST(CheckDiagnostics, TheRuleComesFromTheKindNotTheWords) {
  using sheet::DiagnosticKind;
  using sheet::Severity;
  // Six go in and five come out: NO_TRACKS yields no finding here, as check_disc reports a sheet
  // without tracks itself and the user would otherwise read it twice.
  const std::vector<sheet::StoredDiagnostic> said = {
      {3, Severity::ERROR, DiagnosticKind::TIME_RANGE, "any words at all", "INDEX"},
      {4, Severity::WARNING, DiagnosticKind::UNKNOWN_KEYWORD, "unrecognized keyword", "MCN"},
      {5, Severity::WARNING, DiagnosticKind::TRACK_COUNT, "too many tracks", "TRACK"},
      {6, Severity::WARNING, DiagnosticKind::LINE_LENGTH, "line too long, cut", "TITLE"},
      {7, Severity::ERROR, DiagnosticKind::TRACK_MODE, "not allowed in a data track", "FILE"},
      {0, Severity::WARNING, DiagnosticKind::NO_TRACKS, "no tracks", ""},
  };
  std::string lines;
  for (const auto& f : check_diagnostics(said)) lines += finding_line("s", f);
  EXPECT_EQ(lines,
            "s:3: error: time-range: any words at all: INDEX\n"
            "s:4: warning: unknown-keyword: unrecognized keyword: MCN\n"
            "s:5: error: track-count: too many tracks: TRACK\n"
            "s:6: warning: syntax: line too long, cut: TITLE\n"
            "s:7: error: track-mode: not allowed in a data track: FILE\n");
}

}  // namespace
}  // namespace sheetflip

namespace sheetflip {
namespace {

// The ID is made of three parts: 02 is the digit sum of the track's start in seconds, counted with
// the 2 second lead-in, 0168 is the length of 360 seconds in hex, and 01 is the number of tracks.
TEST_F(Check, DiscIdOfAnotherDisc) {
  // a.wav is 6:00: one track at 0 is freedb ID 02016801.
  const std::string sheet = "FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n";
  EXPECT_EQ(findings("REM DISCID 02016801\n" + sheet), "");
  // Differs from the true ID only in its last byte, which claims 0A = 10 tracks where the sheet
  // has one. The finding is a warning at the line of the REM.
  EXPECT_EQ(findings("REM DISCID 0201680A\n" + sheet, Purpose::PLAY),
            "s:1: warning: discid: REM DISCID 0201680A is not the freedb ID of the sheet and its audio (02016801): the "
            "sheet does not describe this audio, or the audio was cut\n");
  // Without audio to measure, nothing is said.
  EXPECT_EQ(findings("REM DISCID 0201680A\nFILE \"b.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n", Purpose::PLAY),
            "s:2: error: file-missing: no file b.wav beside the sheet\n");
}

}  // namespace
}  // namespace sheetflip

namespace sheetflip {
namespace {

TEST(CheckOutput, AReaderDiagnosticPrintsInBothFormsAsBefore) {
  using sheet::DiagnosticKind;
  using sheet::Severity;
  // Each diagnostic: the reader's line on stderr, then -c's line and JSON.
  const struct {
    sheet::StoredDiagnostic said;
    const char* reader;
    const char* check;
    const char* json;
  } cases[] = {
      {{4, Severity::ERROR, DiagnosticKind::TIME_RANGE, "time out of range", "INDEX"},
       "4: time out of range: INDEX\n",
       "s.cue:4: error: time-range: time out of range: INDEX\n",
       "{\"file\":\"s.cue\",\"line\":4,\"severity\":\"error\",\"rule\":\"time-range\",\"message\":\"time out of range: "
       "INDEX\"}\n"},
      {{1, Severity::WARNING, DiagnosticKind::UNKNOWN_KEYWORD, "unrecognized keyword", "MCN"},
       "1: warning: unrecognized keyword: MCN\n",
       "s.cue:1: warning: unknown-keyword: unrecognized keyword: MCN\n",
       "{\"file\":\"s.cue\",\"line\":1,\"severity\":\"warning\",\"rule\":\"unknown-keyword\",\"message\":"
       "\"unrecognized keyword: MCN\"}\n"},
      {{0, Severity::ERROR, DiagnosticKind::SYNTAX, "format error", "CATALOG"},
       "CATALOG: format error\n",
       "s.cue:0: error: syntax: format error: CATALOG\n",
       "{\"file\":\"s.cue\",\"line\":0,\"severity\":\"error\",\"rule\":\"syntax\",\"message\":\"format error: CATALOG\"}\n"},
      // A line the reader does not show is -c's all the same.
      {{2, Severity::ERROR, DiagnosticKind::SYNTAX, "format error", "CATALOG", false},
       "CATALOG: format error\n",
       "s.cue:2: error: syntax: format error: CATALOG\n",
       "{\"file\":\"s.cue\",\"line\":2,\"severity\":\"error\",\"rule\":\"syntax\",\"message\":\"format error: CATALOG\"}\n"},
      {{0, Severity::WARNING, DiagnosticKind::SYNTAX, "a point of the block is not a whole frame", ""},
       "warning: a point of the block is not a whole frame\n",
       "s.cue:0: warning: syntax: a point of the block is not a whole frame\n",
       "{\"file\":\"s.cue\",\"line\":0,\"severity\":\"warning\",\"rule\":\"syntax\",\"message\":\"a point of the block "
       "is not a whole frame\"}\n"},
      {{7, Severity::WARNING, DiagnosticKind::ENCODING, "invalid text replaced", "TI\x1bTLE\"\xff"},
       "7: warning: invalid text replaced: TI\\033TLE\"\\xff\n",
       "s.cue:7: warning: syntax: invalid text replaced: TI\\033TLE\"\\xff\n",
       "{\"file\":\"s.cue\",\"line\":7,\"severity\":\"warning\",\"rule\":\"syntax\",\"message\":\"invalid text "
       "replaced: TI\\u001bTLE\\\"\\\\xff\"}\n"},
      {{9, Severity::WARNING, DiagnosticKind::TRACK_COUNT, "too many tracks", "TRACK"},
       "9: warning: too many tracks: TRACK\n",
       "s.cue:9: error: track-count: too many tracks: TRACK\n",
       "{\"file\":\"s.cue\",\"line\":9,\"severity\":\"error\",\"rule\":\"track-count\",\"message\":\"too many tracks: "
       "TRACK\"}\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sheet::diagnostic_line(c.said), c.reader);
    // The braces make a list of one diagnostic, so each case is converted on its own and nothing
    // before it can affect the result.
    const auto findings = check_diagnostics({c.said});
    // Stops before findings[0] is read if the diagnostic was dropped, which does happen to
    // NO_TRACKS.
    ASSERT_EQ(findings.size(), 1u) << c.reader;
    EXPECT_EQ(finding_line("s.cue", findings[0]), c.check);
    EXPECT_EQ(finding_json("s.cue", findings[0]), c.json);
  }
}

}  // namespace
}  // namespace sheetflip

namespace sheetflip {
namespace {

// Lines placed before the value shift the expected number, which shows that the finding points at
// the value's own line and not at the top of the sheet or the first track.
TEST_F(Check, AValueLineIsTheFindingsLine) {
  // A sheet that passes the rules by itself, so the line put before it is the sole cause of a
  // finding. A catalog refused for extra words gives one syntax error and no second finding from
  // the catalog rule.
  const std::string tracks = "FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n";
  const struct {
    std::string sheet;
    Purpose purpose;
    const char* finding;
  } cases[] = {
      // The reader says it by the keyword alone; the check gives its line.
      {"CATALOG 1234567890123 456\n" + tracks, Purpose::BURN, "s:1: error: syntax: format error: CATALOG\n"},
      {"REM GENRE Pop\nCATALOG 0652637280326 x y\n" + tracks, Purpose::BURN,
       "s:2: error: syntax: format error: CATALOG\n"},
      {"REM COMMENT x\nREM DISCID 0201680A\n" + tracks, Purpose::PLAY,
       "s:2: warning: discid: REM DISCID 0201680A is not the freedb ID of the sheet and its audio (02016801): the "
       "sheet does not describe this audio, or the audio was cut\n"},
      // About the whole sheet, without a line, as before.
      {"REM GENRE Pop\n", Purpose::BURN, "s:0: error: track-count: the sheet has no tracks\n"},
  };
  // The purpose varies by case but the format stays CUE, the helper's default.
  for (const auto& c : cases) EXPECT_EQ(findings(c.sheet, c.purpose), c.finding) << c.sheet;
}

}  // namespace
}  // namespace sheetflip

namespace sheetflip {
namespace {

// capacity: a disc past the 80 minutes that most blank discs hold is a
// warning, past 99:59:74 (which no disc's time addresses) an error; the
// disc is its files end to end (as measured, else up to their last point)
// with the silence in no file, PREGAP and POSTGAP.
TEST_F(Check, TheDiscsLengthAgainstWhatADiscHolds) {
  // 85 minutes passes the 80 minute limit and 80 minutes meets it exactly. The products are
  // computed as int: at 10,584,000 bytes a minute, 85 minutes is 899,640,000, and a length over
  // 202 minutes would overflow 32 bits.
  test_support::write_wave(dir_.path("long.wav"), 85 * 4500 * 2352);
  test_support::write_wave(dir_.path("full.wav"), 80 * 4500 * 2352);
  const auto one = [](const std::string& file, const char* second, const std::string& extra = "") {
    return "FILE \"" + file + "\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\n" + extra + "INDEX 01 " +
           second + "\n";
  };
  // The track named is the one in which the limit is passed: with 85 minutes of audio, a split at
  // 40:00:00 puts the 80 minute mark in track 2, and a split at 81:00:00 puts it in track 1.
  const char* const blank = "past the 80 minutes that most blank discs hold";
  // 99:59:74 itself is still a warning and 100:00:00, one frame more, the error. Past this limit
  // the error replaces the warning and names the track that passes it: for files of 85 and 80
  // minutes that is track 2, although track 1 already passes 80 minutes.
  const char* const most = "past 99:59:74, the most a disc's time addresses";
  const struct {
    std::string sheet;
    std::string finding;
    // The default lets the CUE cases leave the format out; only the TOC cases name it.
    sheet::SheetFormat format = sheet::FORMAT_CUE;
  } cases[] = {
      {one("a.wav", "03:00:00"), ""},
      {one("full.wav", "40:00:00"), ""},  // 80:00:00 exactly
      {one("long.wav", "40:00:00"), std::string("s:4: warning: capacity: the disc runs 85:00:00, ") + blank + ", in track 2\n"},
      {one("long.wav", "81:00:00"), std::string("s:2: warning: capacity: the disc runs 85:00:00, ") + blank + ", in track 1\n"},
      // Silence in no file counts: a full disc with two seconds more.
      {one("full.wav", "40:00:00", "PREGAP 00:02:00\n"),
       std::string("s:4: warning: capacity: the disc runs 80:02:00, ") + blank + ", in track 2\n"},
      {one("full.wav", "40:00:00") + "POSTGAP 00:00:01\n",
       std::string("s:4: warning: capacity: the disc runs 80:00:01, ") + blank + ", in track 2\n"},
      // Files of no known length run at least to their last point.
      {one("gone.wav", "85:00:00"),
       "s:1: error: file-missing: no file gone.wav beside the sheet\n"
       "s:2: warning: capacity: the disc runs at least 85:00:00, " + std::string(blank) + ", in track 1\n"},
      {one("gone.wav", "99:59:74"),
       "s:1: error: file-missing: no file gone.wav beside the sheet\n"
       "s:2: warning: capacity: the disc runs at least 99:59:74, " + std::string(blank) + ", in track 1\n"},
      {one("gone.wav", "100:00:00"),
       "s:1: error: file-missing: no file gone.wav beside the sheet\n"
       "s:2: error: capacity: the disc runs at least 100:00:00, " + std::string(most) + ", in track 1\n"},
      {one("gone.wav", "1000:00:00"),
       "s:1: error: file-missing: no file gone.wav beside the sheet\n"
       "s:2: error: capacity: the disc runs at least 1000:00:00, " + std::string(most) + ", in track 1\n"},
      {one("long.wav", "10:00:00", "PREGAP 15:00:00\n"),
       std::string("s:4: error: capacity: the disc runs 100:00:00, ") + most + ", in track 2\n"},
      // Files lie end to end: 44 and 40 minutes at least.
      {"FILE \"g1.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 44:00:00\n"
       "FILE \"g2.wav\" WAVE\nTRACK 03 AUDIO\nINDEX 01 00:00:00\nTRACK 04 AUDIO\nINDEX 01 40:00:00\n",
       "s:1: error: file-missing: no file g1.wav beside the sheet\ns:6: error: file-missing: no file g2.wav beside the sheet\n"
       "s:7: warning: capacity: the disc runs at least 84:00:00, " + std::string(blank) + ", in track 3\n"},
      // A TOC file's tracks are their pieces, silence among them.
      {"CD_DA\nTRACK AUDIO\nFILE \"long.wav\" 0 40:00:00\nTRACK AUDIO\nFILE \"long.wav\" 40:00:00 40:00:00\n", "",
       sheet::FORMAT_TOC},
      {"CD_DA\nTRACK AUDIO\nFILE \"long.wav\" 0 40:00:00\nTRACK AUDIO\nSILENCE 00:00:01\nFILE \"long.wav\" 40:00:00 40:00:00\n",
       std::string("s:4: warning: capacity: the disc runs 80:00:01, ") + blank + ", in track 2\n", sheet::FORMAT_TOC},
      {"CD_DA\nTRACK AUDIO\nFILE \"long.wav\" 0\n",
       std::string("s:2: warning: capacity: the disc runs 85:00:00, ") + blank + ", in track 1\n", sheet::FORMAT_TOC},
      {"CD_DA\nTRACK AUDIO\nFILE \"long.wav\" 0\nTRACK AUDIO\nFILE \"full.wav\" 0\n",
       std::string("s:4: error: capacity: the disc runs 165:00:00, ") + most + ", in track 2\n", sheet::FORMAT_TOC},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(findings(c.sheet, Purpose::BURN, c.format), c.finding) << c.sheet;
    // A player takes any length.
    const std::string play = findings(c.sheet, Purpose::PLAY, c.format);
    // Searches for the rule's name instead of expecting no output, because a player is still told
    // of other things, such as a missing file.
    EXPECT_EQ(play.find("capacity"), std::string::npos) << c.sheet << play;
  }
}

// Audio that a disc writer would read as noise, whatever the sheet's type
// word: a file-type error for a disc, nothing for a player.
TEST_F(Check, EncodedAudioOfEveryKindMustBeDecodedBeforeBurning) {
  const struct {
    // The same extension in lower and upper case shows that its case does not matter, while the
    // format is printed in a fixed spelling such as M4B or Opus.
    const char* file;
    const char* format;
  } cases[] = {
      {"book.m4b", "M4B"}, {"book.M4B", "M4B"}, {"song.m4a", "M4A"}, {"song.aac", "AAC"},
      {"song.opus", "Opus"}, {"song.wma", "WMA"}, {"song.mp3", "MP3"}, {"song.ogg", "Ogg"},
  };
  for (const auto& c : cases) {
    // WAVE and BINARY are both accepted type words, so the error cannot come from the word; it
    // must come from the file.
    for (const char* type : {"WAVE", "BINARY"}) {
      const std::string sheet = "FILE \"" + std::string(c.file) + "\" " + type + "\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n";
      dir_.file(c.file, "");
      const std::string burn = findings(sheet, Purpose::BURN);
      const std::string error =
          "s:1: error: file-type: the file " + std::string(c.file) + " is " + c.format + " audio, which must be decoded before burning\n";
      // Looks for the error within the output instead of comparing it whole, so other findings
      // about the same file do not fail the test.
      EXPECT_NE(burn.find(error), std::string::npos) << sheet << burn;
      // Rules out only an error under file-type; a warning under that rule would still pass for a
      // player.
      EXPECT_EQ(findings(sheet, Purpose::PLAY).find("error: file-type"), std::string::npos) << sheet;
    }
  }
}

}  // namespace
}  // namespace sheetflip
