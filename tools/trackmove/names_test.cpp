#include "names.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace trackmove {
namespace {

using sheet::Disc;

void set(std::optional<sheet::CdTextTable>& table, const char* keyword, const char* value) {
  if (!table) table = sheet::cdtext_create();
  sheet::cdtext_set(keyword, value, &*table);
}

std::unique_ptr<Disc> disc_of(int tracks) {
  auto disc = std::make_unique<Disc>();
  disc->tracks.resize(tracks);
  return disc;
}

TEST(NameTemplate, Conversions) {
  auto disc = disc_of(9);
  set(disc->cdtext, "TITLE", "GREATEST");
  set(disc->cdtext, "PERFORMER", "The Band");
  set(disc->cdtext, "MESSAGE", "msg");
  set(disc->cdtext, "GENRE", "Rock");
  set(disc->tracks[0].cdtext, "TITLE", "Song");
  set(disc->tracks[0].cdtext, "PERFORMER", "Band");
  set(disc->tracks[0].cdtext, "MESSAGE", "m1");
  set(disc->tracks[0].cdtext, "GENRE", "g1");
  const struct {
    const char* templ;
    const char* old_name;
    const char* expected;
  } cases[] = {
      {"%a-%t%F", "01.wav", "Band-Songwav"},
      {"%n %t%.%F", "01.wav", "01 Song.wav"},
      {"%n %t%.%F", "track", "01 Song"},
      {"%n of %N", "x", "01 of 09"},
      {"%T|%A|%M|%G|%m|%g", "x", "GREATEST|The Band|msg|Rock|m1|g1"},
      {"%%%x", "x", "%x"},
      {"100%", "x", "100"},
      {"%f%.%F", "a.b.c", "a.c"},
      {"%s%S%C", "x", "sSC"},  // other keywords have no conversion
      {"", "x", ""},
  };
  for (const auto& c : cases) {
    RenameSettings s;
    s.name_template = c.templ;
    EXPECT_EQ(name_expand(s, *disc, 0, c.old_name), c.expected) << c.templ;
  }
}

TEST(NameTemplate, FiltersOnlyTheValues) {
  auto disc = disc_of(1);
  set(disc->cdtext, "TITLE", "GREATEST");
  RenameSettings s;
  s.case_mode = CASE_LOWER;
  s.name_template = "Best Of %T";
  EXPECT_EQ(name_expand(s, *disc, 0, "x"), "Best Of greatest");
}

TEST(NameTemplate, NoCdText) {
  auto disc = disc_of(1);
  RenameSettings s;
  EXPECT_EQ(name_expand(s, *disc, 0, "01.wav"), "-.wav");  // the default keeps the dot
}

TEST(NameTemplate, FallbacksAndRemFields) {
  auto disc = disc_of(2);
  set(disc->cdtext, "PERFORMER", "The Band");
  set(disc->cdtext, "GENRE", "Rock");
  set(disc->cdtext, "COMPOSER", "Album Writer");
  set(disc->tracks[1].cdtext, "PERFORMER", "Guest");
  set(disc->tracks[1].cdtext, "GENRE", "Jazz");
  set(disc->tracks[1].cdtext, "COMPOSER", "Track Writer");
  disc->rem = {{"DATE", "1971"}, {"DISCNUMBER", "2"}, {"TOTALDISCS", "3"}};
  RenameSettings s;
  s.name_template = "%a|%g|%c|%y|%d|%D";
  EXPECT_EQ(name_expand(s, *disc, 0, "x"), "The Band|Rock|Album Writer|1971|2|3");
  EXPECT_EQ(name_expand(s, *disc, 1, "x"), "Guest|Jazz|Track Writer|1971|2|3");
  s.name_template = "%A-%t%.%F";
  EXPECT_EQ(name_expand(s, *disc, 0, "x.wav"), "The Band-.wav");
}

TEST(NameTemplate, SafeNamesFromTheSheetsPieces) {
  auto disc = disc_of(1);
  RenameSettings s;
  s.name_template = "%n %t%.%F";
  auto titled = [&](const std::string& title) {
    disc->tracks[0].cdtext.reset();
    set(disc->tracks[0].cdtext, "TITLE", title.c_str());
    return name_build(s, *disc, 0, "dir/01.wav");
  };
  // posix: a 300-byte title is cut at a character boundary to fit 255 bytes
  // with the suffix kept; the cut never splits the two bytes of "é".
  std::string long_title;
  for (int k = 0; k < 150; ++k) long_title += "\xc3\xa9";
  const NewName cut = titled(long_title);
  EXPECT_EQ(cut.refused, "");
  EXPECT_EQ(cut.path.size(), std::string("dir/").size() + 255);  // "01 ", 124 characters of 2 bytes, ".wav"
  EXPECT_EQ(cut.path.substr(cut.path.size() - 4), ".wav");
  EXPECT_EQ(titled("AC/DC: Live?").path, "dir/01 AC_DC: Live?.wav");
  // windows: the characters it does not take become '_', trailing dots and
  // blanks go, reserved names are avoided; literal template text stays.
  s.safe = SAFE_WINDOWS;
  EXPECT_EQ(titled("AC/DC: \"Live\"?<*>|\\\x01").path, "dir/01 AC_DC_ _Live________.wav");
  s.name_template = "%t";
  EXPECT_EQ(titled("Ends here... ").path, "dir/Ends here");
  EXPECT_EQ(titled("con").path, "dir/con_");
  // The '_' that avoids a reserved name still fits in 255 bytes.
  s.name_template = "CON.%t";
  const NewName reserved = titled(std::string(300, 'r'));
  EXPECT_EQ(reserved.refused, "");
  EXPECT_EQ(reserved.path, "dir/CON_." + std::string(250, 'r'));
  s.name_template = "%t: %n?";
  EXPECT_EQ(titled("x").path, "dir/x: 01?");
  // Names no file system takes are refused.
  s.safe = SAFE_POSIX;
  s.name_template = "%t";
  EXPECT_EQ(titled("..").refused, "the name \"..\"");
  s.name_template = std::string(300, 'x') + "%t";
  EXPECT_EQ(titled("t").refused, "longer than 255 bytes");
}

TEST(NameTemplate, SheetTextNeverNamesADirectory) {
  auto disc = disc_of(1);
  set(disc->tracks[0].cdtext, "TITLE", "Left/Right");
  set(disc->cdtext, "PERFORMER", "AC/DC");
  RenameSettings s;
  s.name_template = "%A/%n %t%.%F";  // the template's own slash stays
  EXPECT_EQ(name_expand(s, *disc, 0, "in/01.wav"), "in/AC_DC/01 Left_Right.wav");
  s.name_template = "%f";  // beside the old file; %f is its name alone
  EXPECT_EQ(name_expand(s, *disc, 0, "in/01.wav"), "in/01");
  EXPECT_EQ(name_expand(s, *disc, 0, "a.d/in/01.x.wav"), "a.d/in/01");
  s.replace_rules = {"Left/Up\\/Down"};  // also a slash a rule brings in
  s.name_template = "%t";
  EXPECT_EQ(name_expand(s, *disc, 0, "x"), "Up_Down_Right");
}

TEST(NamesBuild, ANameWithNothingFromTheSheetIsMarked) {
  auto disc = disc_of(2);
  set(disc->tracks[1].cdtext, "TITLE", "Two");
  RenameSettings s;
  s.name_template = "%n-%t%.%F";
  EXPECT_TRUE(name_build(s, *disc, 0, "a.wav").no_sheet_text);  // no title: "01-.wav" says nothing of it
  EXPECT_FALSE(name_build(s, *disc, 1, "b.wav").no_sheet_text);
  EXPECT_EQ(name_build(s, *disc, 1, "b.wav").track, 2);
  s.name_template = "%n%.%F";  // asks the sheet for nothing
  EXPECT_FALSE(name_build(s, *disc, 0, "a.wav").no_sheet_text);
  s.name_template = "%t";
  EXPECT_EQ(name_build(s, *disc, 0, "a").refused, "an empty name");
}

TEST(NamesBuild, ANameTheFiltersLeaveNothingOfTheSheetInIsMarked) {
  auto disc = disc_of(4);
  set(disc->tracks[0].cdtext, "TITLE", "ありがとう");
  set(disc->tracks[1].cdtext, "TITLE", "Björk");
  set(disc->tracks[2].cdtext, "TITLE", "!?");
  RenameSettings s;
  s.name_template = "%n_%t%.%F";
  s.strict_chars = DEFAULT_STRICT_CHARS;
  const struct {
    int track;
    const char* path;
    bool no_sheet_text, filtered_away;
  } cases[] = {
      {0, "01_.wav", true, true},
      {1, "02_Bjork.wav", false, false},
      {2, "03_.wav", true, true},
      {3, "04_.wav", true, false},  // no title at all
  };
  for (const auto& c : cases) {
    const NewName name = name_build(s, *disc, c.track, "x.wav");
    EXPECT_EQ(name.path, c.path);
    EXPECT_EQ(name.no_sheet_text, c.no_sheet_text) << c.path;
    EXPECT_EQ(name.filtered_away, c.filtered_away) << c.path;
  }
  s.strict_chars.reset();  // without strict the title stays
  EXPECT_EQ(name_build(s, *disc, 0, "x.wav").path, "01_ありがとう.wav");
  EXPECT_FALSE(name_build(s, *disc, 0, "x.wav").no_sheet_text);
}

TEST(NamesBuild, LongNamesGrow) {
  auto disc = disc_of(1);
  set(disc->tracks[0].cdtext, "TITLE", std::string(5000, 't').c_str());
  RenameSettings s;
  s.name_template = std::string(100000, 'x') + "%t";
  // No fixed buffer: the name is built whole, then found too long for any
  // file system, the title given up first.
  const NewName name = name_build(s, *disc, 0, "a");
  EXPECT_EQ(name.path, std::string(100000, 'x') + std::string(5000, 't'));
  EXPECT_EQ(name.refused, "longer than 255 bytes");
  s.name_template = "%t";
  EXPECT_EQ(name_expand(s, *disc, 0, "a"), std::string(255, 't'));
}

}  // namespace
}  // namespace trackmove

