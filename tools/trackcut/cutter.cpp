#include "cutter.hpp"

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "cli.hpp"
#include "sheet/cue.hpp"
#include "sheet/files.hpp"
#include "sheet/layout.hpp"
#include "sheet/paths.hpp"
#include "sheet/printable.hpp"
#include "stop_signals.hpp"

namespace trackcut {

namespace {

/// Frames in one block handed from the reader to a piece's encoder.
constexpr std::uint64_t BLOCK = 16384;

[[noreturn]] void fail(const std::string& text, const std::string& name) {
  tool::fail(sheet::SheetFailure{text, name, 0});
}

/// What the reader hands the encoders: per piece, a queue of blocks that
/// ends when `closed`; blocks in flight are bounded in all.
class Channels {
 public:
  Channels(std::size_t pieces, std::size_t budget) : queues_(pieces), closed_(pieces, false), budget_(budget) {}

  /// Waits for room, then queues the block; false once `abort`.
  bool put(std::size_t piece, std::vector<std::int32_t> block) {
    std::unique_lock lock(mutex_);
    room_.wait(lock, [&] { return in_flight_ < budget_ || aborted_; });
    if (aborted_) return false;
    ++in_flight_;
    queues_[piece].push_back(std::move(block));
    ready_.notify_all();
    return true;
  }
  void close(std::size_t piece) {
    std::lock_guard lock(mutex_);
    closed_[piece] = true;
    ready_.notify_all();
  }
  /// The piece's next block; empty at its end or once aborted.
  std::vector<std::int32_t> take(std::size_t piece) {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [&] { return !queues_[piece].empty() || closed_[piece] || aborted_; });
    if (aborted_ || queues_[piece].empty()) return {};
    std::vector<std::int32_t> block = std::move(queues_[piece].front());
    queues_[piece].pop_front();
    --in_flight_;
    room_.notify_all();
    return block;
  }
  /// Stops every side with the first failure's words.
  void abort(std::string text, std::string name) {
    std::lock_guard lock(mutex_);
    if (!aborted_) {
      error_ = std::move(text);
      error_name_ = std::move(name);
    }
    aborted_ = true;
    room_.notify_all();
    ready_.notify_all();
  }
  bool aborted() {
    std::lock_guard lock(mutex_);
    return aborted_;
  }
  /// The next piece for an encoder to take, or none left.
  std::optional<std::size_t> next_piece() {
    std::lock_guard lock(mutex_);
    if (aborted_ || next_ >= queues_.size()) return std::nullopt;
    return next_++;
  }
  const std::string& error() const { return error_; }
  const std::string& error_name() const { return error_name_; }

 private:
  std::mutex mutex_;
  std::condition_variable room_, ready_;
  std::vector<std::deque<std::vector<std::int32_t>>> queues_;
  std::vector<bool> closed_;
  std::size_t budget_, in_flight_ = 0, next_ = 0;
  bool aborted_ = false;
  std::string error_, error_name_;
};

/// What each piece was given, and how long it came out.
struct Given {
  audio::SampleSum sum;
};

/// The progress line, at most a few times a second.
class Progress {
 public:
  Progress(bool on, std::uint64_t total_bytes, std::size_t pieces)
      : on_(on), total_(total_bytes), pieces_(pieces), start_(std::chrono::steady_clock::now()) {}
  ~Progress() { clear(); }
  void show(std::size_t piece, std::uint64_t done_bytes) {
    if (!on_) return;
    const auto now = std::chrono::steady_clock::now();
    if (shown_ && now - last_ < std::chrono::milliseconds(200)) return;
    last_ = now;
    shown_ = true;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    const double rate = seconds > 0 ? done_bytes / seconds / 1e6 : 0;
    std::fprintf(stderr, "\rtrack %zu of %zu, %u%%, %.1f MB/s ", piece + 1, pieces_,
                 total_ > 0 ? static_cast<unsigned>(done_bytes * 100 / total_) : 100u, rate);
    std::fflush(stderr);
  }
  void clear() {
    if (!shown_) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    shown_ = false;
  }

 private:
  bool on_;
  std::uint64_t total_;
  std::size_t pieces_;
  std::chrono::steady_clock::time_point start_, last_;
  bool shown_ = false;
};

}  // namespace

std::string verify_written(const std::string& temporary, const audio::Shape& shape, const audio::SampleSum& given) {
  std::string error;
  auto reader = audio::open_reader(temporary, audio::Container::SELF_DESCRIBED, error);
  if (!reader) return "the piece written does not read back: " + error;
  if (!(reader->shape() == shape)) return "the piece written reads back in another shape";
  audio::SampleSum back;
  std::vector<std::int32_t> buffer(BLOCK * shape.channels);
  for (;;) {
    const std::int64_t n = reader->read(buffer.data(), BLOCK, error);
    if (n < 0) return "the piece written does not read back: " + error;
    if (n == 0) break;
    back.add(buffer.data(), static_cast<std::uint64_t>(n) * shape.channels);
  }
  if (back.count() != given.count() || back.value() != given.value()) {
    return "the piece written decodes to other samples than it was given (" +
           std::to_string(back.count() / shape.channels) + " frames of " +
           std::to_string(given.count() / shape.channels) + ")";
  }
  return {};
}

