// FLAC and Ogg FLAC images through libFLAC's stream decoder rather than
// libsndfile's: it gives the samples as the file's own values of any width
// to 32 bits (libsndfile reads FLAC of 8 to 24 only), says which frame is
// broken, checks the STREAMINFO MD5 of the whole, and hands over the
// Vorbis comment and PICTURE blocks on the way to the audio, so the file
// is opened once.
#include <FLAC/stream_decoder.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "codec_io.hpp"

namespace audio {

namespace {

/// What libFLAC's error status means, in words.
const char* decode_error(FLAC__StreamDecoderErrorStatus status) {
  switch (status) {
    case FLAC__STREAM_DECODER_ERROR_STATUS_LOST_SYNC:
      return "bytes that are no FLAC frame (lost sync)";
    case FLAC__STREAM_DECODER_ERROR_STATUS_BAD_HEADER:
      return "a broken frame header";
    case FLAC__STREAM_DECODER_ERROR_STATUS_FRAME_CRC_MISMATCH:
      return "a frame whose CRC does not match its data";
    case FLAC__STREAM_DECODER_ERROR_STATUS_UNPARSEABLE_STREAM:
      return "a frame that libFLAC cannot parse";
    default:
      return "a broken metadata block";
  }
}

class FlacReader : public Reader {
 public:
  FlacReader(int fd, bool ogg) : fd_(fd), ogg_(ogg), decoder_(FLAC__stream_decoder_new()) {}
  ~FlacReader() override {
    if (decoder_ != nullptr) FLAC__stream_decoder_delete(decoder_);
    close(fd_);
  }

  /// Reads the metadata up to the first frame; false with `error` set.
  bool open(std::string& error) {
    if (decoder_ == nullptr) {
      error = "out of memory";
      return false;
    }
    FLAC__stream_decoder_set_metadata_respond(decoder_, FLAC__METADATA_TYPE_VORBIS_COMMENT);
    FLAC__stream_decoder_set_metadata_respond(decoder_, FLAC__METADATA_TYPE_PICTURE);
    if (!start(true, error)) return false;
    if (shape_.bits < 8) {
      error = "its samples are of " + std::to_string(shape_.bits) + " bits; 8 to 32 bits are read";
      return false;
    }
    if (frames_ == 0) {
      error = "its STREAMINFO gives no length (0 samples), as a FLAC file written to a pipe has; re-encode it "
              "from a file (flac -f)";
      return false;
    }
    return true;
  }

  /// Starts libFLAC's decoder at the file's start and reads the metadata
  /// up to the first frame (taking it where `first`); false with `error`.
  bool start(bool first, std::string& error) {
    if (!first && lseek(fd_, 0, SEEK_SET) < 0) {
      error = system_error(errno);
      return false;
    }
    FLAC__stream_decoder_set_md5_checking(decoder_, first);
    const auto status =
        ogg_ ? FLAC__stream_decoder_init_ogg_stream(decoder_, &FlacReader::read_bytes, &FlacReader::seek_bytes,
                                                    &FlacReader::tell_bytes, &FlacReader::length_bytes,
                                                    &FlacReader::at_end, &FlacReader::write_frame,
                                                    &FlacReader::take_block, &FlacReader::take_error, this)
             : FLAC__stream_decoder_init_stream(decoder_, &FlacReader::read_bytes, &FlacReader::seek_bytes,
                                                &FlacReader::tell_bytes, &FlacReader::length_bytes,
                                                &FlacReader::at_end, &FlacReader::write_frame, &FlacReader::take_block,
                                                &FlacReader::take_error, this);
    if (status != FLAC__STREAM_DECODER_INIT_STATUS_OK) {
      error = std::string("libFLAC cannot decode it: ") + FLAC__StreamDecoderInitStatusString[status];
      return false;
    }
    restarting_ = !first;
    const bool ok = FLAC__stream_decoder_process_until_end_of_metadata(decoder_);
    restarting_ = false;
    if (!ok || !error_.empty() || !have_info_) {
      error = !error_.empty() ? error_ : read_errno_ != 0 ? system_error(read_errno_) : "no FLAC stream in it";
      return false;
    }
    return true;
  }

  Codec codec() const override { return ogg_ ? Codec::OGG : Codec::FLAC; }
  Shape shape() const override { return shape_; }
  uint64_t frames() const override { return frames_; }
  Metadata metadata() const override { return metadata_; }

