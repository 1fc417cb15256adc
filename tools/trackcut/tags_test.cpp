/*
 * Checks which tags piece_tags gives a piece cut from a disc image, where the sheet's text meets
 * the tags and pictures the image carries. A sheet is parsed into a disc, a TagSource is filled by
 * hand, and said() flattens the result into one string. That string holds names, values and order,
 * so a change in the order of tags fails these tests too.
 */
#include "tags.hpp"

#include <gtest/gtest.h>

#include "read_disc.hpp"

namespace trackcut {
namespace {

/// The tags as "NAME=VALUE; ...".
std::string said(const audio::Metadata& m) {
  std::string text;
  // The separator goes before a tag and is left out while the text is empty: two tags give "A=1;
  // B=2".
  for (const auto& t : m.tags) text += (text.empty() ? "" : "; ") + t.name + "=" + t.value;
  return text;
}

const char* const SHEET =
    "REM GENRE Rock\nREM DATE 1999\nREM DISCNUMBER 2\nREM TOTALDISCS 3\n"
    "CATALOG 0123456789012\nPERFORMER \"Band\"\nTITLE \"Album\"\n"
    "FILE \"a.flac\" WAVE\n"
    "TRACK 01 AUDIO\nTITLE \"One\"\nISRC GBAYE9900001\nINDEX 00 00:00:00\nINDEX 01 00:02:00\n"
    "TRACK 02 AUDIO\nTITLE \"Two\"\nPERFORMER \"Guest\"\nSONGWRITER \"Writer\"\nISRC 000000000000\nINDEX 01 00:10:00\n";

TEST(PieceTags, FromTheSheetAndTheImage) {
  const sheet::Disc disc = test_support::disc_from_text(SHEET);
  TagSource source;
  source.track_total = 2;
  source.musicbrainz_discid = "abc-";
  // The image's own: its title and sheet are of the whole image; its
  // genre is the sheet's to give; its label is carried.
  source.image.tags = {{"TITLE", "Whole"}, {"CUESHEET", "FILE ..."}, {"GENRE", "Pop"}, {"LABEL", "Records"},
                       {"TRACKNUMBER", "1"}, {"REPLAYGAIN_ALBUM_GAIN", "-7 dB"}};
  source.image.pictures = {audio::Picture{3, "image/png", "", 1, 1, 24, 0, "png"}};
  // After the kind come the track's index, from 0, and the piece's number. The hidden piece shares
  // index 0 with track 1, hence its ISRC, but is numbered 0 and gets no title.
  Piece hidden{sheet::SplitPoint::HIDDEN, 0, 0, {}, {}};
  Piece one{sheet::SplitPoint::TRACK, 0, 1, {}, {}};
  Piece two{sheet::SplitPoint::TRACK, 1, 2, {}, {}};
  struct Case {
    // A reference, so the pieces above have to outlive the table.
    const Piece& piece;
    const char* tags;
  } cases[] = {
      {hidden,
       "ARTIST=Band; ALBUM=Album; ALBUMARTIST=Band; TRACKNUMBER=0; TRACKTOTAL=2; DISCNUMBER=2; DISCTOTAL=3; DATE=1999; "
       "GENRE=Rock; ISRC=GBAYE9900001; CATALOG=0123456789012; MUSICBRAINZ_DISCID=abc-; LABEL=Records; "
       "REPLAYGAIN_ALBUM_GAIN=-7 dB"},
      {one,
       "TITLE=One; ARTIST=Band; ALBUM=Album; ALBUMARTIST=Band; TRACKNUMBER=1; TRACKTOTAL=2; DISCNUMBER=2; "
       "DISCTOTAL=3; DATE=1999; GENRE=Rock; ISRC=GBAYE9900001; CATALOG=0123456789012; MUSICBRAINZ_DISCID=abc-; "
       "LABEL=Records; REPLAYGAIN_ALBUM_GAIN=-7 dB"},
      // The track's own performer and songwriter; the twelve zeros are no ISRC.
      {two,
       "TITLE=Two; ARTIST=Guest; ALBUM=Album; ALBUMARTIST=Band; TRACKNUMBER=2; TRACKTOTAL=2; DISCNUMBER=2; "
       "DISCTOTAL=3; DATE=1999; GENRE=Rock; COMPOSER=Writer; CATALOG=0123456789012; MUSICBRAINZ_DISCID=abc-; "
       "LABEL=Records; REPLAYGAIN_ALBUM_GAIN=-7 dB"},
  };
  for (const auto& c : cases) {
    const audio::Metadata tags = piece_tags(disc, c.piece, source);
    EXPECT_EQ(said(tags), c.tags) << c.piece.number;
    // ASSERT ends the test here, since pictures[0] below needs an element.
    ASSERT_EQ(tags.pictures.size(), 1u);
    EXPECT_EQ(tags.pictures[0].data, "png");
  }
}

TEST(PieceTags, SheetWithoutTextGivesTheImagesOwn) {
  // A sheet of points alone: the image's artist and album stay, the
  // number is the piece's.
  const sheet::Disc disc = test_support::disc_from_text("FILE \"a.flac\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n");
  TagSource source;
  source.image.tags = {{"ARTIST", "Them"}, {"ALBUM", "Theirs"}, {"COMPOSER", "C"}};
  // The source's track total and disc id are left at their defaults, and neither tag is expected.
  EXPECT_EQ(said(piece_tags(disc, Piece{sheet::SplitPoint::TRACK, 0, 1, {}, {}}, source)),
            "TRACKNUMBER=1; ARTIST=Them; ALBUM=Theirs; COMPOSER=C");
}

}  // namespace
}  // namespace trackcut
