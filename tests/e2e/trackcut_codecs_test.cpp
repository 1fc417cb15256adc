// trackcut's FLAC and WavPack pieces, judged by the codecs' own programs
// (flac -t, metaflac, wvunpack -v and its APEv2 tags), ffprobe, sox's
// decoding and libdiscid's MusicBrainz disc ID of the layout.
#include <discid/discid.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "run.hpp"
#include "sox_images.hpp"

namespace e2e {
namespace {

namespace fs = std::filesystem;

/// A PNG image of one pixel, as cover art.
const std::string COVER(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00\x01\x08\x02\x00\x00"
    "\x00\x90\x77\x53\xde\x00\x00\x00\x0c\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\xc0\x00\x00\x03\x01\x01\x00\xc9\xfe\x92"
    "\xef\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    69);

/// The sheet of the images below, `FILE` naming the image.
std::string disc_sheet(const std::string& file) {
  return "PERFORMER \"Band\"\nTITLE \"Album\"\nREM DATE 1999\nFILE \"" + file +
         "\" WAVE\n"
         "TRACK 01 AUDIO\nTITLE \"One\"\nINDEX 01 00:00:00\n"
         "TRACK 02 AUDIO\nTITLE \"夜の歌\"\nPERFORMER \"Guest\"\nINDEX 00 00:02:00\nINDEX 01 00:03:00\n"
         "TRACK 03 AUDIO\nTITLE \"Three\"\nINDEX 01 00:06:00\n";
}
// Where the pieces begin with -g prepend (the default), in samples, and
// the image's length.
const std::vector<long> STARTS = {0, 88200, 264600};
const std::vector<long> STEPS = {88200, 132300, 264600};
constexpr long LENGTH = 400000;
const char* const TITLES[] = {"One", "夜の歌", "Three"};

/// libdiscid's MusicBrainz disc ID of the image's layout: tracks at 0, 3
/// and 6 seconds, the lead-out at the image's whole CD frames.
std::string musicbrainz_of_layout() {
  int offsets[4] = {static_cast<int>(LENGTH / 588) + 150, 150, 150 + 225, 150 + 450};
  DiscId* d = discid_new();
  EXPECT_TRUE(discid_put(d, 1, 3, offsets));
  std::string id = discid_get_id(d);
  discid_free(d);
  return id;
}

std::string md5_of(const std::string& bytes) {
  const std::string sum = run({"/usr/bin/env", "md5sum"}, input(bytes)).out;
  return sum.substr(0, 32);
}

/// The piece's name with -g prepend and the default template.
std::string piece_name(int k, const std::string& suffix) {
  return "0" + std::to_string(k + 1) + " - " + TITLES[k] + suffix;
}

/// ffprobe's duration of a file, in seconds.
double ffprobe_duration(const std::string& path) {
  const Result r = run({"/usr/bin/env", "ffprobe", "-v", "error", "-show_entries", "format=duration", "-of",
                        "default=nw=1:nk=1", path});
  return r.status == 0 ? std::stod(r.out) : -1;
}

bool judges() {
  for (const char* p : {"sox", "soxi", "flac", "metaflac", "ffprobe"}) {
    if (!have_program(p)) return false;
  }
  return true;
}

// A FLAC image with its own tags and a cover: FLAC pieces that flac -t
// passes, whose STREAMINFO MD5 is that of the image's samples at the
// piece's place, tagged from the sheet (a track's own PERFORMER over the
// album's; the image's TITLE and ARTIST not carried, as the sheet gives
// them; its COMMENT carried), with the cover, and read by ffprobe as
// long as they are; their samples join to the image's exactly.
TEST(TrackcutCodecs, FlacPiecesAreWholeTaggedAndJoinToTheImage) {
  if (!judges()) GTEST_SKIP() << "no sox, flac or ffprobe";
  TempDir dir;
  make_image(dir.path("image.wav"), STEPS, LENGTH);
  dir.file("cover.png", COVER);
  ASSERT_EQ(run({"/usr/bin/env", "flac", "-s", "--tag=ARTIST=Image", "--tag=COMMENT=kept", "--tag=TITLE=Whole", "-o",
                 dir.path("image.flac"), dir.path("image.wav")})
                .status,
            0);
  ASSERT_EQ(run({"/usr/bin/env", "metaflac", "--import-picture-from=" + dir.path("cover.png"), dir.path("image.flac")}).status, 0);
  fs::remove(dir.path("image.wav"));
  dir.file("disc.cue", disc_sheet("image.flac"));
  const Result r = run({TRACKCUT, "-q", "-f", dir.path("disc.cue")});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string image = samples_of(dir.path("image.flac"));
  const std::string discid = musicbrainz_of_layout();
  std::string joined;
  for (int k = 0; k < 3; ++k) {
    const std::string piece = dir.path(piece_name(k, ".flac"));
    const long from = STARTS[k], to = k < 2 ? STARTS[k + 1] : LENGTH;
    ASSERT_TRUE(fs::exists(piece)) << piece;
    const Result test = run({"/usr/bin/env", "flac", "-t", "-s", piece});
    EXPECT_EQ(test.status, 0) << piece << ": " << test.err;
    const std::string samples = samples_of(piece);
    EXPECT_EQ(run({"/usr/bin/env", "metaflac", "--show-md5sum", piece}).out,
              md5_of(image.substr(from * 4, (to - from) * 4)) + "\n")
        << piece;
    EXPECT_EQ(run({"/usr/bin/env", "metaflac", "--export-tags-to=-", piece}).out,
              std::string("TITLE=") + TITLES[k] + "\nARTIST=" + (k == 1 ? "Guest" : "Band") +
                  "\nALBUM=Album\nALBUMARTIST=Band\nTRACKNUMBER=" + std::to_string(k + 1) +
                  "\nTRACKTOTAL=3\nDATE=1999\nMUSICBRAINZ_DISCID=" + discid + "\nCOMMENT=kept\n")
        << piece;
    EXPECT_TRUE(run({"/usr/bin/env", "metaflac", "--export-picture-to=-", piece}).out == COVER) << piece;
    EXPECT_NEAR(ffprobe_duration(piece), (to - from) / 44100.0, 1e-6) << piece;
    const Result title = run({"/usr/bin/env", "ffprobe", "-v", "error", "-show_entries", "format_tags=title", "-of",
                              "default=nw=1:nk=1", piece});
    EXPECT_EQ(title.out, std::string(TITLES[k]) + "\n") << piece;
    joined += samples;
  }
  EXPECT_EQ(joined.size(), image.size());
  EXPECT_TRUE(joined == image);
}

// A WavPack image with APEv2 tags and a cover: WavPack pieces that
// wvunpack -v verifies, with APEv2 items from the sheet and the image's
// comment and cover carried, as long as they are by ffprobe; their
// samples join to the image's.
TEST(TrackcutCodecs, WavPackPiecesVerifyAndCarryTheImagesTags) {
  if (!judges() || !have_program("wavpack") || !have_program("wvunpack")) GTEST_SKIP() << "no sox, ffprobe or wavpack";
  TempDir dir;
  make_image(dir.path("image.wav"), STEPS, LENGTH);
  dir.file("cover.png", COVER);
  ASSERT_EQ(run({"/usr/bin/env", "wavpack", "-q", "-w", "Artist=Image", "-w", "Comment=kept", "--write-binary-tag",
                 "Cover Art (Front)=@" + dir.path("cover.png"), dir.path("image.wav"), "-o", dir.path("image.wv")})
                .status,
            0);
  fs::remove(dir.path("image.wav"));
  dir.file("disc.cue", disc_sheet("image.wv"));
  const Result r = run({TRACKCUT, "-q", "-f", dir.path("disc.cue")});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string image = samples_of(dir.path("image.wv"));
  const std::string discid = musicbrainz_of_layout();
  std::string joined;
  fs::create_directory(dir.path("x"));
  for (int k = 0; k < 3; ++k) {
    const std::string piece = dir.path(piece_name(k, ".wv"));
    const long from = STARTS[k], to = k < 2 ? STARTS[k + 1] : LENGTH;
    ASSERT_TRUE(fs::exists(piece)) << piece;
    const Result verify = run({"/usr/bin/env", "wvunpack", "-q", "-v", piece});
    EXPECT_EQ(verify.status, 0) << piece << ": " << verify.err;
    struct Item {
      const char* field;
      std::string value;
    } items[] = {{"Title", TITLES[k]},
                 {"Artist", k == 1 ? "Guest" : "Band"},
                 {"Album", "Album"},
                 {"Comment", "kept"},
                 {"MUSICBRAINZ_DISCID", discid}};
    for (const auto& item : items) {
      EXPECT_EQ(run({"/usr/bin/env", "wvunpack", "-q", "-x", item.field, piece}).out, item.value) << piece << " " << item.field;
    }
    // wvunpack writes the cover beside the audio it decodes, in x/.
    ASSERT_EQ(run({"/usr/bin/env", "wvunpack", "-q", "-y", "-xx", "Cover Art (Front)=cover" + std::to_string(k), piece,
                   "-o", dir.path("x/decoded.wav")})
                  .status,
              0);
    EXPECT_TRUE(slurp(dir.path("x/cover" + std::to_string(k))) == COVER) << piece;
    EXPECT_NEAR(ffprobe_duration(piece), (to - from) / 44100.0, 1e-6) << piece;
    joined += samples_of(piece);
  }
  EXPECT_EQ(joined.size(), image.size());
  EXPECT_TRUE(joined == image);
}

// -o level=N is the FLAC encoder's level: more work, smaller pieces of
// the same samples. -o jobs=N changes who encodes a piece, not a byte of
// it.
TEST(TrackcutCodecs, LevelAndJobs) {
  if (!judges()) GTEST_SKIP() << "no sox or flac";
  TempDir dir;
  make_image(dir.path("image.wav"), STEPS, LENGTH);
  dir.file("disc.cue", disc_sheet("image.wav"));
  struct Run {
    const char* dir;
    const char* options;
  } runs[] = {{"fast", "level=0,jobs=1"}, {"best", "level=8,jobs=1"}, {"jobs", "level=8,jobs=3"}};
  for (const auto& c : runs) {
    fs::create_directory(dir.path(c.dir));
    const Result r = run({TRACKCUT, "-q", "--to", "flac", "-o", c.options, "-d", dir.path(c.dir), "-f", dir.path("disc.cue")});
    ASSERT_EQ(r.status, 0) << c.options << ": " << r.err;
  }
  for (int k = 0; k < 3; ++k) {
    const std::string name = "/" + piece_name(k, ".flac");
    const std::string fast = dir.path("fast") + name, best = dir.path("best") + name, jobs = dir.path("jobs") + name;
    EXPECT_GT(fs::file_size(fast), fs::file_size(best)) << name;
    EXPECT_TRUE(samples_of(fast) == samples_of(best)) << name;
    EXPECT_TRUE(slurp(jobs) == slurp(best)) << name;
  }
}

}  // namespace
}  // namespace e2e
