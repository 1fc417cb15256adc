// FLAC pieces through libFLAC's stream encoder, with its verify mode (each
// frame decoded again and compared with what it was given) and the MD5 of
// the whole in STREAMINFO, onto the caller's descriptor through callbacks,
// so that a failed write is told by its errno.
#include <FLAC/metadata.h>
#include <FLAC/stream_encoder.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "codec_io.hpp"
#include "sheet/replace_file.hpp"

namespace audio {

namespace {

/// The padding after the tags, for editing them later without rewriting
/// the audio, as the flac program leaves.
constexpr unsigned PADDING_BYTES = 8192;

/// Seconds between the points of a seek table.
constexpr unsigned SEEK_SPACING_SECONDS = 10;

// Encodes one FLAC stream onto a descriptor it doesn't own or close. Calls go open, then put any
// number of times, then complete; put and complete use encoder_ unchecked, so they need an open
// that succeeded. libFLAC calls back into write_bytes, seek and tell during all three, and what
// goes wrong in a write reaches the caller through errno_ and failure().
class FlacWriter : public CheckedWriter {
 public:
  FlacWriter(int fd, off_t start, const Shape& shape) : CheckedWriter(shape), fd_(fd), start_(start) {}
  ~FlacWriter() override {
    // The encoder holds pointers to the blocks, so it is deleted before them. This also clears up
    // after an open that failed halfway, when encoder_ may still be null and blocks_ only partly
    // filled.
    if (encoder_ != nullptr) FLAC__stream_encoder_delete(encoder_);
    for (FLAC__StreamMetadata* block : blocks_) FLAC__metadata_object_delete(block);
  }

  /// Lays out the metadata and starts the stream; false with `error` set.
  bool open(const WriteSettings& settings, std::string& error) {
    if (!make_blocks(settings, error)) return false;
    encoder_ = FLAC__stream_encoder_new();
    if (encoder_ == nullptr) {
      error = "out of memory";
      return false;
    }
    // All settings have to precede the init call below; libFLAC refuses them once the encoder is
    // initialised.
    FLAC__stream_encoder_set_verify(encoder_, true);
    // The streamable subset holds 4 to 24 bits; wider samples are FLAC
    // outside it, which libFLAC encodes and decodes alike.
    FLAC__stream_encoder_set_streamable_subset(encoder_, shape_.bits <= 24);
    FLAC__stream_encoder_set_channels(encoder_, shape_.channels);
    FLAC__stream_encoder_set_bits_per_sample(encoder_, shape_.bits);
    FLAC__stream_encoder_set_sample_rate(encoder_, shape_.rate);
    FLAC__stream_encoder_set_compression_level(encoder_, static_cast<uint32_t>(settings.level));
    // A length of 0 stands for unknown: no estimate is given here, and make_blocks leaves out the
    // seek table.
    if (settings.frames != 0) FLAC__stream_encoder_set_total_samples_estimate(encoder_, settings.frames);
    FLAC__stream_encoder_set_metadata(encoder_, blocks_.data(), static_cast<uint32_t>(blocks_.size()));
    // Init already writes the stream marker and the metadata through write_bytes, so a full disk
    // can show up here. That arrives as ENCODER_ERROR, whose cause failure() finds; the other
    // statuses say for themselves which setting was refused.
    const auto status = FLAC__stream_encoder_init_stream(encoder_, &FlacWriter::write_bytes, &FlacWriter::seek,
                                                         &FlacWriter::tell, nullptr, this);
    if (status != FLAC__STREAM_ENCODER_INIT_STATUS_OK) {
      error = status == FLAC__STREAM_ENCODER_INIT_STATUS_ENCODER_ERROR
                  ? failure()
                  : std::string("libFLAC cannot write this stream: ") + FLAC__StreamEncoderInitStatusString[status];
      return false;
    }
    return true;
  }

  bool put(const int32_t* samples, uint64_t count, std::string& error) override {
    // libFLAC takes at most 2^32 - 1 frames a call.
    constexpr uint64_t CHUNK = 1u << 20;
    // For 2,500,000 frames the calls take 1,048,576, 1,048,576 and 402,848. The samples are
    // interleaved, so the pointer moves by frames times channels. A count of 0 makes no call and
    // succeeds.
    for (uint64_t done = 0; done < count; done += CHUNK) {
      const uint64_t n = count - done < CHUNK ? count - done : CHUNK;
      if (!FLAC__stream_encoder_process_interleaved(encoder_, samples + done * shape_.channels,
                                                    static_cast<uint32_t>(n))) {
        error = failure();
        return false;
      }
    }
    return true;
  }

