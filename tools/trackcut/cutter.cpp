/*
 * Cuts the planned pieces out of a sheet's audio files in parallel, and proves each one before it
 * counts. Image files are opened once to learn their shapes and lengths; each job then opens its
 * own readers, sums what it reads, writes to a temporary file of the batch and decodes that file
 * again to compare. The jobs share a queue of pieces and the first failure, while the calling
 * thread shows progress, joins them and reports. Nothing takes its final name until batch_commit,
 * so cut_pieces and sheet_add must both come before it.
 */
#include "cutter.hpp"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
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

/// What the jobs share: the next piece to take, the bytes done, and the
/// first failure, which stops every job.
class Shared {
 public:
  explicit Shared(std::vector<std::size_t> order) : order_(std::move(order)) {}

  /// The next piece for a job to take, or none left (or stopped).
  std::optional<std::size_t> next_piece() {
    std::lock_guard lock(mutex_);
    if (failed_ || next_ >= order_.size()) return std::nullopt;
    return order_[next_++];
  }
  /// Stops every job with the first failure's words.
  void fail(std::string text, std::string name) {
    std::lock_guard lock(mutex_);
    // Later failures are often only the other jobs stopping, so the words of the first are kept
    // and the rest dropped.
    if (!failed_) {
      error_ = std::move(text);
      error_name_ = std::move(name);
    }
    failed_ = true;
    changed_.notify_all();
  }
  bool failed() const { return failed_; }
  void add_done(std::uint64_t bytes) { done_ += bytes; }
  std::uint64_t done() const { return done_; }
  /// A piece whole, or a side ended.
  void finished(bool piece) {
    std::lock_guard lock(mutex_);
    // A true adds 1 and a false adds 0: a side that ends only wakes the waiting thread.
    pieces_done_ += piece;
    changed_.notify_all();
  }
  /// Waits up to `wait` for a piece to be done or a failure; the pieces done.
  std::size_t wait(std::chrono::milliseconds wait) {
    std::unique_lock lock(mutex_);
    // There is no condition to test here, so this may return early or miss a notice sent between
    // two calls. The caller loops, and the time limit bounds the delay.
    changed_.wait_for(lock, wait);
    return pieces_done_;
  }
  // Read without the lock, so only once the threads that may set it are joined.
  const std::string& error() const { return error_; }
  const std::string& error_name() const { return error_name_; }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  const std::vector<std::size_t> order_;
  std::size_t next_ = 0, pieces_done_ = 0;
  // Atomic because the jobs test it between blocks without taking the lock.
  std::atomic<bool> failed_ = false;
  std::atomic<std::uint64_t> done_ = 0;
  std::string error_, error_name_;
};