  int64_t read(int32_t* out, uint64_t count, std::string& error) override {
    if (!error_.empty()) {
      error = error_;
      return -1;
    }
    // What the last frame left over first, then frames decoded into `out`
    // until it is full or the stream's length is given.
    const unsigned channels = shape_.channels;
    uint64_t got = std::min<uint64_t>(count, (pending_.size() - pending_at_) / channels);
    if (got != 0) std::memcpy(out, pending_.data() + pending_at_, got * channels * sizeof(int32_t));
    pending_at_ += got * channels;
    while (got < count && delivered_ < frames_) {
      out_ = out + got * channels;
      room_ = count - got;
      filled_ = 0;
      const bool ok = FLAC__stream_decoder_process_single(decoder_);
      out_ = nullptr;
      got += filled_;
      // A file cut short ends in a frame cut short, which libFLAC finds
      // no frame (lost sync): the end is what is said of it.
      if (FLAC__stream_decoder_get_state(decoder_) == FLAC__STREAM_DECODER_END_OF_STREAM && delivered_ < frames_) {
        error_ = "the file ends " + std::to_string(frames_ - delivered_) + " sample frames before the length its "
                 "STREAMINFO gives";
      }
      if (!ok || !error_.empty()) {
        if (error_.empty()) error_ = read_errno_ != 0 ? system_error(read_errno_) : "libFLAC stops decoding it";
        error = error_;
        return -1;
      }
    }
    if (delivered_ == frames_ && pending_at_ == pending_.size() && !checked_) {
      // The whole stream is decoded: its MD5 is checked now, once.
      checked_ = true;
      finished_ = true;
      if (!FLAC__stream_decoder_finish(decoder_)) {
        error_ = "its samples do not match the MD5 sum of its STREAMINFO (the file is damaged)";
        error = error_;
        return -1;
      }
    }
    return static_cast<int64_t>(got);
  }

  bool seek(uint64_t frame, std::string& error) override {
    error = !error_.empty() ? error_ : seek_past_end(frame, frames_);
    if (!error.empty()) return false;
    // libFLAC checks no MD5 once it has moved; nor is it asked to here.
    checked_ = true;
    pending_.clear();
    pending_at_ = 0;
    out_ = nullptr;
    delivered_ = frame;
    // The end is no sample libFLAC moves to; nothing is read after it.
    if (frame == frames_) return true;
    // A decoder finished at the end (its MD5 checked) starts again.
    if (finished_ && !start(false, error)) {
      error_ = error;
      return false;
    }
    finished_ = false;
    seek_target_ = frame;
    const bool ok = FLAC__stream_decoder_seek_absolute(decoder_, frame);
    seek_target_.reset();
    if (!ok || !error_.empty()) {
      if (error_.empty()) {
        error_ = read_errno_ != 0 ? system_error(read_errno_)
                                  : "libFLAC cannot move to sample frame " + std::to_string(frame) + " in it";
      }
      error = error_;
      return false;
    }
    return true;
  }

 private:
  static FlacReader& self(void* client) { return *static_cast<FlacReader*>(client); }

  static FLAC__StreamDecoderReadStatus read_bytes(const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes,
                                                  void* client) {
    FlacReader& r = self(client);
    for (;;) {
      const ssize_t n = ::read(r.fd_, buffer, *bytes);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        r.read_errno_ = errno;
        *bytes = 0;
        return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
      }
      *bytes = static_cast<size_t>(n);
      return n == 0 ? FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM : FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
    }
  }

  static FLAC__StreamDecoderSeekStatus seek_bytes(const FLAC__StreamDecoder*, FLAC__uint64 at, void* client) {
    FlacReader& r = self(client);
    if (lseek(r.fd_, static_cast<off_t>(at), SEEK_SET) < 0) {
      r.read_errno_ = errno;
      return FLAC__STREAM_DECODER_SEEK_STATUS_ERROR;
    }
    return FLAC__STREAM_DECODER_SEEK_STATUS_OK;
  }

  static FLAC__StreamDecoderTellStatus tell_bytes(const FLAC__StreamDecoder*, FLAC__uint64* at, void* client) {
    const off_t here = lseek(self(client).fd_, 0, SEEK_CUR);
    if (here < 0) return FLAC__STREAM_DECODER_TELL_STATUS_ERROR;
    *at = static_cast<FLAC__uint64>(here);
    return FLAC__STREAM_DECODER_TELL_STATUS_OK;
  }

  static FLAC__StreamDecoderLengthStatus length_bytes(const FLAC__StreamDecoder*, FLAC__uint64* length,
                                                      void* client) {
    struct stat st;
    if (fstat(self(client).fd_, &st) != 0) return FLAC__STREAM_DECODER_LENGTH_STATUS_ERROR;
    *length = static_cast<FLAC__uint64>(st.st_size);
    return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
  }

  static FLAC__bool at_end(const FLAC__StreamDecoder*, void* client) {
    struct stat st;
    const int fd = self(client).fd_;
    const off_t here = lseek(fd, 0, SEEK_CUR);
    return here >= 0 && fstat(fd, &st) == 0 && here >= st.st_size;
  }