namespace {

/// M:SS.mmm of a count of frames at a rate.
std::string duration_text(std::uint64_t frames, unsigned rate) {
  const std::uint64_t ms = frames * 1000 / rate;
  char text[64];
  std::snprintf(text, sizeof text, "%llu:%02llu.%03llu", static_cast<unsigned long long>(ms / 60000),
                static_cast<unsigned long long>(ms / 1000 % 60), static_cast<unsigned long long>(ms % 1000));
  return text;
}

}  // namespace

std::string report_line(const std::string& name, std::uint64_t frames, unsigned rate, std::uint64_t checksum) {
  char line[128];
  std::snprintf(line, sizeof line, ": %llu samples (%s), checksum %016llx", static_cast<unsigned long long>(frames),
                duration_text(frames, rate).c_str(), static_cast<unsigned long long>(checksum));
  return sheet::printable(name) + line;
}

Image image_open(const sheet::Disc& disc, const std::string& directory) {
  Image image;
  image.paths.resize(disc.files.size());
  image.readers.resize(disc.files.size());
  image.files.resize(disc.files.size());
  for (const int f : plan_files(disc)) {
    const sheet::FileEntry& entry = disc.files[f];
    image.paths[f] = sheet::sheet_file_path(directory, entry.name);
    const sheet::AudioCoding coding = sheet::audio_kind(entry).coding;
    const audio::Container container = coding == sheet::AudioCoding::RAW_LITTLE ? audio::Container::RAW_LITTLE
                                       : coding == sheet::AudioCoding::RAW_BIG  ? audio::Container::RAW_BIG
                                                                                : audio::Container::SELF_DESCRIBED;
    ImageFile& file = image.files[f];
    image.readers[f] = audio::open_reader(image.paths[f], container, file.why);
    if (!image.readers[f]) continue;
    file.opened = true;
    file.codec = image.readers[f]->codec();
    file.shape = image.readers[f]->shape();
    file.frames = image.readers[f]->frames();
  }
  return image;
}

std::optional<std::string> image_toc(const sheet::Disc& disc, const Image& image, const std::string& directory,
                                     tool::DiscToc& toc) {
  std::vector<tool::FileLength> lengths(disc.files.size());
  for (const auto& t : disc.tracks) {
    for (const auto& p : t.indexes) {
      if (p.file < 0 || lengths[p.file].state == tool::FileLength::State::MEASURED) continue;
      const ImageFile& f = image.files[p.file];
      lengths[p.file] = f.opened ? tool::FileLength(static_cast<sheet::frames>(f.frames * 75 / f.shape.rate))
                                 : tool::file_length(disc, p.file, directory);
    }
  }
  return tool::disc_toc(disc, lengths, toc);
}

