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
  EXPECT_EQ(name_expand(s, *disc, 0, "01.wav"), "-wav");
}

TEST(NameTemplate, SheetTextNeverNamesADirectory) {
  auto disc = disc_of(1);
  set(disc->tracks[0].cdtext, "TITLE", "Left/Right");
  set(disc->cdtext, "PERFORMER", "AC/DC");
  RenameSettings s;
  s.name_template = "%A/%n %t%.%F";  // the template's own slash stays
  EXPECT_EQ(name_expand(s, *disc, 0, "in/01.wav"), "AC_DC/01 Left_Right.wav");
  s.name_template = "%f";  // so does the old name's
  EXPECT_EQ(name_expand(s, *disc, 0, "in/01.wav"), "in/01");
  s.replace_rules = {"Left/Up\\/Down"};  // also a slash a rule brings in
  s.name_template = "%t";
  EXPECT_EQ(name_expand(s, *disc, 0, "x"), "Up_Down_Right");
}

TEST(NamesBuild, PairsAsManyAsTheFewer) {
  auto disc = disc_of(3);
  set(disc->tracks[1].cdtext, "TITLE", "Two");
  RenameSettings s;
  s.name_template = "%t";
  EXPECT_EQ(names_build(s, *disc, {"a", "b", "c", "d", "e"}), (std::vector<std::string>{"", "Two", ""}));
  EXPECT_EQ(names_build(s, *disc, {"a", "b"}).size(), 2u);
  EXPECT_TRUE(names_build(s, *disc_of(0), {"a", "b"}).empty());
}

TEST(NamesBuild, LongNamesGrow) {
  auto disc = disc_of(1);
  set(disc->tracks[0].cdtext, "TITLE", std::string(5000, 't').c_str());
  RenameSettings s;
  s.name_template = std::string(100000, 'x') + "%t";
  EXPECT_EQ(name_expand(s, *disc, 0, "a"), std::string(100000, 'x') + std::string(5000, 't'));
}

}  // namespace
}  // namespace trackmove