  static FLAC__StreamDecoderWriteStatus write_frame(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                                    const FLAC__int32* const buffer[], void* client) {
    FlacReader& r = self(client);
    const unsigned channels = r.shape_.channels;
    // Samples past the length STREAMINFO gives are left out; the MD5
    // check then fails, as it covers what the encoder was given.
    uint64_t n = frame->header.blocksize;
    // The frame that ends a seek is given from its first sample, or from
    // the target where libFLAC cuts it there itself: what lies before the
    // target is not given.
    uint64_t skip = 0;
    if (r.seek_target_ && frame->header.number_type == FLAC__FRAME_NUMBER_TYPE_SAMPLE_NUMBER &&
        frame->header.number.sample_number < *r.seek_target_) {
      skip = std::min<uint64_t>(n, *r.seek_target_ - frame->header.number.sample_number);
    }
    n -= skip;
    n = std::min<uint64_t>(n, r.frames_ - r.delivered_);
    const uint64_t direct = r.out_ != nullptr ? std::min<uint64_t>(n, r.room_) : 0;
    for (uint64_t i = 0; i < direct; ++i) {
      for (unsigned c = 0; c < channels; ++c) r.out_[i * channels + c] = buffer[c][skip + i];
    }
    r.filled_ = direct;
    r.pending_.resize((n - direct) * channels);
    r.pending_at_ = 0;
    for (uint64_t i = direct; i < n; ++i) {
      for (unsigned c = 0; c < channels; ++c) r.pending_[(i - direct) * channels + c] = buffer[c][skip + i];
    }
    r.delivered_ += n;
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
  }

  static void take_block(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* block, void* client) {
    FlacReader& r = self(client);
    if (r.restarting_) return;
    if (block->type == FLAC__METADATA_TYPE_STREAMINFO) {
      const auto& info = block->data.stream_info;
      r.shape_ = Shape{info.sample_rate, info.channels, info.bits_per_sample};
      r.frames_ = info.total_samples;
      r.have_info_ = true;
    } else if (block->type == FLAC__METADATA_TYPE_VORBIS_COMMENT) {
      const auto& comments = block->data.vorbis_comment;
      for (FLAC__uint32 i = 0; i < comments.num_comments; ++i) {
        const std::string entry(reinterpret_cast<const char*>(comments.comments[i].entry), comments.comments[i].length);
        const std::size_t eq = entry.find('=');
        if (eq == std::string::npos) continue;
        // Field names are ASCII and not told apart by case (the Vorbis
        // comment format); the upper case is the one spelling kept.
        std::string name = entry.substr(0, eq);
        for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        r.metadata_.tags.push_back({name, entry.substr(eq + 1)});
      }
    } else if (block->type == FLAC__METADATA_TYPE_PICTURE) {
      const auto& p = block->data.picture;
      r.metadata_.pictures.push_back({static_cast<uint32_t>(p.type), p.mime_type,
                                      reinterpret_cast<const char*>(p.description), p.width, p.height, p.depth,
                                      p.colors, std::string(reinterpret_cast<const char*>(p.data), p.data_length)});
    }
  }

  static void take_error(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus status, void* client) {
    FlacReader& r = self(client);
    if (r.error_.empty()) {
      r.error_ = std::string("it is broken after sample frame ") + std::to_string(r.delivered_) + ": " +
                 decode_error(status);
    }
  }

  int fd_;
  bool ogg_;
  FLAC__StreamDecoder* decoder_;
  Shape shape_;
  uint64_t frames_ = 0;
  bool have_info_ = false;
  Metadata metadata_;
  /// The first error libFLAC told of, or of the read; every read after it
  /// gives it again.
  std::string error_;
  int read_errno_ = 0;
  /// Where the frame being decoded goes first, and how many frames it takes.
  int32_t* out_ = nullptr;
  uint64_t room_ = 0, filled_ = 0;
  /// The rest of the last frame, interleaved, from pending_at_ on.
  std::vector<int32_t> pending_;
  std::size_t pending_at_ = 0;
  uint64_t delivered_ = 0;
  bool checked_ = false;
  /// The decoder was finished at the end and must start again to move;
  /// it is starting again, and the metadata it passes is known.
  bool finished_ = false, restarting_ = false;
  /// The frame a seek under way moves to.
  std::optional<uint64_t> seek_target_;
};

}  // namespace

std::unique_ptr<Reader> open_flac_reader(int fd, bool ogg, std::string& error) {
  auto reader = std::make_unique<FlacReader>(fd, ogg);
  if (!reader->open(error)) return nullptr;
  return reader;
}

}  // namespace audio