/// The progress line, at most a few times a second.
class Progress {
 public:
  Progress(bool on, std::uint64_t total_bytes, std::size_t pieces)
      : on_(on), total_(total_bytes), pieces_(pieces), start_(std::chrono::steady_clock::now()) {}
  ~Progress() { clear(); }
  /// `pieces_done` whole of all, `done_bytes` of the samples.
  void show(std::size_t pieces_done, std::uint64_t done_bytes) {
    if (!on_) return;
    const auto now = std::chrono::steady_clock::now();
    // The first call prints at once; after that, calls within 200 ms of the last line shown are
    // dropped.
    if (shown_ && now - last_ < std::chrono::milliseconds(200)) return;
    last_ = now;
    shown_ = true;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    const double rate = seconds > 0 ? done_bytes / seconds / 1e6 : 0;
    std::fprintf(stderr, "\r%zu of %zu tracks done, %u%%, %.1f MB/s ", pieces_done, pieces_,
                 total_ > 0 ? static_cast<unsigned>(done_bytes * 100 / total_) : 100u, rate);
    std::fflush(stderr);
  }
  void clear() {
    if (!shown_) return;
    // Back to the first column, then erase to the end of the line, so that what is printed next
    // starts on a clean line.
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

// Decodes the temporary file from its start and sums it the way the job summed its input. An empty
// result means that shape, count and sum all agree; otherwise it holds the words for the failure.
// The writer must have finished the file before this is called.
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
    // Sums count single values, not frames: 16384 stereo frames add 32768.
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
  // Rounded down: 1000000 frames at 44100 Hz are 22675 ms, printed as 0:22.675. The rate must not
  // be 0.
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
  // The name is joined on outside the fixed buffer, so a long one is not cut short.
  return sheet::printable(name) + line;
}

// The vectors are as long as the sheet's file list, so a file's index in the sheet serves in all
// of them; files that plan_files does not give keep a null reader. A file that does not open is no
// failure here: its reason stays in `why`, and `opened` stays false for the caller to judge.
Image image_open(const sheet::Disc& disc, const std::string& directory) {
  Image image;
  image.paths.resize(disc.files.size());
  image.readers.resize(disc.files.size());
  image.files.resize(disc.files.size());
  image.containers.resize(disc.files.size(), audio::Container::SELF_DESCRIBED);
  for (const int f : plan_files(disc)) {
    const sheet::FileEntry& entry = disc.files[f];
    image.paths[f] = sheet::sheet_file_path(directory, entry.name);
    const sheet::AudioCoding coding = sheet::audio_kind(entry).coding;
    const audio::Container container = coding == sheet::AudioCoding::RAW_LITTLE ? audio::Container::RAW_LITTLE
                                       : coding == sheet::AudioCoding::RAW_BIG  ? audio::Container::RAW_BIG
                                                                                : audio::Container::SELF_DESCRIBED;
    ImageFile& file = image.files[f];
    image.containers[f] = container;
    image.readers[f] = audio::open_reader(image.paths[f], container, file.why);
    if (!image.readers[f]) continue;
    file.opened = true;
    file.codec = image.readers[f]->codec();
    file.shape = image.readers[f]->shape();
    file.frames = image.readers[f]->frames();
  }
  return image;
}

// Lengths are gathered only for files that an index point lies in, and a point in no file is
// passed over. An opened file gives its length from the frames already known; the others are
// measured from the sheet's entry.
std::optional<std::string> image_toc(const sheet::Disc& disc, const Image& image, const std::string& directory,
                                     tool::DiscToc& toc) {
  std::vector<tool::FileLength> lengths(disc.files.size());
  for (const auto& t : disc.tracks) {
    for (const auto& p : t.indexes) {
      if (p.file < 0 || lengths[p.file].state == tool::FileLength::State::MEASURED) continue;
      const ImageFile& f = image.files[p.file];
      // Samples to CD frames, rounded down: 441000 frames at 44100 Hz make 750.
      lengths[p.file] = f.opened ? tool::FileLength(static_cast<sheet::frames>(f.frames * 75 / f.shape.rate))
                                 : tool::file_length(disc, p.file, directory);
    }
  }
  return tool::disc_toc(disc, lengths, toc);
}

// Opens a second reader on a file of the image, since a reader has one position and jobs cannot
// share it. The plan's positions were worked out from what image_open found, so a file with
// another shape, length or codec by now is refused. Null means failure, with `error` set.
std::unique_ptr<audio::Reader> image_reader(const Image& image, int file, std::string& error) {
  auto reader = audio::open_reader(image.paths[file], image.containers[file], error);
  const ImageFile& was = image.files[file];
  if (reader && (!(reader->shape() == was.shape) || reader->frames() != was.frames || reader->codec() != was.codec)) {
    error = "the file changed while it was cut";
    reader.reset();
  }
  return reader;
}

// `targets` and `tags` run parallel to the plan's pieces, and the report comes back in that same
// order, whatever order the jobs end in. The pieces are left as temporary files in the batch; a
// failure ends the run through tool::fail before any is committed.
std::vector<std::string> cut_pieces(Image& image, const Plan& plan, const std::vector<std::string>& targets,
                const std::vector<audio::Metadata>& tags, const CutSettings& settings, sheet::FileBatch& batch) {
  const std::size_t count = plan.pieces.size();
  // A piece's place in the batch may differ from its place in the plan, as the batch may hold
  // other files. All are added before the threads start, so that the jobs only look them up.
  std::vector<std::size_t> slot(count);
  for (std::size_t k = 0; k < count; ++k) {
    sheet::SheetFailure failure;
    const auto i = batch.add(targets[k], failure);
    if (!i) tool::fail(failure);
    slot[k] = *i;
  }
  // hardware_concurrency may return 0 where the count is not known, hence the floor of one job.
  // More jobs than pieces would have nothing to take.
  unsigned jobs = settings.jobs > 0 ? static_cast<unsigned>(settings.jobs) : std::thread::hardware_concurrency();
  if (jobs == 0) jobs = 1;
  jobs = static_cast<unsigned>(std::min<std::size_t>(jobs, count));
  // The longest pieces first, so that the last to end are short ones.
  std::vector<std::size_t> order(count);
  for (std::size_t k = 0; k < count; ++k) order[k] = k;
  // Stable, so pieces of equal length keep the plan's order.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return plan.pieces[a].frames() > plan.pieces[b].frames(); });
  Shared shared(std::move(order));
  // Whole bytes a value, rounded up: 16 bits take 2 and 20 bits take 3. This feeds the progress
  // line only.
  auto bytes_of = [](const Piece& p, std::uint64_t values) { return values * ((p.shape.bits + 7) / 8); };

  // Each job takes a piece whole: its own reader of each file it lies in,
  // moved to its first sample; its samples summed as they are read and
  // given to its writer; the piece finished, synced and decoded again.
  // The memory is a block and a codec's state a job.
  std::vector<audio::SampleSum> read(count);
  // Returning from here ends one job; through shared.fail it also stops the others. A piece is
  // handed out once, so only one job touches its entry in `read` and no lock is needed.
  auto encode = [&] {
    std::vector<std::int32_t> block;
    while (const auto k = shared.next_piece()) {
      const Piece& piece = plan.pieces[*k];
      const unsigned channels = piece.shape.channels;
      // Sized again for each piece, as the channel count may differ between them.
      block.resize(BLOCK * channels);
      std::string error;
      audio::WriteSettings ws;
      ws.level = settings.level;
      ws.metadata = tags[*k];
      std::unique_ptr<audio::Writer> writer = audio::open_writer(batch.fd(slot[*k]), settings.codec, piece.shape, ws, error);
      if (!writer) return shared.fail(error, targets[*k]);
      for (const Segment& s : piece.segments) {
        auto reader = image_reader(image, s.file, error);
        if (!reader || !reader->seek(s.first, error)) return shared.fail(error, image.paths[s.file]);
        for (std::uint64_t left = s.count; left > 0;) {
          if (shared.failed()) return;
          // Never asks past the segment's end, so the next piece's samples are not taken into this
          // one.
          const std::int64_t n = reader->read(block.data(), std::min<std::uint64_t>(BLOCK, left), error);
          if (n <= 0) return shared.fail(n == 0 ? "the file ends before its length" : error, image.paths[s.file]);
          const std::uint64_t values = static_cast<std::uint64_t>(n) * channels;
          // Summed before the writer sees them, so that the check afterwards compares the file
          // with what was read.
          read[*k].add(block.data(), values);
          if (!writer->write(block.data(), static_cast<std::uint64_t>(n), error)) return shared.fail(error, targets[*k]);
          left -= static_cast<std::uint64_t>(n);
          shared.add_done(bytes_of(piece, values));
        }
      }
      if (!writer->finish(error)) return shared.fail(error, targets[*k]);
      // The writer is let go before the sync and the check, so that nothing of it is still at work
      // on the file when it is decoded.
      writer.reset();
      if (::fsync(batch.fd(slot[*k])) != 0) {
        return shared.fail(std::string("unable to write file: ") + std::strerror(errno), targets[*k]);
      }
      const std::string bad = verify_written(batch.temporary(slot[*k]), piece.shape, read[*k]);
      if (!bad.empty()) return shared.fail(bad, targets[*k]);
      // Counted only now, after the check: a piece shown as done has already been read back.
      shared.finished(true);
    }
  };
  // Where on_read is set, one more reader takes the image in order beside
  // the jobs, and what it reads of each piece must be what the piece's job
  // read.
  std::vector<audio::SampleSum> in_order(count);
  // Runs on one thread and is the only user of image.readers while the jobs run, moving their
  // positions as it goes. on_read is called from that thread, in the plan's order, with each
  // block's true place in its file.
  auto pass = [&] {
    std::vector<std::int32_t> block;
    for (std::size_t k = 0; k < count; ++k) {
      const Piece& piece = plan.pieces[k];
      const unsigned channels = piece.shape.channels;
      block.resize(BLOCK * channels);
      for (const Segment& s : piece.segments) {
        audio::Reader& reader = *image.readers[s.file];
        std::string error;
        // What lies between two segments of a file is a stretch the plan
        // leaves out (a data track's).
        if (!reader.seek(s.first, error)) return shared.fail(error, image.paths[s.file]);
        for (std::uint64_t at = s.first; at < s.first + s.count;) {
          if (shared.failed()) return;
          const std::int64_t n = reader.read(block.data(), std::min<std::uint64_t>(BLOCK, s.first + s.count - at), error);
          if (n <= 0) return shared.fail(n == 0 ? "the file ends before its length" : error, image.paths[s.file]);
          settings.on_read(Segment{s.file, at, static_cast<std::uint64_t>(n)}, block.data());
          in_order[k].add(block.data(), static_cast<std::uint64_t>(n) * channels);
          at += static_cast<std::uint64_t>(n);
        }
      }
    }
  };

  std::uint64_t total = 0;
  // The ordered pass adds nothing to the bytes done, so the percentage measures the jobs alone.
  for (const auto& p : plan.pieces) total += bytes_of(p, p.frames() * p.shape.channels);
  Progress progress(settings.progress, total, count);
  std::vector<std::thread> workers;
  for (unsigned j = 0; j < jobs; ++j) {
    workers.emplace_back([&] {
      encode();
      shared.finished(false);
    });
  }
  // This thread comes on top of the number of jobs asked for.
  if (settings.on_read) {
    workers.emplace_back([&] {
      pass();
      shared.finished(false);
    });
  }
  // Ends when all pieces are done or something failed. The ordered pass may still be reading then,
  // and the joins below wait for it.
  for (std::size_t done = 0; done < count && !shared.failed();) {
    done = shared.wait(std::chrono::milliseconds(200));
    progress.show(done, shared.done());
  }
  // Joining comes before any exit or result: the sums and the error words are read without a lock
  // from here on.
  for (auto& w : workers) w.join();
  progress.clear();
  if (shared.failed()) fail(shared.error(), shared.error_name());
  std::vector<std::string> report;
  for (std::size_t k = 0; k < count; ++k) {
    const Piece& p = plan.pieces[k];
    // Guards the whole count: a 1000-frame stereo piece must have given 2000 values.
    if (read[k].count() != p.frames() * p.shape.channels) {
      fail("the samples read for the piece are not as many as it has", targets[k]);
    }
    // Two separate reads of the same stretch must agree, which catches a file that read
    // differently the second time.
    if (settings.on_read && (in_order[k].count() != read[k].count() || in_order[k].value() != read[k].value())) {
      fail("the samples read for the piece are not those the image gives in order", targets[k]);
    }
    report.push_back(report_line(targets[k], p.frames(), p.shape.rate, read[k].value()));
  }
  return report;
}

// Writes a cue sheet for the pieces into the same batch, so that it takes its place together with
// them. `targets` runs parallel to the plan's pieces, and each piece must have at least one
// segment.
void sheet_add(const sheet::Disc& disc, const Image& image, const Plan& plan, const std::vector<std::string>& targets,
               const std::string& path, sheet::FileBatch& batch) {
  sheet::KnownLengths offsets;
  sheet::frames at = 0;
  for (const int f : plan.files) {
    // Where each file begins if all are laid end to end, in CD frames: two files of 750 give 0 and
    // 750.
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

// Stop signals are held while the files take their names, and the commit asks through the callback
// whether one is waiting. `stopped` keeps the signal's number for the message and the exit.
void batch_commit(sheet::FileBatch& batch) {
  tool::StopSignalsHeld held;
  int stopped = 0;
  const auto failure = batch.commit([&] { return (stopped = held.pending()) != 0; });
  // Tested before `failure`, so that an interrupted commit is reported as an interruption.
  if (stopped != 0) {
    tool::flush_stdout();
    std::fprintf(stderr, "error: interrupted by %s: no piece written\n", tool::stop_signal_name(stopped));
    tool::end_by_signal(stopped);
  }
  if (failure) tool::fail(*failure);
  // Every file is in place: a signal from here on would end the run with
  // the status of one that wrote nothing.
  held.to_the_end();
}

}  // namespace trackcut
