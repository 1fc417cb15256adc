#include "sheet/layout.hpp"

#include <gtest/gtest.h>

#include "test_support.hpp"

namespace sheet {
namespace {

/// The set's points as "T1 0:0 1:0, T2 ..." (each INDEX as FILE:POSITION,
/// in the track's order), then the files' names.
std::string said(const Disc& set) {
  std::string text;
  for (std::size_t i = 0; i < set.tracks.size(); ++i) {
    text += (i == 0 ? "T" : ", T") + std::to_string(i + 1);
    for (const auto& p : set.tracks[i].indexes) {
      text += " " + std::to_string(p.number) + "@" + std::to_string(p.file) + ":" + std::to_string(p.position);
    }
  }
  text += " |";
  for (const auto& f : set.files) text += " " + f.name + "/" + f.type;
  return text;
}

TEST(DiscForPieces, GapsWhereTheModePutsThem) {
  // A hidden track, track 2's gap, a data track at the end.
  const auto read = test::read_text(FORMAT_CUE,
                                    "TITLE \"Album\"\nREM DATE 1999\nFILE \"a.wav\" WAVE\n"
                                    "TRACK 01 AUDIO\nTITLE \"One\"\nINDEX 00 00:00:00\nINDEX 01 00:10:00\n"
                                    "TRACK 02 AUDIO\nFLAGS DCP\nINDEX 00 01:00:00\nINDEX 01 01:02:00\n"
                                    "TRACK 03 AUDIO\nINDEX 01 02:00:00\nINDEX 02 02:30:00\n"
                                    "FILE \"d.bin\" BINARY\nTRACK 04 MODE1/2352\nINDEX 01 00:00:00\n");
  const Disc& image = *read.disc;
  struct Case {
    GapMode gaps;
    bool hidden_apart;
    const char* set;
  } cases[] = {
      {GapMode::PREPEND, true, "T1 0@0:0 1@0:750, T2 0@1:0 1@1:150, T3 1@2:0 2@2:2250 | 0.wav/WAVE 1.wav/WAVE 2.wav/WAVE"},
      // Gaps appended: INDEX 00 ends the file before.
      {GapMode::APPEND, false,
       "T1 0@0:0 1@0:750, T2 0@0:4500 1@1:0, T3 1@2:0 2@2:2250 | 0.wav/WAVE 1.wav/WAVE 2.wav/WAVE"},
      {GapMode::APPEND, true,
       "T1 0@0:0 1@1:0, T2 0@1:3750 1@2:0, T3 1@3:0 2@3:2250 | 0.wav/WAVE 1.wav/WAVE 2.wav/WAVE 3.wav/WAVE"},
      // A gap of its own: a file that holds INDEX 00 alone.
      {GapMode::SPLIT, true,
       "T1 0@0:0 1@1:0, T2 0@2:0 1@3:0, T3 1@4:0 2@4:2250 | 0.wav/WAVE 1.wav/WAVE 2.wav/WAVE 3.wav/WAVE 4.wav/WAVE"},
  };
  for (const auto& c : cases) {
    std::vector<PieceFile> pieces;
    for (const auto& p : split_points(image, c.gaps, c.hidden_apart)) {
      if (image.tracks[p.track].mode != AUDIO) continue;
      pieces.push_back(PieceFile{std::to_string(pieces.size()) + ".wav", p.file, p.position});
    }
    const Disc set = disc_for_pieces(image, pieces, {});
    EXPECT_EQ(said(set), c.set) << static_cast<int>(c.gaps) << c.hidden_apart;
    // What the image's sheet says of the disc and its tracks stays.
    EXPECT_EQ(*cdtext_get("TITLE", &*set.cdtext), "Album");
    EXPECT_EQ(set.rem.size(), 1u);
    EXPECT_EQ(*cdtext_get("TITLE", &*set.tracks[0].cdtext), "One");
    EXPECT_EQ(set.tracks[1].flags, FLAG_COPY);
  }
}

TEST(DiscForPieces, ImageOfSeveralFiles) {
  // Gaps appended in the image's own files; cut with them prepended, a
  // piece runs on across the files and its INDEX 00 is at its start.
  const auto read = test::read_text(FORMAT_CUE,
                                    "FILE \"1.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
                                    "TRACK 02 AUDIO\nINDEX 00 00:08:00\nFILE \"2.wav\" WAVE\nINDEX 01 00:00:00\n");
  std::vector<PieceFile> pieces;
  for (const auto& p : split_points(*read.disc, GapMode::PREPEND)) pieces.push_back(PieceFile{"p.wav", p.file, p.position});
  const Disc set = disc_for_pieces(*read.disc, pieces, KnownLengths{{0, 0}, {1, 750}});
  EXPECT_EQ(said(set), "T1 1@0:0, T2 0@1:0 1@1:150 | p.wav/WAVE p.wav/WAVE");
}

}  // namespace
}  // namespace sheet
