#include "text_source.hpp"

#include <gtest/gtest.h>

#include "encoded.hpp"

#include <cstdio>
#include <string>
#include <vector>

namespace sheet {
namespace {

struct Read {
  std::string text;
  std::string encoding;
  std::optional<std::uint64_t> replaced;
  bool usable = true;
  bool sure = true;
};

/// The source's whole text through rooms of `room` bytes.
Read drain(TextSource& source, std::size_t room) {
  Read r;
  r.usable = source.usable();
  std::string buffer(room, '\0');
  while (const std::size_t got = source.read(buffer.data(), buffer.size())) r.text.append(buffer.data(), got);
  r.encoding = source.encoding();
  r.replaced = source.first_replacement();
  r.sure = source.encoding_sure();
  return r;
}

/// Reads the bytes from memory alone, and again as a first part in memory
/// and the rest from a stream (as a sheet whose head was looked at first):
/// both ways give the same.
Read read_all(const std::string& bytes, const char* encoding = "", std::size_t room = 1 << 16) {
  TextSource whole(bytes, nullptr, encoding);
  const Read r = drain(whole, room);
  const std::size_t split = bytes.size() / 3;
  const std::string rest = bytes.substr(split);
  std::FILE* in = fmemopen(const_cast<char*>(rest.empty() ? " " : rest.data()), rest.empty() ? 1 : rest.size(), "rb");
  if (rest.empty()) std::fgetc(in);
  TextSource parts(std::string_view(bytes).substr(0, split), in, encoding);
  const Read again = drain(parts, room);
  std::fclose(in);
  EXPECT_EQ(again.text, r.text);
  EXPECT_EQ(again.encoding, r.encoding);
  EXPECT_EQ(again.replaced, r.replaced);
  EXPECT_EQ(again.sure, r.sure);
  return r;
}

TEST(TextSource, MarksAndEncodings) {
  const struct {
    std::string bytes;
    const char* named;
    const char* text;
    const char* encoding;
  } cases[] = {
      {"TITLE \"x\"\n", "", "TITLE \"x\"\n", "UTF-8"},
      {"\xEF\xBB\xBFTITLE", "", "TITLE", "UTF-8"},
      {"\xEF\xBB\xBFTITLE", "utf-8", "TITLE", "UTF-8"},
      {std::string("\xFF\xFET\0I\0", 6), "", "TI", "UTF-16LE"},
      {std::string("\xFE\xFF\0T\0I", 6), "", "TI", "UTF-16BE"},
      {std::string("\xFF\xFE\0\0T\0\0\0", 8), "", "T", "UTF-32LE"},
      {std::string("\0\0\xFE\xFF\0\0\0T", 8), "", "T", "UTF-32BE"},
      // Without a mark, by where the zero bytes are.
      {std::string("T\0I\0T\0L\0E\0", 10), "", "TITLE", "UTF-16LE"},
      {std::string("\0\0\0T\0\0\0I\0\0\0T", 12), "", "TIT", "UTF-32BE"},
      // Named: the name wins over detection.
      {"Caf\xe9", "latin1", "Caf\xc3\xa9", "latin1"},
      {"\xcf\xe5\xf1\xed\xff", "cp1251", "\xd0\x9f\xd0\xb5\xd1\x81\xd0\xbd\xd1\x8f", "cp1251"},
      {"", "", "", "UTF-8"},
  };
  for (const auto& c : cases) {
    const Read r = read_all(c.bytes, c.named);
    EXPECT_EQ(r.text, c.text) << c.encoding;
    EXPECT_EQ(r.encoding, c.encoding);
    EXPECT_FALSE(r.replaced) << c.encoding;
    EXPECT_TRUE(r.sure) << c.encoding;  // named, marked or UTF: nothing guessed
  }
  EXPECT_FALSE(read_all("x", "no-such-code").usable);
}

TEST(TextSource, LegacyTextIsDetected) {
  const Read r = read_all("TITLE \"Leben ist t\xf6" "dlich\"\nTITLE \"Aufl\xf6sen\"\nPERFORMER \"M\xfcller\"\n");
  EXPECT_NE(r.encoding, "UTF-8");
  EXPECT_EQ(r.text, "TITLE \"Leben ist t\xc3\xb6" "dlich\"\nTITLE \"Aufl\xc3\xb6sen\"\nPERFORMER \"M\xc3\xbcller\"\n");
}

using test_support::encoded;

/// A whole sheet as a ripper writes it: the album's lines, then a track for
/// each title, every one with its performer.
std::string full_sheet(const std::string& performer, const std::string& album, const std::vector<std::string>& titles) {
  std::string sheet = "REM GENRE Rock\r\nREM DATE 1999\r\nREM COMMENT \"ExactAudioCopy v1.0b3\"\r\nPERFORMER \"" +
                      performer + "\"\r\nTITLE \"" + album + "\"\r\nFILE \"" + performer + " - " + album +
                      ".wav\" WAVE\r\n";
  for (std::size_t i = 0; i < titles.size(); ++i) {
    char track[96];
    std::snprintf(track, sizeof track, "  TRACK %02zu AUDIO\r\n", i + 1);
    char index[64];
    std::snprintf(index, sizeof index, "    INDEX 01 %02zu:%02zu:00\r\n", i * 4, i * 7 % 60);
    sheet += track + ("    TITLE \"" + titles[i] + "\"\r\n    PERFORMER \"" + performer + "\"\r\n") + index;
  }
  return sheet;
}

/// Whole sheets of each code page sheets come in, as Windows writes them,
/// and a line of each alone.
struct CodePageSheet {
  const char* written;  ///< the code page the sheet is written in
  std::string text;     ///< its text in UTF-8
  const char* read;     ///< the encoding it is found to be in
  std::string line;     ///< a line of such text, too short to be sure by
};

std::vector<CodePageSheet> full_sheets() {
  return {
      // A curly apostrophe, then letters of Latin-1: Windows' page.
      {"CP1252",
       full_sheet("Sigur R\xc3\xb3s", "\xc3\x81g\xc3\xa6tis byrjun",
                  {"Intro", "Svefn-g-englar", "Star\xc3\xa1lfur", "Flugufrelsarinn", "N\xc3\xbd batter\xc3\xad",
                   "Hjarta\xc3\xb0 hamast", "Vi\xc3\xb0rar vel til loft\xc3\xa1r\xc3\xa1sa", "Olsen Olsen",
                   "Wond\xe2\x80\x99ring Aloud", "Avalon"}),
       "WINDOWS-1252", "TITLE \"\xc3\x81g\xc3\xa6tis byrjun\"\r\n"},
      // Plain Latin-1 is read by its superset.
      {"ISO-8859-1",
       full_sheet("Einst\xc3\xbcrzende Neubauten", "Haus der L\xc3\xbcge",
                  {"Prolog", "Feurio!", "Ein Stuhl in der H\xc3\xb6lle", "Haus der L\xc3\xbcge", "Epilog", "Fiat Lux",
                   "Maifestspiele", "Hirnlego", "Schwindel", "Der Ku\xc3\x9f"}),
       "WINDOWS-1252", "    TITLE \"Aufl\xc3\xb6sen\"\r\n"},
      {"GBK",
       full_sheet("\xe7\x8e\x8b\xe8\x8f\xb2", "\xe5\x94\xb1\xe6\xb8\xb8",
                  {"\xe6\xb8\xb8\xe6\x88\x8f", "\xe6\x89\x93\xe6\x89\xb0", "\xe6\x9a\x97\xe6\xb6\x8c",
                   "\xe7\xba\xa6\xe5\xae\x9a", "\xe7\x99\xbe\xe5\xb9\xb4\xe5\xad\xa4\xe5\xaf\x82",
                   "\xe5\x85\x89\xe4\xb9\x8b\xe7\xbf\xbc", "\xe6\x83\x85\xe8\xaf\xab",
                   "\xe6\x80\x80\xe5\xbf\xb5"}),
       "GB18030", "TITLE \"\xe6\xad\x8c\xe5\xa3\xb0\xe4\xbc\xb4\xe9\x9a\x8f\xe4\xbd\xa0\"\r\n"},
      // A wave dash and a circled digit, which only Windows' page has.
      {"CP932",
       full_sheet("\xe6\x9d\xb1\xe4\xba\xac\xe4\xba\x8b\xe5\xa4\x89", "\xe5\xa4\xa7\xe4\xba\xba",
                  {"\xe7\xa7\x98\xe5\xaf\x86", "\xe5\x96\xa7\xe5\x98\xa9\xe4\xb8\x8a\xe7\xad\x89",
                   "\xe4\xbf\xae\xe7\xbe\x85\xe5\xa0\xb4\xef\xbd\x9e\xe2\x91\xa0",
                   "\xe9\x9b\xa8\xe5\xa4\xa9\xe6\xb1\xba\xe8\xa1\x8c",
                   "\xe3\x83\x96\xe3\x83\xa9\xe3\x83\x83\xe3\x82\xaf\xe3\x82\xa2\xe3\x82\xa6\xe3\x83\x88",
                   "\xe9\xbb\x84\xe6\x98\x8f\xe6\xb3\xa3\xe3\x81\x8d", "\xe6\x89\x8b\xe7\xb4\x99",
                   "\xe5\xa4\xa2\xe3\x81\xae\xe3\x81\x82\xe3\x81\xa8"}),
       "CP932", "FILE \"\xe4\xbf\xae\xe7\xbe\x85\xe5\xa0\xb4\xef\xbd\x9e\xe2\x91\xa0.wav\" WAVE\r\n"},
      {"CP1251",
       full_sheet("\xd0\x9a\xd0\xb8\xd0\xbd\xd0\xbe",
                  "\xd0\x93\xd1\x80\xd1\x83\xd0\xbf\xd0\xbf\xd0\xb0 \xd0\xba\xd1\x80\xd0\xbe\xd0\xb2\xd0\xb8",
                  {"\xd0\x92\xd0\xbe\xd0\xb9\xd0\xbd\xd0\xb0",
                   "\xd0\xa1\xd0\xbf\xd0\xbe\xd0\xba\xd0\xbe\xd0\xb9\xd0\xbd\xd0\xb0\xd1\x8f \xd0\xbd\xd0\xbe\xd1\x87\xd1\x8c",
                   "\xd0\x97\xd0\xb2\xd0\xb5\xd0\xb7\xd0\xb4\xd0\xb0 \xd0\xbf\xd0\xbe \xd0\xb8\xd0\xbc\xd0\xb5\xd0\xbd\xd0\xb8 \xd0\xa1\xd0\xbe\xd0\xbb\xd0\xbd\xd1\x86\xd0\xb5",
                   "\xd0\x9f\xd1\x80\xd0\xbe\xd1\x85\xd0\xbe\xd0\xb6\xd0\xb8\xd0\xb9",
                   "\xd0\x9b\xd0\xb5\xd0\xb3\xd0\xb5\xd0\xbd\xd0\xb4\xd0\xb0"}),
       "WINDOWS-1251", "PERFORMER \"\xd0\x9a\xd0\xb8\xd0\xbd\xd0\xbe\"\r\n"},
  };
}

TEST(TextSource, CodePagesAreReadAsWindowsWritesThem) {
  for (const CodePageSheet& c : full_sheets()) {
    const Read r = read_all(encoded(c.text, c.written));
    EXPECT_EQ(r.encoding, c.read) << c.written;
    EXPECT_TRUE(r.text == c.text) << c.written;
    EXPECT_FALSE(r.replaced) << c.written;
    EXPECT_TRUE(r.sure) << c.written;
    // One line is read the same, but said to be a guess.
    const Read line = read_all(encoded(c.line, c.written));
    EXPECT_EQ(line.encoding, c.read) << c.written << " line";
    EXPECT_EQ(line.text, c.line) << c.written << " line";
    EXPECT_FALSE(line.sure) << c.written << " line";
  }
}

TEST(TextSource, ShortTextIsReadInAPageSheetsAreWrittenIn) {
  // Lines that uchardet gives to pages no sheet is written in, or to the
  // wrong Latin page; each reads best in the page it was written in.
  const struct {
    const char* written;
    std::string line;
    const char* read;
  } cases[] = {
      {"CP1251", "\xd0\x93\xd1\x80\xd1\x83\xd0\xbf\xd0\xbf\xd0\xb0 \xd0\xba\xd1\x80\xd0\xbe\xd0\xb2\xd0\xb8",
       "WINDOWS-1251"},
      {"CP1252", "TITLE \"Leben ist t\xc3\xb6" "dlich\"", "WINDOWS-1252"},
      {"CP1252", "PERFORMER \"Sigur R\xc3\xb3s\"", "WINDOWS-1252"},
      {"CP1252", "TITLE \"Wond\xe2\x80\x99ring Aloud\"", "WINDOWS-1252"},
      {"CP1250", "PERFORMER \"Czes\xc5\x82" "aw Niemen\"", "WINDOWS-1250"},
      {"CP932", "TITLE \"\xe6\x9d\xb1\xe4\xba\xac\xe4\xba\x8b\xe5\xa4\x89\"", "CP932"},
      {"CP949", "TITLE \"\xec\x84\x9c\xed\x83\x9c\xec\xa7\x80\xec\x99\x80 \xec\x95\x84\xec\x9d\xb4\xeb\x93\xa4\"", "CP949"},
      {"CP950", "TITLE \"\xe6\x9d\xb1\xe4\xba\xac\xe4\xba\x8b\xe8\xae\x8a\"", "CP950"},
  };
  for (const auto& c : cases) {
    const Read r = read_all(encoded(c.line, c.written));
    EXPECT_EQ(r.encoding, c.read) << c.line;
    EXPECT_EQ(r.text, c.line) << c.written;
    EXPECT_FALSE(r.sure) << c.line;
  }
}

TEST(TextSource, StandardPagesWindowsExtendsAreGivenAsItsOwn) {
  const struct {
    const char* standard;
    const char* windows;
  } cases[] = {
      {"SHIFT_JIS", "CP932"}, {"Shift_JIS", "CP932"}, {"EUC-KR", "CP949"},
      {"UHC", "CP949"},       {"BIG5", "CP950"},      {"GB2312", "GB18030"},
      {"ISO-8859-1", "WINDOWS-1252"}, {"ISO-8859-9", "WINDOWS-1254"}, {"TIS-620", "CP874"},
      {"WINDOWS-1251", "WINDOWS-1251"}, {"ISO-8859-2", "ISO-8859-2"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(windows_superset(c.standard), c.windows) << c.standard;
    // glibc's converter knows the name given.
    const iconv_t cd = iconv_open("UTF-8", windows_superset(c.standard).c_str());
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << c.standard;
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  }
}

TEST(TextSource, BytesThatAreNoTextBecomeReplacementCharacters) {
  // Valid UTF-8 for more than a block, then a stray byte, then a character
  // cut by a block's end: only the stray byte is replaced, once.
  std::string bytes(70000, 'a');
  bytes += "\xff";
  bytes += std::string(32768 - (bytes.size() % 32768) - 1, 'b');
  bytes += "\xc3\xa9 end";
  const Read r = read_all(bytes);
  EXPECT_EQ(r.encoding, "UTF-8");
  ASSERT_TRUE(r.replaced);
  EXPECT_EQ(*r.replaced, 70000u);
  std::string want = bytes;
  want.replace(70000, 1, "\xEF\xBF\xBD");
  EXPECT_EQ(r.text, want);
  // A sequence cut by the end of the text is replaced too.
  const Read cut = read_all(std::string(40000, 'x') + "\xe2\x82");
  EXPECT_EQ(cut.text, std::string(40000, 'x') + "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(TextSource, EveryRoomSizeGetsTheWholeText) {
  // Multi-byte text past the first blocks and past a mebibyte, valid and
  // converted, read through rooms down to one byte: the end comes only at
  // the end, and nothing is lost or split wrongly.
  std::string utf8, latin1, want_latin1;
  for (int i = 0; utf8.size() < (1 << 20) + 100; ++i) {
    utf8 += "TITLE \"\xe6\xad\x8c\xe5\xa3\xb0 \xf0\x9f\x8e\xb5 caf\xc3\xa9 " + std::to_string(i) + "\"\n";
    latin1 += "TITLE \"caf\xe9 " + std::to_string(i) + "\"\n";
    want_latin1 += "TITLE \"caf\xc3\xa9 " + std::to_string(i) + "\"\n";
  }
  for (const std::size_t room : {1u, 2u, 3u, 4u, 5u, 7u, 64u, 4095u, 65536u, 1u << 20}) {
    for (const std::size_t size : {std::size_t{70000}, utf8.size()}) {
      std::string text = utf8.substr(0, size);
      const std::size_t whole = utf8_valid_prefix(text);
      text.resize(whole);
      const Read r = read_all(text, "", room);
      EXPECT_EQ(r.encoding, "UTF-8");
      EXPECT_EQ(r.text.size(), text.size()) << room;
      EXPECT_TRUE(r.text == text) << room;
      EXPECT_FALSE(r.replaced) << room;
    }
    const Read legacy = read_all(latin1, "latin1", room);
    EXPECT_TRUE(legacy.text == want_latin1) << room;
  }
}

TEST(TextSource, ValidPrefix) {
  bool cut = false;
  EXPECT_EQ(utf8_valid_prefix("ab\xc3\xa9", &cut), 4u);
  EXPECT_EQ(utf8_valid_prefix("ab\xc3", &cut), 2u);
  EXPECT_TRUE(cut);
  EXPECT_EQ(utf8_valid_prefix("ab\xc0\x80", &cut), 2u);  // an overlong form
  EXPECT_FALSE(cut);
  EXPECT_EQ(utf8_valid_prefix("\xed\xa0\x80", &cut), 0u);  // a surrogate
  EXPECT_EQ(utf8_valid_prefix("\xf4\x90\x80\x80", &cut), 0u);  // past U+10FFFF
}

}  // namespace
}  // namespace sheet