namespace trackmove {
namespace {

TEST(NameTemplate, NoControlCharacterFromTheSheetEntersAName) {
  // In every profile: a blank for each, then the filters.
  const struct {
    SafeMode safe;
    bool underscore;
    const char* expected;
  } cases[] = {
      {SAFE_POSIX, false, "01 Intro Outro  ]0; x y.wav"},
      {SAFE_POSIX, true, "01 Intro_Outro__]0;_x_y.wav"},
      {SAFE_WINDOWS, false, "01 Intro_Outro__]0;_x_y.wav"},  // that profile's own rule
  };
  for (const auto& c : cases) {
    auto disc = std::make_unique<sheet::Disc>();
    disc->tracks.resize(1);
    disc->tracks[0].cdtext = sheet::cdtext_create();
    sheet::cdtext_set_at(sheet::TITLE_FIELD, std::string("Intro\nOutro\0\x1b]0;\x07x\xc2\x9by", 21), *disc->tracks[0].cdtext);
    RenameSettings s;
    s.name_template = "%n %t%.%F";
    s.safe = c.safe;
    s.underscore = c.underscore ? 1 : 0;
    const NewName name = name_build(s, *disc, 0, "01.wav");
    EXPECT_EQ(name.path, c.expected);
    EXPECT_EQ(name.refused, "");
  }
}

}  // namespace
}  // namespace trackmove

