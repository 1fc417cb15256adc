// Sheets in other encodings than UTF-8, through the three programs: the
// names and CD-TEXT they give are UTF-8, -e names the encoding, -v says it.
#include <gtest/gtest.h>

#include "encoded.hpp"
#include <iconv.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "run.hpp"

namespace {

using e2e::run;

// "Песня" (song) in cp1251, and the album title with a Latin-1 é.
const std::string CP1251_SHEET = "TITLE \"\xcf\xe5\xf1\xed\xff \xe4\xeb\xff \xe2\xf1\xe5\xf5\"\r\n"
                                 "FILE \"a.wav\" WAVE\r\nTRACK 01 AUDIO\r\nTITLE \"\xcf\xe5\xf1\xed\xff\"\r\n"
                                 "INDEX 01 00:00:00\r\n";

TEST(Encodings, NamedOrDetectedAndSaidWithV) {
  e2e::TempDir dir;
  const std::string sheet = dir.file("ru.cue", CP1251_SHEET);
  dir.file("1.wav", "");
  e2e::Options in_dir;
  in_dir.cwd = dir.path();
  const auto named = run({TRACKMOVE, "-v", "-e", "cp1251", "-o", "test,template=%t%.%F", "-f", sheet, "1.wav"}, in_dir);
  EXPECT_EQ(named.status, 0) << named.err;
  EXPECT_EQ(named.out, "1.wav -> \xd0\x9f\xd0\xb5\xd1\x81\xd0\xbd\xd1\x8f.wav\n");
  EXPECT_EQ(named.err, sheet + ": encoding: cp1251\nfiles taken in natural order\n");

  // Found without help: the same text, and no word without -v.
  const auto found = run({SHEETFLIP, "--encoding", "CP1251", "-f", sheet, "-t", "cue", "-f", "-"});
  const auto detected = run({SHEETFLIP, "-f", sheet, "-t", "cue", "-f", "-"});
  EXPECT_EQ(detected.out, found.out);
  EXPECT_EQ(detected.err, "");
  EXPECT_NE(detected.out.find("TITLE \"\xd0\x9f\xd0\xb5\xd1\x81\xd0\xbd\xd1\x8f\""), std::string::npos);

  // A UTF-8 sheet adds no line under -v.
  const std::string utf8 = dir.file("u.cue", "TITLE \"Caf\xc3\xa9\"\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n");
  EXPECT_EQ(run({SPLITMARKS, "-v", "-f", utf8}).err, "");
}

using test_support::encoded;

// A sheet from Windows in Japanese whose file's name has a wave dash and a
// circled digit, which Shift-JIS proper has not or gives as another sign.
const std::string JAPANESE_FILE = "\xe4\xbf\xae\xe7\xbe\x85\xe5\xa0\xb4\xef\xbd\x9e\xe2\x91\xa0.wav";
const std::string JAPANESE_SHEET =
    "PERFORMER \"\xe6\x9d\xb1\xe4\xba\xac\xe4\xba\x8b\xe5\xa4\x89\"\r\nTITLE \"\xe5\xa4\xa7\xe4\xba\xba\"\r\n"
    "FILE \"" + JAPANESE_FILE + "\" WAVE\r\n"
    "  TRACK 01 AUDIO\r\n    TITLE \"\xe7\xa7\x98\xe5\xaf\x86\"\r\n    INDEX 01 00:00:00\r\n"
    "  TRACK 02 AUDIO\r\n    TITLE \"\xe5\x96\xa7\xe5\x98\xa9\xe4\xb8\x8a\xe7\xad\x89\"\r\n    INDEX 01 03:00:00\r\n"
    "  TRACK 03 AUDIO\r\n    TITLE \"\xe3\x83\x96\xe3\x83\xa9\xe3\x83\x83\xe3\x82\xaf\xe3\x82\xa2\xe3\x82\xa6\xe3\x83\x88\"\r\n"
    "    INDEX 01 06:00:00\r\n";

TEST(Encodings, WindowsJapaneseFindsItsFiles) {
  e2e::TempDir dir;
  const std::string sheet = dir.file("jp.cue", encoded(JAPANESE_SHEET, "CP932"));
  dir.file(JAPANESE_FILE, "");
  const auto check = run({SHEETFLIP, "-c", "-f", sheet});
  EXPECT_EQ(check.out.find("file-missing"), std::string::npos) << check.out;
  EXPECT_EQ(check.out.find("invalid text"), std::string::npos) << check.out;
  EXPECT_EQ(check.err.find("invalid text"), std::string::npos) << check.err;
  const auto flipped = run({SHEETFLIP, "-f", sheet, "-t", "cue", "-f", "-"});
  EXPECT_EQ(flipped.status, 0) << flipped.err;
  EXPECT_NE(flipped.out.find("FILE \"" + JAPANESE_FILE + "\" WAVE"), std::string::npos) << flipped.out;
  const auto marks = run({SPLITMARKS, "-v", "-f", sheet});
  EXPECT_EQ(marks.out, "3:00.00\n6:00.00\n");
  EXPECT_EQ(marks.err, sheet + ": encoding: CP932\n");
}

// A guess from a line or two is said once for each sheet, by every tool,
// with -v or without; a sheet that is UTF-8, marked, long enough or named
// by -e has nothing said.
TEST(Encodings, AGuessFromLittleTextIsSaid) {
  e2e::TempDir dir;
  const std::string tracks = "FILE \"a.wav\" WAVE\r\nTRACK 01 AUDIO\r\nINDEX 01 00:00:00\r\nTRACK 02 AUDIO\r\n"
                             "INDEX 01 03:00:00\r\n";
  const std::string kino = "\xd0\x9a\xd0\xb8\xd0\xbd\xd0\xbe";  // a performer's name in Cyrillic
  const std::string song = "\xd0\x9f\xd0\xb5\xd1\x81\xd0\xbd\xd1\x8f";  // "song"
  const std::string short_ru = dir.file("ru.cue", encoded("PERFORMER \"" + kino + "\"\r\n" + tracks, "CP1251"));
  const std::string agaetis = "\xc3\x81g\xc3\xa6tis byrjun";  // an Icelandic title
  const std::string short_is = dir.file("is.cue", encoded("TITLE \"" + agaetis + "\"\r\n" + tracks, "CP1252"));
  const std::string long_ru =
      dir.file("long.cue", encoded("PERFORMER \"" + kino + "\"\r\nTITLE \"" + song + " " + song + " " + song + "\"\r\n" +
                                       tracks, "CP1251"));
  const std::string utf8 = dir.file("u.cue", "PERFORMER \"" + kino + "\"\r\n" + tracks);
  const std::string marked = dir.file("m.cue", "\xef\xbb\xbfPERFORMER \"" + kino + "\"\r\n" + tracks);
  dir.file("1.wav", "");
  dir.file("2.wav", "");
  auto guessed = [](const std::string& sheet, const char* encoding) {
    return sheet + ": warning: encoding guessed as " + encoding + " from too little text (give -e to be sure)\n";
  };
  const struct {
    std::string sheet;
    std::vector<std::string> options;
    std::string said;   ///< what splitmarks and sheetflip say on stderr
    std::string moved;  ///< what trackmove's test run (which is verbose) says first
    std::string text;   ///< what the sheet's text reads as
  } cases[] = {
      {short_ru, {}, guessed(short_ru, "WINDOWS-1251"), guessed(short_ru, "WINDOWS-1251"), "PERFORMER \"" + kino + "\""},
      // The warning names the encoding: -v adds no line to it.
      {short_ru, {"-v"}, guessed(short_ru, "WINDOWS-1251"), guessed(short_ru, "WINDOWS-1251"),
       "PERFORMER \"" + kino + "\""},
      {short_is, {}, guessed(short_is, "WINDOWS-1252"), guessed(short_is, "WINDOWS-1252"), "TITLE \"" + agaetis + "\""},
      {short_ru, {"-e", "cp1251"}, "", short_ru + ": encoding: cp1251\n", "PERFORMER \"" + kino + "\""},
      {long_ru, {}, "", long_ru + ": encoding: WINDOWS-1251\n", "TITLE \"" + song + " " + song},
      {utf8, {}, "", "", "PERFORMER \"" + kino + "\""},
      {marked, {}, "", "", "PERFORMER \"" + kino + "\""},
  };
  for (const auto& c : cases) {
    const std::string what = c.sheet + (c.options.empty() ? "" : " " + c.options[0]);
    std::vector<std::string> marks = {SPLITMARKS, "-f", c.sheet};
    marks.insert(marks.begin() + 1, c.options.begin(), c.options.end());
    const auto m = run(marks);
    EXPECT_EQ(m.out, "3:00.00\n") << what;
    EXPECT_EQ(m.err, c.said) << what;

    std::vector<std::string> flip = {SHEETFLIP, "-f", c.sheet, "-t", "cue", "-f", "-"};
    flip.insert(flip.begin() + 1, c.options.begin(), c.options.end());
    const auto f = run(flip);
    EXPECT_EQ(f.status, 0) << what;
    EXPECT_NE(f.out.find(c.text), std::string::npos) << what << "\n" << f.out;
    EXPECT_EQ(f.err, c.said) << what;

    std::vector<std::string> move = {TRACKMOVE, "-o", "test,template=%n%.%F", "-f", c.sheet, "1.wav", "2.wav"};
    move.insert(move.begin() + 1, c.options.begin(), c.options.end());
    e2e::Options in_dir;
    in_dir.cwd = dir.path();
    const auto t = run(move, in_dir);
    EXPECT_EQ(t.status, 0) << what << ": " << t.err;
    EXPECT_EQ(t.err, c.moved + "files taken in natural order\n") << what;
  }
}

TEST(Encodings, UnknownNameIsAnError) {
  e2e::TempDir dir;
  const std::string sheet = dir.file("a.cue", "TRACK 01 AUDIO\n");
  for (const char* tool : {SPLITMARKS, SHEETFLIP, TRACKMOVE}) {
    std::vector<std::string> args = {tool, "-e", "no-such-code", "-f", sheet};
    if (std::string(tool) == SHEETFLIP) args.insert(args.end(), {"-t", "toc", "-f", "-"});
    if (std::string(tool) == TRACKMOVE) args.push_back("1.wav");
    const auto r = run(args);
    EXPECT_EQ(r.status, 1) << tool;
    EXPECT_EQ(r.out, "") << tool;
    EXPECT_EQ(r.err, "error: unknown encoding: no-such-code\n") << tool;
  }
}

TEST(Encodings, MarksAndUtf16) {
  e2e::TempDir dir;
  // UTF-16 little-endian with its mark, lone CR line ends.
  const std::string ascii = "FILE \"a.wav\" WAVE\rTRACK 01 AUDIO\rINDEX 01 00:00:00\rTRACK 02 AUDIO\rINDEX 01 03:00:00\r";
  std::string utf16 = "\xff\xfe";
  for (char c : ascii) utf16 += std::string{c, '\0'};
  const auto r = run({SPLITMARKS, "-v", "-f", dir.file("w.cue", utf16)});
  EXPECT_EQ(r.out, "3:00.00\n");
  EXPECT_EQ(r.err, dir.path() + "/w.cue: encoding: UTF-16LE\n");
  // A UTF-8 mark before the first keyword.
  const auto marked = run({SPLITMARKS, "-f", dir.file("m.cue", "\xef\xbb\xbf" + ascii)});
  EXPECT_EQ(marked.out, "3:00.00\n");
  EXPECT_EQ(marked.err, "");
}

}  // namespace

