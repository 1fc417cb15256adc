// The cut itself: the image's files opened, each piece read from them and
// encoded by one of several jobs into its temporary of a batch, decoded
// again and checked against what was read for it, and the batch put in
// place whole.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/audio.hpp"
#include "disc_ids.hpp"
#include "plan.hpp"
#include "sheet/disc.hpp"
#include "sheet/replace_file.hpp"

namespace trackcut {

struct CutSettings {
  audio::Codec codec = audio::Codec::WAV;
  int level = 5;
  /// Pieces encoded at once; 0 for as many as the processors.
  int jobs = 0;
  bool verbose = false;
  /// One progress line on stderr, updated in place.
  bool progress = false;
  /// Given, where set, each stretch of samples of the pieces as the image
  /// holds them, in each file's order (on a thread of its own, which reads
  /// the image once more for it).
  std::function<void(const Segment& where, const std::int32_t* samples)> on_read;
};

/// The disc's files as found and opened: a reader, a path, how the sheet
/// says it holds its audio and what the plan needs of each of
/// plan_files(), by place in Disc::files.
struct Image {
  std::vector<std::string> paths;
  std::vector<std::unique_ptr<audio::Reader>> readers;
  std::vector<ImageFile> files;
  std::vector<audio::Container> containers;
};

/// Opens the files of the disc that the plan reads, each found as the
/// tools find a sheet's files from `directory`; one not opened has why.
Image image_open(const sheet::Disc& disc, const std::string& directory);

/// The disc's table of contents, its files as long as the image's readers
/// found them (any other file an index point lies in, a data track's,
/// measured as the tools measure a sheet's files from `directory`);
/// disc_toc's reason where there is none.
std::optional<std::string> image_toc(const sheet::Disc& disc, const Image& image, const std::string& directory,
                                     tool::DiscToc& toc);

/// Another reader of one of the image's files, as image_open found it;
/// null with `error` set where it cannot be opened, or is no longer of the
/// shape and length it was.
std::unique_ptr<audio::Reader> image_reader(const Image& image, int file, std::string& error);

/// Writes each piece to a temporary of `batch` beside `targets[k]`, with
/// its tags, settings.jobs pieces at once, each read by its job from the
/// image with readers of its own, its samples summed as they are read;
/// then syncs it, decodes it again and compares its samples with those
/// read. With settings.on_read, the image is read once more in order for
/// it, and what it reads of each piece must be what the piece's job read.
/// Any failure ends the run
/// (the batch, unwound, leaves no temporary). Gives, for -v, a line for
/// each piece: "NAME: N samples (M:SS.mmm), checksum X".
std::vector<std::string> cut_pieces(Image& image, const Plan& plan, const std::vector<std::string>& targets,
                const std::vector<audio::Metadata>& tags, const CutSettings& settings, sheet::FileBatch& batch);

/// Decodes the file written at `temporary` and compares it with the
/// samples it was given (their shape and sum); the failure's words, or
/// empty.
std::string verify_written(const std::string& temporary, const audio::Shape& shape, const audio::SampleSum& given);

/// The -v line of a file written or read: "NAME: N samples (M:SS.mmm),
/// checksum X", the checksum a SampleSum's value in hex.
std::string report_line(const std::string& name, std::uint64_t frames, unsigned rate, std::uint64_t checksum);

/// Adds the CUE sheet of the pieces at `path` to the batch: one FILE per
/// piece by its base name, as sheet::disc_for_pieces lays them out.
void sheet_add(const sheet::Disc& disc, const Image& image, const Plan& plan, const std::vector<std::string>& targets,
               const std::string& path, sheet::FileBatch& batch);

/// Puts the batch in place with the stop signals held off: a signal that
/// came meanwhile, or a failure, leaves no file of it and ends the run.
void batch_commit(sheet::FileBatch& batch);

}  // namespace trackcut
