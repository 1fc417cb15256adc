/*
 * Checks how a disc's index points move when its image is cut into pieces and when a set of files
 * is joined into one. A CUE text is read into a Disc, split_points gives the places to cut,
 * disc_for_pieces puts the points onto the piece files, and disc_joined, given the files' lengths
 * in samples, puts them onto a single file. Results are compared as the short texts of said(), so
 * one string shows points, files and file types together. The round trip is also compared through
 * cue_text, which brings in the rest of the sheet.
 */
#include "sheet/layout.hpp"

#include <gtest/gtest.h>

#include "sheet/cue.hpp"
#include "test_support.hpp"

namespace sheet {
namespace {

/// The set's points as "T1 0:0 1:0, T2 ..." (each INDEX as FILE:POSITION,
/// in the track's order), then the files' names.
std::string said(const Disc& set) {
  // An index is written as number@file:position, so "1@0:750" is INDEX 01 at frame 750 of file 0.
  // Track numbers count from the place in the vector, not from a number stored in the track.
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
  // Positions are in CD frames, 75 a second. In the PREPEND row track 2's file begins at its INDEX
  // 00 (01:00:00), so INDEX 01 (01:02:00) is at 2 * 75 = 150.
  struct Case {
    GapMode gaps;
    // Matters only where a cut falls on track 1's INDEX 01. With APPEND it moves that point from
    // 0@750 to the start of file 1, and track 2's gap then lies at 4500 - 750 = 3750 in that file.
    // In the PREPEND row it is true and track 1 still keeps both points in file 0.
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
      // The data track gets no piece, so the expected sets end at track 3 although the image has
      // four tracks.
      if (image.tracks[p.track].mode != AUDIO) continue;
      // The name is built before the piece is added, so it equals the piece's index: the first is
      // 0.wav. That lets the expected text show which piece each file came from.
      pieces.push_back(PieceFile{std::to_string(pieces.size()) + ".wav", p.file, p.position});
    }
    // No lengths are given: the audio points all lie in a.wav, so their distances follow from the
    // positions alone.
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
  // Both pieces get the same name on purpose of the check below: they must stay two files, told
  // apart by index and not by name.
  for (const auto& p : split_points(*read.disc, GapMode::PREPEND)) pieces.push_back(PieceFile{"p.wav", p.file, p.position});
  // Track 2's piece begins at frame 600 of the first file (00:08:00) and its INDEX 01 is at the
  // start of the second. With 750 given for file 1, that point lands 750 - 600 = 150 frames into
  // the piece.
  const Disc set = disc_for_pieces(*read.disc, pieces, KnownLengths{{0, 0}, {1, 750}});
  EXPECT_EQ(said(set), "T1 1@0:0, T2 0@1:0 1@1:150 | p.wav/WAVE p.wav/WAVE");
}

// An image with all a join keeps: catalog, CD-TEXT, REM, flags, ISRC, a
// hidden track before track 1, gaps, an INDEX 02, a pregap in no file.
const char* const IMAGE =
    "CATALOG 1234567890123\nPERFORMER \"Band\"\nTITLE \"Album\"\nREM DATE 1999\nFILE \"image.wav\" WAVE\n"
    "TRACK 01 AUDIO\nTITLE \"One\"\nISRC GBAYE0000001\nINDEX 00 00:00:00\nINDEX 01 00:10:00\n"
    "TRACK 02 AUDIO\nFLAGS DCP\nTITLE \"Two\"\nREM COMPOSER \"Someone\"\nINDEX 00 01:00:00\nINDEX 01 01:02:00\n"
    "TRACK 03 AUDIO\nPREGAP 00:01:00\nINDEX 01 02:00:00\nINDEX 02 02:30:00\n"
    "TRACK 04 AUDIO\nINDEX 00 02:50:00\nINDEX 01 02:51:10\n";
// Three minutes in frames, 60 * 75 = 4500 each. The sheet does not say where its last track ends,
// so the last piece's length needs this; it must stay beyond the last point, 02:51:10 or frame
// 12835.
constexpr frames IMAGE_LENGTH = 3 * 4500;

TEST(DiscJoined, CutThenJoinedIsTheImageInEveryGapMode) {
  const auto read = test::read_text(FORMAT_CUE, IMAGE);
  const Disc& image = *read.disc;
  // The sheet as the writer gives it, not IMAGE itself, so differences of mere formatting cannot
  // fail the comparison.
  const std::string want = cue_text(image);
  for (const GapMode gaps : {GapMode::PREPEND, GapMode::APPEND, GapMode::SPLIT}) {
    for (const bool hidden_apart : {false, true}) {
      std::vector<PieceFile> pieces;
      for (const auto& p : split_points(image, gaps, hidden_apart)) {
        pieces.push_back(PieceFile{std::to_string(pieces.size()) + ".flac", p.file, p.position});
      }
      const Disc set = disc_for_pieces(image, pieces, {});
      // Each piece's length, as the cutter writes it: to the next piece's
      // start, the last to the image's end; at 48 kHz for one of them,
      // where a CD frame is 640 samples.
      const unsigned rate = hidden_apart ? 48000 : 44100;
      std::map<int, SampleLength> lengths;
      for (std::size_t k = 0; k < pieces.size(); ++k) {
        // All pieces come from one image file, so a difference of two positions is a length.
        const frames end = k + 1 < pieces.size() ? pieces[k + 1].position : IMAGE_LENGTH;
        // The key is the file's index in the set, the same as the piece's. A piece of 4500 frames
        // is 4500 * 588 = 2646000 samples at 44100 Hz and 2880000 at 48000 Hz; both rates divide
        // by 75, so nothing is rounded.
        lengths[static_cast<int>(k)] = SampleLength{std::uint64_t(end - (k == 0 ? 0 : pieces[k].position)) * rate / 75, rate};
      }
      // Name and type repeat those of IMAGE's FILE line, or neither comparison below could match.
      const Joined joined = disc_joined(set, lengths, "image.wav", "WAVE");
      // Stops the test here with the joiner's message, since the lines below dereference the disc.
      ASSERT_TRUE(joined.disc) << joined.error;
      EXPECT_EQ(said(*joined.disc), said(image)) << static_cast<int>(gaps) << hidden_apart;
      // All the image's sheet said comes back, as the CUE writer writes it.
      EXPECT_EQ(cue_text(*joined.disc), want) << static_cast<int>(gaps) << hidden_apart;
    }
  }
}

TEST(DiscJoined, SetsAsRippersWriteThem) {
  struct Case {
    const char* what;
    const char* set;
    // One entry per file, in file order, 588 samples (44100 / 75) to a frame. A 0 marks a file at
    // 48000 Hz, and a list shorter than the files leaves a length unknown. Each file's points move
    // up by the frames before it: with 10, 20 and 30 frames ahead, the fourth file's INDEX 01
    // lands at 60. The 7 samples over in that last file do no harm, as no point follows them.
    std::vector<std::uint64_t> samples;
    const char* joined;  // said(), or the error
  } cases[] = {
      {"gaps appended, a hidden track in track 1's file",
       "FILE \"1.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 00 00:00:00\nINDEX 01 00:02:00\nTRACK 02 AUDIO\nINDEX 00 00:08:00\n"
       "FILE \"2.wav\" WAVE\nINDEX 01 00:00:00\n",
       {588 * 750, 588 * 100},
       "T1 0@0:0 1@0:150, T2 0@0:600 1@0:750 | image.flac/FLAC"},
      {"gaps prepended, each file a type of its own",
       "FILE \"1.flac\" FLAC\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nFILE \"2.wv\" WAVPACK\nTRACK 02 AUDIO\nINDEX 00 00:00:00\n"
       "INDEX 01 00:01:00\n",
       {588 * 300, 588 * 200},
       "T1 1@0:0, T2 0@0:300 1@0:375 | image.flac/FLAC"},
      {"a gap and a hidden track in files of their own, the last file of no whole frames",
       "FILE \"h.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 00 00:00:00\nFILE \"1.wav\" WAVE\nINDEX 01 00:00:00\n"
       "FILE \"g.wav\" WAVE\nTRACK 02 AUDIO\nINDEX 00 00:00:00\nFILE \"2.wav\" WAVE\nINDEX 01 00:00:00\n",
       {588 * 10, 588 * 20, 588 * 30, 588 * 40 + 7},
       "T1 0@0:0 1@0:10, T2 0@0:30 1@0:60 | image.flac/FLAC"},
      {"a file before the last of no whole frames",
       "FILE \"1.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nFILE \"2.wav\" WAVE\nTRACK 02 AUDIO\nINDEX 01 00:00:00\n",
       {588 * 10 + 1, 588},
       "\"1.wav\" is 5881 samples long, no whole number of CD frames (588 samples each): the points after it would "
       "fall between frames"},
      {"files of other rates",
       "FILE \"1.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nFILE \"2.wav\" WAVE\nTRACK 02 AUDIO\nINDEX 01 00:00:00\n",
       {588, 0},
       "\"2.wav\" is at 48000 Hz, the files before it at 44100 Hz"},
      {"a point past its file's end",
       "FILE \"1.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 00:02:00\n"
       "FILE \"2.wav\" WAVE\nTRACK 03 AUDIO\nINDEX 01 00:00:00\n",
       {588 * 100, 588},
       "track 2: index 1 at 00:02:00 is past the end of \"1.wav\""},
      {"a point at the last file's end",
       "FILE \"1.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 00:01:00\n",
       {588 * 75},
       "track 2: index 1 at 00:01:00 is past the end of \"1.wav\""},
      {"a file of no length given",
       "FILE \"1.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nFILE \"2.wav\" WAVE\nTRACK 02 AUDIO\nINDEX 01 00:00:00\n",
       {588},
       "the length of \"2.wav\" is not known"},
      {"a data track",
       "FILE \"1.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nFILE \"d.bin\" BINARY\nTRACK 02 MODE1/2352\n"
       "INDEX 01 00:00:00\n",
       {588, 2352},
       "track 2 is a data track: an image joined holds audio alone"},
  };
  for (const auto& c : cases) {
    const auto read = test::read_text(FORMAT_CUE, c.set);
    std::map<int, SampleLength> lengths;
    // Runs over the samples, not the sheet's files, so that a missing entry reaches disc_joined as
    // a missing length.
    for (std::size_t k = 0; k < c.samples.size(); ++k) {
      lengths[static_cast<int>(k)] = SampleLength{c.samples[k], c.samples[k] == 0 ? 48000u : 44100u};
    }
    const Joined joined = disc_joined(*read.disc, lengths, "image.flac", "FLAC");
    // Either outcome becomes one string, so a case that joins when an error is expected, or the
    // reverse, fails with the actual result shown.
    EXPECT_EQ(joined.disc ? said(*joined.disc) : joined.error, c.joined) << c.what;
  }
}

}  // namespace
}  // namespace sheet