namespace trackmove {
namespace {

TEST(NameTemplate, NoControlCharacterFromAnywhereEntersAName) {
  // The old name's pieces (%f, %F) are treated as a value is: a blank for
  // each control character before the filters, '_' after them on windows;
  // the template's own text and a replace rule's get the same.
  const struct {
    const char* templ;
    std::string old_name;
    SafeMode safe;
    bool underscore;
    std::vector<std::string> rules;
    const char* expected;
  } cases[] = {
      {"%f%.%F", "a b\tc.d e", SAFE_POSIX, false, {}, "a b c.d e"},
      {"%f%.%F", "a b\tc.d e", SAFE_POSIX, true, {}, "a_b_c.d_e"},
      {"%f%.%F", "a b\tc.d e", SAFE_WINDOWS, false, {}, "a b_c.d e"},
      {"%f%.%F", "a b\tc.d e", SAFE_WINDOWS, true, {}, "a_b_c.d_e"},
      {"%n %f", std::string("x\n\x1b[1m\x7f\xc2\x85y\0z", 12), SAFE_POSIX, false, {}, "01 x  [1m  y z"},
      {"%F", "song.w\x01v", SAFE_POSIX, false, {}, "w v"},
      {"%F", "song.w\x01v", SAFE_WINDOWS, false, {}, "w_v"},
      {"%n\t%F\r", "01.wav", SAFE_POSIX, false, {}, "01 wav "},
      {"%n\t%F\r", "01.wav", SAFE_WINDOWS, false, {}, "01_wav_"},
      {"%f%.%F", "01.wav", SAFE_POSIX, false, {"a/\x07"}, "01.w v"},
      {"%f%.%F", "01.wav", SAFE_WINDOWS, false, {"a/\x07"}, "01.w_v"},
      {"%f%.%F", "a\xc3\xa9 b.wav", SAFE_POSIX, true, {}, "a\xc3\xa9_b.wav"},  // no control: as it was
  };
  for (const auto& c : cases) {
    auto disc = std::make_unique<sheet::Disc>();
    disc->tracks.resize(1);
    RenameSettings s;
    s.name_template = c.templ;
    s.safe = c.safe;
    s.underscore = c.underscore ? 1 : 0;
    s.replace_rules = c.rules;
    const NewName name = name_build(s, *disc, 0, "dir/" + c.old_name);
    EXPECT_EQ(name.path, std::string("dir/") + c.expected) << c.templ << " " << c.old_name;
    EXPECT_EQ(name.refused, "") << c.templ;
  }
}

}  // namespace
}  // namespace trackmove
