/*
 * Joins the audio files a sheet names into one image and writes a CUE sheet for it. The files are
 * opened and compared with the first one's shape, then both output names are settled before
 * anything is written. The samples then go block by block through one writer into a temporary of a
 * batch, summed per file and overall. For FLAC the sheet is embedded next, and the temporary is
 * decoded and compared with the overall sum. Only then is the CUE file added and the batch
 * committed, so a failure at an earlier step leaves neither output in place.
 */
#include "join.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cli.hpp"
#include "names.hpp"  // trackmove's
#include "renames.hpp"
#include "say.hpp"
#include "sheet/cdtext.hpp"
#include "sheet/cue.hpp"
#include "sheet/files.hpp"
#include "sheet/flac_output.hpp"
#include "sheet/layout.hpp"
#include "sheet/paths.hpp"
#include "sheet/replace_file.hpp"

namespace trackcut {

namespace {

/// Frames in one block copied from a file to the image.
constexpr std::uint64_t BLOCK = 16384;

// Declared noreturn, so the code after a failed check may rely on that check having held.
[[noreturn]] void fail(const std::string& text, const std::string& name) {
  tool::fail(sheet::SheetFailure{text, name, 0});
}

std::string shape_words(const audio::Shape& s) {
  return std::to_string(s.rate) + " Hz, " + std::to_string(s.channels) + " channels of " + std::to_string(s.bits) +
         " bits";
}

bool same_picture(const audio::Picture& a, const audio::Picture& b) {
  return a.type == b.type && a.mime == b.mime && a.description == b.description && a.data == b.data;
}

/// The image's path in `dir`: the template expanded for the disc (its
/// track 1, whose album fields it asks for) with the codec's suffix; the
/// set's sheet's stem where the sheet has none of the text it asks for.
trackmove::NewName image_name(const JoinSettings& settings, const sheet::Disc& set, const std::string& sheet_stem,
                              const std::string& suffix) {
  // A copy, because the template is rewritten below while the caller's settings are const.
  trackmove::RenameSettings s = settings.names;
  // The default asks for the album's performer only where there is one.
  if (s.name_template == JOIN_TEMPLATE && !sheet::cdtext_get("PERFORMER", set.cdtext ? &*set.cdtext : nullptr)) {
    s.name_template = "%T";
  }
  // The codec's suffix is cut from the template's end where it is there and put back below, so it
  // stands there once either way: "%A - %T" and "%A - %T%.%F" both end up as "%A - %T%.%F".
  std::string base = s.name_template;
  constexpr std::string_view own_suffix = "%.%F";
  if (base.size() >= own_suffix.size() && base.compare(base.size() - own_suffix.size(), own_suffix.size(), own_suffix) == 0) {
    base.resize(base.size() - own_suffix.size());
  }
  // The path handed to name_build as the old name carries the sheet's stem, which is what the "%f"
  // fallback below draws on when the sheet gives no text.
  const std::string old = settings.dir + "/" + sheet_stem + "." + suffix;
  s.name_template = base + std::string(own_suffix);
  trackmove::NewName name = trackmove::name_build(s, set, 0, old);
  if (name.no_sheet_text) {
    s.name_template = "%f%.%F";
    name = trackmove::name_build(s, set, 0, old);
  }
  name.track = 1;
  return name;
}

}  // namespace

// Takes each tag of the first file and looks for an equal one in every file, using up what it
// matches. With two equal ARTIST tags in the first file and one in the second, the first finds its
// partner and the second finds it taken, so one is kept. An empty list gives empty metadata.
audio::Metadata shared_metadata(const std::vector<audio::Metadata>& files) {
  audio::Metadata shared;
  if (files.empty()) return shared;
  std::vector<std::vector<bool>> taken(files.size());
  for (std::size_t k = 0; k < files.size(); ++k) taken[k].assign(files[k].tags.size(), false);
  for (const audio::Tag& tag : files.front().tags) {
    if (tag.name == "CUESHEET") continue;
    // The tag is shared where every file has one of that field and value
    // not yet matched to an earlier one.
    std::vector<std::size_t> match(files.size());
    bool everywhere = true;
    // The first file is searched too, so its own copy of the tag gets marked as used along with
    // the others. The search stops at the first file without a free match.
    for (std::size_t k = 0; k < files.size() && everywhere; ++k) {
      everywhere = false;
      for (std::size_t j = 0; j < files[k].tags.size(); ++j) {
        if (!taken[k][j] && files[k].tags[j] == tag) {
          match[k] = j;
          everywhere = true;
          break;
        }
      }
    }
    if (!everywhere) continue;
    // Marked only once every file has matched: a tag missing from a later file must not use up
    // entries in the earlier ones.
    for (std::size_t k = 0; k < files.size(); ++k) taken[k][match[k]] = true;
    shared.tags.push_back(tag);
  }
  for (const audio::Picture& p : files.front().pictures) {
    bool everywhere = true;
    for (const auto& f : files) {
      bool found = false;
      for (const auto& q : f.pictures) found = found || same_picture(p, q);
      everywhere = everywhere && found;
    }
    if (everywhere) shared.pictures.push_back(p);
  }
  return shared;
}

std::vector<std::string> join_run(const sheet::Disc& set, const std::string& sheet_path, const JoinSettings& settings) {
  Image image = image_open(set, sheet::sheet_directory(sheet_path.c_str()));
  const std::vector<int> files = sheet::audio_files(set);
  if (files.empty()) fail("the sheet has no audio track", sheet_path);
  // Every file opened, and of the first one's shape.
  std::map<int, sheet::SampleLength> lengths;
  // The first file's own turn comes first, so it is known to be opened before another file's shape
  // is compared with it. The lengths are keyed by the file's place in the set.
  for (const int f : files) {
    const ImageFile& file = image.files[f];
    if (!file.opened) fail(file.why, image.paths[f]);
    const ImageFile& first = image.files[files.front()];
    if (!(file.shape == first.shape)) {
      fail("the file is of " + shape_words(file.shape) + ", \"" + set.files[files.front()].name + "\" of " +
               shape_words(first.shape) + ": a joined image is of one shape",
           image.paths[f]);
    }
    lengths[f] = sheet::SampleLength{file.frames, file.shape.rate};
  }
  const ImageFile& first = image.files[files.front()];
  // A codec asked for wins. Otherwise the first file's is kept if it can be written, except that
  // AIFF gives WAV.
  const audio::Codec codec = settings.codec ? *settings.codec
                             : audio::codec_writable(first.codec) && first.codec != audio::Codec::AIFF ? first.codec
                                                                                                       : audio::Codec::WAV;
  const trackmove::NewName target =
      image_name(settings, set, sheet::name_stem(sheet::base_name(sheet_path)), audio::codec_suffix(codec) + 1);
  trackmove::NewName sheet_target;
  sheet_target.path = settings.dir + "/" +
                      (settings.sheet_name.empty() ? sheet::name_stem(sheet::base_name(target.path)) + ".cue"
                                                   : settings.sheet_name);
  // Both names are checked together, before the batch exists, so a refusal here has written
  // nothing.
  if (!trackmove::new_names_check({target, sheet_target})) throw tool::SheetExit{1};

  const sheet::Joined joined = sheet::disc_joined(set, lengths, sheet::base_name(target.path), "WAVE");
  if (!joined.disc) fail(joined.error, sheet_path);
  const std::string cue = sheet::cue_text(*joined.disc);

  std::vector<audio::Metadata> metadata;
  std::uint64_t total = 0;
  // The writer takes the tags and the total length when it is opened, so both are gathered before
  // any sample is read.
  for (const int f : files) {
    metadata.push_back(image.readers[f]->metadata());
    total += image.files[f].frames;
  }
  sheet::FileBatch batch;
  sheet::SheetFailure failure;
  const auto slot = batch.add(target.path, failure);
  if (!slot) tool::fail(failure);
  audio::WriteSettings ws;
  ws.level = settings.level;
  ws.metadata = shared_metadata(metadata);
  ws.frames = total;
  std::string error;
  auto writer = audio::open_writer(batch.fd(*slot), codec, first.shape, ws, error);
  if (!writer) fail(error, target.path);

  // Each file once, in the sheet's order, all of it into the image.
  std::vector<std::string> report;
  audio::SampleSum all;
  const unsigned channels = first.shape.channels;
  std::vector<std::int32_t> block(BLOCK * channels);
  for (const int f : files) {
    audio::SampleSum own;
    for (;;) {
      const std::int64_t n = image.readers[f]->read(block.data(), BLOCK, error);
      if (n < 0) fail(error, image.paths[f]);
      if (n == 0) break;
      // The reader and writer count frames, the sums count single values: a full block of 16384
      // stereo frames is 32768 values.
      const std::uint64_t values = static_cast<std::uint64_t>(n) * channels;
      own.add(block.data(), values);
      all.add(block.data(), values);
      if (!writer->write(block.data(), static_cast<std::uint64_t>(n), error)) fail(error, target.path);
    }
    // The total given to the writer and the index points of the joined sheet rest on the lengths
    // found at opening, so each file must deliver exactly that many samples.
    if (own.count() != image.files[f].frames * channels) fail("the file ends before its length", image.paths[f]);
    report.push_back(report_line(image.paths[f], image.files[f].frames, first.shape.rate, own.value()));
  }
  if (!writer->finish(error)) fail(error, target.path);
  writer.reset();
  if (::fsync(batch.fd(*slot)) != 0) fail(std::string("unable to write file: ") + std::strerror(errno), target.path);
  if (codec == audio::Codec::FLAC) {
    // A CD's CUESHEET block ends at a whole CD frame; an image that does
    // not takes the tag alone.
    const bool whole = first.shape.rate != 44100 || total % 588 == 0;
    if (!whole) tool::warn("the image ends within a CD frame: its FLAC CUESHEET block is left out, its tag holds the sheet");
    // The sheet goes into the temporary, which flac_embed replaces whole
    // by its copy: the batch then puts that copy in place.
    if (auto embedded = sheet::flac_embed(*joined.disc, batch.temporary(*slot).c_str(), cue,
                                          whole ? sheet::FlacBlock::WRITE : sheet::FlacBlock::MATCH)) {
      // The failure would otherwise name the temporary, which the user never chose.
      embedded->name = target.path;
      tool::fail(*embedded);
    }
  }
  // Checked by path and after the embedding, so what is decoded is the very file that the batch
  // will put in place, compared with the sum of all files in order.
  const std::string bad = verify_written(batch.temporary(*slot), first.shape, all);
  if (!bad.empty()) fail(bad, target.path);
  report.push_back(report_line(target.path, total, first.shape.rate, all.value()));

  const auto sheet_slot = batch.add(sheet_target.path, failure);
  if (!sheet_slot) tool::fail(failure);
  if (!sheet::write_all(batch.fd(*sheet_slot), cue)) {
    tool::fail(sheet::SheetFailure{"unable to write file", sheet_target.path, errno});
  }
  batch_commit(batch);
  return report;
}

}  // namespace trackcut