namespace {

// A sheet of 99 tracks whose titles and performers are long runs of
// Japanese text, padded with REM lines to about `size` bytes; `points` gets
// its split points and `titles` its track titles.
std::string japanese_sheet(std::size_t size, std::string& points, std::vector<std::string>& titles) {
  const std::string kana = "\xe6\xad\x8c\xe5\xa3\xb0\xe3\x81\xae\xe6\xb5\xb7";  // four three-byte characters
  std::string sheet = "TITLE \"" + kana + "\"\nFILE \"disc.wav\" WAVE\n";
  const std::size_t per_track = size / 99;
  for (int t = 1; t <= 99; ++t) {
    char head[64];
    std::snprintf(head, sizeof head, "  TRACK %02d AUDIO\n", t);
    std::string track = head;
    std::string title;
    while (title.size() < 600) title += kana;
    titles.push_back(title + std::to_string(t));
    track += "    TITLE \"" + titles.back() + "\"\n";
    track += "    PERFORMER \"" + kana + std::to_string(t) + "\"\n";
    std::string comment;
    while (comment.size() < 96) comment += kana;
    for (int rem = 0; rem < 90 && track.size() + 150 < per_track; ++rem) track += "    REM COMMENT \"" + comment + "\"\n";
    const int frames = (t - 1) * (4 * 75 * 60 + 1);
    char index[64];
    std::snprintf(index, sizeof index, "    INDEX 01 %02d:%02d:%02d\n", frames / 4500, frames / 75 % 60, frames % 75);
    track += index;
    if (t > 1) {
      std::snprintf(index, sizeof index, "%d:%02d.%02d\n", frames / 4500, frames / 75 % 60, frames % 75);
      points += index;
    }
    sheet += track;
  }
  return sheet;
}

TEST(Encodings, LongMultiByteSheetsAreReadWhole) {
  for (const std::size_t size : {std::size_t{225} << 10, std::size_t{1} << 20}) {
    e2e::TempDir dir;
    std::string points;
    std::vector<std::string> titles;
    const std::string text = japanese_sheet(size, points, titles);
    ASSERT_GT(text.size(), size * 9 / 10);
    ASSERT_LT(text.size(), size * 11 / 10);
    const std::string sheet = dir.file("album.cue", text);
    const auto marks = run({SPLITMARKS, "-f", sheet});
    EXPECT_EQ(marks.status, 0);
    EXPECT_EQ(marks.err.substr(0, 200), "");
    EXPECT_EQ(marks.out, points) << size;
    // Every title comes through a conversion whole.
    const std::string copy = dir.path("copy.cue");
    const auto converted = run({SHEETFLIP, "-f", sheet, "-f", copy});
    EXPECT_EQ(converted.status, 0);
    EXPECT_EQ(converted.err.substr(0, 200), "");
    const std::string written = e2e::slurp(copy);
    for (const std::string& title : titles) EXPECT_NE(written.find("TITLE \"" + title + "\"\n"), std::string::npos);
    // Rewritten in place, the copy keeps every byte.
    const auto rewrite = run({SHEETFLIP, "-f", copy, "-f", copy});
    EXPECT_EQ(rewrite.status, 0);
    EXPECT_TRUE(e2e::slurp(copy) == written) << size;
  }
}

// The tools take bytes and give bytes: the caller's locale (C, a UTF-8 one,
// one that was never generated, none at all) changes nothing they print,
// of a legacy code page, of UTF-8 text, or of a control character.
TEST(Encodings, TheLocaleChangesNothing) {
  e2e::TempDir dir;
  const std::string ru = dir.file("ru.cue", CP1251_SHEET);
  const std::string utf8 = dir.file("u.cue",
                                    "TITLE \"Bj\xc3\xb6rk\x1b[2J\"\nFILE \"a.wav\" WAVE\nTRACK 01 AUDIO\n"
                                    "TITLE \"\xe6\xad\x8c\"\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nTITLE \"\xc3\xa9t\xc3\xa9\"\n"
                                    "INDEX 01 01:00:00\n");
  dir.file("1.wav", "");
  dir.file("2.wav", "");
  const std::vector<std::vector<std::string>> jobs = {
      {SPLITMARKS, "-v", "-f", utf8},
      {SPLITMARKS, "-v", "-f", ru},
      {SHEETFLIP, "-f", ru, "-t", "toc", "-f", "-"},
      {SHEETFLIP, "-f", utf8, "-t", "cue", "-f", "-"},
      {SHEETFLIP, "-f", utf8, "--length", "120", "-t", "mkvxml", "-f", "-"},
      {SHEETFLIP, "-c", "-f", utf8},
      {TRACKMOVE, "-v", "-o", "test,template=%t%.%F,case=upper", "-f", utf8, "1.wav", "2.wav"},
  };
  using Locale = std::map<std::string, std::optional<std::string>>;
  const std::vector<Locale> locales = {
      {{"LC_ALL", "C"}},
      {{"LC_ALL", std::nullopt}, {"LANG", std::nullopt}},
      {{"LC_ALL", std::nullopt}, {"LANG", "en_US.UTF-8"}},  // never generated here
      {{"LC_ALL", "C.UTF-8"}},
  };
  for (const auto& job : jobs) {
    e2e::Result first;
    for (std::size_t i = 0; i < locales.size(); ++i) {
      e2e::Options options;
      options.cwd = dir.path();
      options.env = locales[i];
      const auto r = run(job, options);
      if (i == 0) {
        first = r;
        EXPECT_NE(r.out + r.err, "") << job[1] << " " << job.back();
        continue;
      }
      EXPECT_EQ(r.status, first.status) << job[1] << " " << job.back() << " locale " << i;
      EXPECT_EQ(r.out, first.out) << job[1] << " " << job.back() << " locale " << i;
      EXPECT_EQ(r.err, first.err) << job[1] << " " << job.back() << " locale " << i;
    }
  }
}

}  // namespace