std::vector<std::string> cut_pieces(Image& image, const Plan& plan, const std::vector<std::string>& targets,
                const std::vector<audio::Metadata>& tags, const CutSettings& settings, sheet::FileBatch& batch) {
  const std::size_t count = plan.pieces.size();
  std::vector<std::unique_ptr<audio::Writer>> writers(count);
  std::vector<std::size_t> slot(count);
  for (std::size_t k = 0; k < count; ++k) {
    sheet::SheetFailure failure;
    const auto i = batch.add(targets[k], failure);
    if (!i) tool::fail(failure);
    slot[k] = *i;
    audio::WriteSettings ws;
    ws.level = settings.level;
    ws.metadata = tags[k];
    std::string error;
    writers[k] = audio::open_writer(batch.fd(*i), settings.codec, plan.pieces[k].shape, ws, error);
    if (!writers[k]) fail(error, targets[k]);
  }
  unsigned jobs = settings.jobs > 0 ? static_cast<unsigned>(settings.jobs) : std::thread::hardware_concurrency();
  if (jobs == 0) jobs = 1;
  jobs = static_cast<unsigned>(std::min<std::size_t>(jobs, count));
  // Two blocks a job in flight: the memory stays that, however long the image.
  Channels channels(count, 2 * jobs + 2);
  std::vector<Given> given(count);
  auto encode = [&] {
    while (const auto k = channels.next_piece()) {
      const Piece& piece = plan.pieces[*k];
      std::string error;
      for (;;) {
        std::vector<std::int32_t> block = channels.take(*k);
        if (block.empty()) break;
        given[*k].sum.add(block.data(), block.size());
        if (!writers[*k]->write(block.data(), block.size() / piece.shape.channels, error)) {
          channels.abort(error, targets[*k]);
          return;
        }
      }
      if (channels.aborted()) return;
      if (!writers[*k]->finish(error)) {
        channels.abort(error, targets[*k]);
        return;
      }
      writers[*k].reset();
      if (::fsync(batch.fd(slot[*k])) != 0) {
        channels.abort(std::string("unable to write file: ") + std::strerror(errno), targets[*k]);
        return;
      }
      const std::string bad = verify_written(batch.temporary(slot[*k]), piece.shape, given[*k].sum);
      if (!bad.empty()) {
        channels.abort(bad, targets[*k]);
        return;
      }
    }
  };
  std::vector<std::thread> workers;
  for (unsigned j = 0; j < jobs; ++j) workers.emplace_back(encode);

  // The reader: every file once, in the timeline's order, its blocks
  // handed to the piece they belong to.
  std::uint64_t total = 0, done = 0;
  for (const auto& p : plan.pieces) total += p.frames() * p.shape.channels * ((p.shape.bits + 7) / 8);
  Progress progress(settings.progress, total, count);
  std::vector<audio::SampleSum> read(count);
  std::vector<std::uint64_t> position(image.readers.size(), 0);
  std::string error, error_name;
  for (std::size_t k = 0; k < count && error.empty(); ++k) {
    const Piece& piece = plan.pieces[k];
    const unsigned channels_n = piece.shape.channels;
    for (const Segment& s : piece.segments) {
      audio::Reader& reader = *image.readers[s.file];
      if (position[s.file] != s.first) {
        // Only a stretch the plan leaves out (a data track's) lies between.
        std::vector<std::int32_t> skip(BLOCK * channels_n);
        while (position[s.file] < s.first && error.empty()) {
          const std::uint64_t want = std::min<std::uint64_t>(BLOCK, s.first - position[s.file]);
          const std::int64_t n = reader.read(skip.data(), want, error);
          if (n <= 0) {
            if (error.empty()) error = "the file ends before its length";
            error_name = image.paths[s.file];
            break;
          }
          position[s.file] += static_cast<std::uint64_t>(n);
        }
      }
      std::uint64_t left = s.count;
      while (left > 0 && error.empty()) {
        std::vector<std::int32_t> block(std::min<std::uint64_t>(BLOCK, left) * channels_n);
        const std::int64_t n = reader.read(block.data(), block.size() / channels_n, error);
        if (n <= 0) {
          if (error.empty()) error = "the file ends before its length";
          error_name = image.paths[s.file];
          break;
        }
        block.resize(static_cast<std::size_t>(n) * channels_n);
        if (settings.on_read) settings.on_read(Segment{s.file, position[s.file], static_cast<std::uint64_t>(n)}, block.data());
        read[k].add(block.data(), block.size());
        position[s.file] += static_cast<std::uint64_t>(n);
        left -= static_cast<std::uint64_t>(n);
        done += block.size() * ((piece.shape.bits + 7) / 8);
        if (!channels.put(k, std::move(block))) break;
        progress.show(k, done);
      }
    }
    channels.close(k);
  }
  if (!error.empty()) channels.abort(error, error_name);
  for (auto& w : workers) w.join();
  progress.clear();
  if (channels.aborted()) fail(channels.error(), channels.error_name());
  // What each encoder took is what was read for its piece, all of it.
  std::vector<std::string> report;
  for (std::size_t k = 0; k < count; ++k) {
    const Piece& p = plan.pieces[k];
    if (read[k].count() != p.frames() * p.shape.channels || given[k].sum.count() != read[k].count() ||
        given[k].sum.value() != read[k].value()) {
      fail("the samples given to the piece are not those read for it", targets[k]);
    }
    report.push_back(report_line(targets[k], p.frames(), p.shape.rate, read[k].value()));
  }
  return report;
}

void sheet_add(const sheet::Disc& disc, const Image& image, const Plan& plan, const std::vector<std::string>& targets,
               const std::string& path, sheet::FileBatch& batch) {
  sheet::KnownLengths offsets;
  sheet::frames at = 0;
  for (const int f : plan.files) {
    offsets[f] = at;
    at += static_cast<sheet::frames>(image.files[f].frames * 75 / image.files[f].shape.rate);
  }
  std::vector<sheet::PieceFile> pieces;
  for (std::size_t k = 0; k < plan.pieces.size(); ++k) {
    const Segment& s = plan.pieces[k].segments.front();
    // Segments begin at a point's whole sample, so at a whole CD frame.
    pieces.push_back(sheet::PieceFile{sheet::base_name(targets[k]), s.file,
                                      static_cast<sheet::frames>(s.first * 75 / plan.pieces[k].shape.rate)});
  }
  const std::string text = sheet::cue_text(sheet::disc_for_pieces(disc, pieces, offsets));
  sheet::SheetFailure failure;
  const auto i = batch.add(path, failure);
  if (!i) tool::fail(failure);
  if (!sheet::write_all(batch.fd(*i), text)) tool::fail(sheet::SheetFailure{"unable to write file", path, errno});
}

void batch_commit(sheet::FileBatch& batch) {
  tool::StopSignalsHeld held;
  int stopped = 0;
  const auto failure = batch.commit([&] { return (stopped = held.pending()) != 0; });
  if (stopped != 0) {
    tool::flush_stdout();
    std::fprintf(stderr, "error: interrupted by %s: no piece written\n", tool::stop_signal_name(stopped));
    tool::end_by_signal(stopped);
  }
  if (failure) tool::fail(*failure);
}

}  // namespace trackcut