  // libFLAC holds back samples until a block is full, so a write or verify error can surface here
  // though each put returned true.
  bool complete(std::string& error) override {
    // libFLAC encodes the last frame, then writes STREAMINFO again with the
    // totals and the MD5 (through seek).
    if (!FLAC__stream_encoder_finish(encoder_)) {
      error = failure();
      return false;
    }
    return true;
  }

 private:
  /// The VORBIS_COMMENT, PICTURE, SEEKTABLE and PADDING blocks.
  bool make_blocks(const WriteSettings& settings, std::string& error) {
    FLAC__StreamMetadata* comments = FLAC__metadata_object_new(FLAC__METADATA_TYPE_VORBIS_COMMENT);
    if (comments == nullptr) {
      error = "out of memory";
      return false;
    }
    // Each block goes into blocks_ as soon as it exists, so the destructor frees it whichever
    // return below is taken.
    blocks_.push_back(comments);
    for (const Tag& tag : settings.metadata.tags) {
      FLAC__StreamMetadata_VorbisComment_Entry entry;
      // Allocates the joined text, such as "TITLE=X", in entry.entry. Tags of the same name stay
      // separate comments, in the order given.
      if (!FLAC__metadata_object_vorbiscomment_entry_from_name_value_pair(&entry, tag.name.c_str(), tag.value.c_str())) {
        error = "the tag \"" + tag.name + "\" is no Vorbis comment (a name of printable ASCII without '=', a value "
                "of UTF-8)";
        return false;
      }
      // With copy false the block takes over entry.entry; only when the append fails is it still
      // ours to free.
      if (!FLAC__metadata_object_vorbiscomment_append_comment(comments, entry, false)) {
        std::free(entry.entry);
        error = "out of memory";
        return false;
      }
    }
    for (const Picture& p : settings.metadata.pictures) {
      FLAC__StreamMetadata* block = FLAC__metadata_object_new(FLAC__METADATA_TYPE_PICTURE);
      if (block == nullptr) {
        error = "out of memory";
        return false;
      }
      blocks_.push_back(block);
      block->data.picture.type = static_cast<FLAC__StreamMetadata_Picture_Type>(p.type);
      block->data.picture.width = p.width;
      block->data.picture.height = p.height;
      block->data.picture.depth = p.depth;
      block->data.picture.colors = p.colors;
      // The setters take pointers to non-const data, hence these copies. Their last argument makes
      // libFLAC copy once more, so the strings may end with this turn of the loop.
      std::string mime = p.mime, description = p.description, data = p.data;
      const char* violation = nullptr;
      if (!FLAC__metadata_object_picture_set_mime_type(block, mime.data(), true) ||
          !FLAC__metadata_object_picture_set_description(block, reinterpret_cast<FLAC__byte*>(description.data()),
                                                         true) ||
          !FLAC__metadata_object_picture_set_data(block, reinterpret_cast<FLAC__byte*>(data.data()),
                                                  static_cast<FLAC__uint32>(data.size()), true) ||
          !FLAC__metadata_object_picture_is_legal(block, &violation)) {
        // Only the legality check, which runs last, sets violation; if it is still null, one of
        // the setters ran out of memory.
        error = std::string("a picture cannot be a PICTURE block: ") + (violation != nullptr ? violation : "out of memory");
        return false;
      }
    }
    if (settings.frames != 0) {
      FLAC__StreamMetadata* table = FLAC__metadata_object_new(FLAC__METADATA_TYPE_SEEKTABLE);
      if (table != nullptr) blocks_.push_back(table);
      // These are placeholders that libFLAC fills in as it encodes. At 44100 Hz the spacing is
      // 441,000 samples, so 1,000,000 frames get points at 0, 441,000 and 882,000. Sorting with
      // true also drops duplicate points.
      if (table == nullptr || !FLAC__metadata_object_seektable_template_append_spaced_points_by_samples(
                                  table, shape_.rate * SEEK_SPACING_SECONDS, settings.frames) ||
          !FLAC__metadata_object_seektable_template_sort(table, true)) {
        error = "out of memory";
        return false;
      }
    }
    FLAC__StreamMetadata* padding = FLAC__metadata_object_new(FLAC__METADATA_TYPE_PADDING);
    if (padding == nullptr) {
      error = "out of memory";
      return false;
    }
    padding->length = PADDING_BYTES;
    blocks_.push_back(padding);
    return true;
  }

