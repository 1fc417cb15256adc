#include "piece_names.hpp"

#include <gtest/gtest.h>

#include "options.hpp"
#include "read_disc.hpp"

namespace trackcut {
namespace {

const char* const SHEET =
    "PERFORMER \"Band\"\nTITLE \"Album\"\nFILE \"disc.wav\" WAVE\n"
    "TRACK 01 AUDIO\nTITLE \"Intro/Outro\"\nINDEX 00 00:00:00\nINDEX 01 00:02:00\n"
    "TRACK 02 AUDIO\nINDEX 00 00:10:00\nINDEX 01 00:12:00\n"
    "TRACK 03 AUDIO\nTITLE \"夜の歌\"\nINDEX 01 00:20:00\n";

TEST(PieceNames, TemplateSuffixMarksAndFallback) {
  const sheet::Disc disc = test_support::disc_from_text(SHEET);
  const std::vector<Piece> pieces = {
      {sheet::SplitPoint::HIDDEN, 0, 0, {}, {}}, {sheet::SplitPoint::TRACK, 0, 1, {}, {}},
      {sheet::SplitPoint::GAP, 1, 2, {}, {}},    {sheet::SplitPoint::TRACK, 1, 2, {}, {}},
      {sheet::SplitPoint::TRACK, 2, 3, {}, {}},
  };
  struct Case {
    const char* options;
    std::vector<std::string> names;
    std::size_t warnings;
  } cases[] = {
      // The default; track 2 has no title and is named by its number, once
      // for its gap and once for itself; a '/' of the sheet is no folder.
      {"",
       {"out/01 - Intro_Outro (hidden track).flac", "out/01 - Intro_Outro.flac", "out/02 (pregap).flac", "out/02.flac",
        "out/03 - 夜の歌.flac"},
       2},
      // trackmove's own form of a template ends in %.%F, which is not
      // doubled; the album's performer is text enough for track 2, as
      // trackmove takes it.
      {"template=%a-%t%.%F,case=lower",
       {"out/band-intro_outro (hidden track).flac", "out/band-intro_outro.flac", "out/band- (pregap).flac",
        "out/band-.flac", "out/band-夜の歌.flac"},
       0},
      // The filters change what the sheet and the old name give, not the marks.
      {"template=%n_%f,underscore",
       {"out/01_disc (hidden track).flac", "out/01_disc.flac", "out/02_disc (pregap).flac", "out/02_disc.flac",
        "out/03_disc.flac"},
       0},
  };
  for (const auto& c : cases) {
    trackmove::RenameSettings settings;
    settings.name_template = DEFAULT_TEMPLATE;
    ASSERT_EQ(trackmove::options_parse(settings, c.options), 0) << c.options;
    std::vector<std::string> warnings;
    const auto names = piece_names(settings, disc, pieces, "out", "disc", "flac", warnings);
    std::vector<std::string> paths;
    for (const auto& n : names) paths.push_back(n.path);
    EXPECT_EQ(paths, c.names) << c.options;
    EXPECT_EQ(warnings.size(), c.warnings) << c.options;
  }
}

}  // namespace
}  // namespace trackcut