  /// Why the encoder stopped: the errno of a failed write, the sample its
  /// verify decoded otherwise, or libFLAC's state.
  std::string failure() const {
    // The errno comes first because after a failed write the encoder's own state says only that a
    // callback failed.
    if (errno_ != 0) return system_error(errno_);
    const FLAC__StreamEncoderState state = FLAC__stream_encoder_get_state(encoder_);
    if (state == FLAC__STREAM_ENCODER_VERIFY_MISMATCH_IN_AUDIO_DATA) {
      FLAC__uint64 at = 0;
      uint32_t frame = 0, channel = 0, sample = 0;
      FLAC__int32 expected = 0, got = 0;
      FLAC__stream_encoder_get_verify_decoder_error_stats(encoder_, &at, &frame, &channel, &sample, &expected, &got);
      return "libFLAC's verify decoded sample frame " + std::to_string(at) + ", channel " + std::to_string(channel) +
             ", as " + std::to_string(got) + " where " + std::to_string(expected) + " was given";
    }
    if (state == FLAC__STREAM_ENCODER_VERIFY_DECODER_ERROR) {
      // The resolved string gives the state of the inner verify decoder, where the plain state
      // would only say that it failed.
      return std::string("libFLAC's verify could not decode what was encoded: ") +
             FLAC__stream_encoder_get_resolved_state_string(encoder_);
    }
    return std::string("libFLAC stops: ") + FLAC__stream_encoder_get_resolved_state_string(encoder_);
  }

  static FlacWriter& self(void* client) { return *static_cast<FlacWriter*>(client); }
  static FLAC__StreamEncoderWriteStatus write_bytes(const FLAC__StreamEncoder*, const FLAC__byte buffer[], size_t bytes,
                                                    uint32_t, uint32_t, void* client) {
    FlacWriter& w = self(client);
    if (sheet::write_all(w.fd_, std::string_view(reinterpret_cast<const char*>(buffer), bytes))) {
      return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
    }
    // The first errno is kept, so a later failure cannot hide the cause.
    if (w.errno_ == 0) w.errno_ = errno;
    return FLAC__STREAM_ENCODER_WRITE_STATUS_FATAL_ERROR;
  }
  static FLAC__StreamEncoderSeekStatus seek(const FLAC__StreamEncoder*, FLAC__uint64 offset, void* client) {
    FlacWriter& w = self(client);
    // libFLAC counts from the start of its stream, not of the descriptor: with start_ at 4096,
    // offset 26 lands on 4122.
    if (lseek(w.fd_, w.start_ + static_cast<off_t>(offset), SEEK_SET) >= 0) return FLAC__STREAM_ENCODER_SEEK_STATUS_OK;
    // A pipe is reported as unsupported, not as an error, so encoding can still finish; STREAMINFO
    // then stays as first written.
    return errno == ESPIPE ? FLAC__STREAM_ENCODER_SEEK_STATUS_UNSUPPORTED : FLAC__STREAM_ENCODER_SEEK_STATUS_ERROR;
  }
  // The inverse of seek. libFLAC notes positions from here and later passes them to seek to
  // rewrite metadata, so both must count from start_.
  static FLAC__StreamEncoderTellStatus tell(const FLAC__StreamEncoder*, FLAC__uint64* offset, void* client) {
    FlacWriter& w = self(client);
    const off_t at = lseek(w.fd_, 0, SEEK_CUR);
    if (at < 0) return errno == ESPIPE ? FLAC__STREAM_ENCODER_TELL_STATUS_UNSUPPORTED : FLAC__STREAM_ENCODER_TELL_STATUS_ERROR;
    *offset = static_cast<FLAC__uint64>(at - w.start_);
    return FLAC__STREAM_ENCODER_TELL_STATUS_OK;
  }

  int fd_;
  off_t start_;
  FLAC__StreamEncoder* encoder_ = nullptr;
  /// The blocks libFLAC writes, which it reads until the stream is finished.
  std::vector<FLAC__StreamMetadata*> blocks_;
  // Zero as long as no write has failed; set in write_bytes and read by failure().
  int errno_ = 0;
};

}  // namespace

std::unique_ptr<Writer> open_flac_writer(int fd, const Shape& shape, const WriteSettings& settings, std::string& error) {
  return start_writer<FlacWriter>(fd, shape, settings, error);
}

}  // namespace audio
