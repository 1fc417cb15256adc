// WAV (and RF64, Wave64) and AIFF images through libsndfile, as integer PCM
// of 8 to 32 bits.
#include <sndfile.h>
#include <unistd.h>

#include <string>

#include "codec_io.hpp"
#include "sndfile_strings.hpp"

namespace audio {

namespace {

/// libsndfile's name of the file's major format ("AU (Sun/NeXT)").
std::string format_name(int format) {
  SF_FORMAT_INFO info{};
  info.format = format & SF_FORMAT_TYPEMASK;
  // The question is about the library's table of formats, not an open file, so it takes no handle;
  // a result other than 0 means the format is unknown.
  if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof info) != 0 || info.name == nullptr) {
    // The major format sits in the bits from 16 up, so the shift gives a small number: 0x010000 is
    // shown as 1.
    return "format " + std::to_string(info.format >> 16);
  }
  return info.name;
}

/// Bits of a sample of an integer PCM coding; 0 for any other.
unsigned pcm_bits(int subtype) {
  switch (subtype) {
    case SF_FORMAT_PCM_S8:
    // Unsigned bytes need no case of their own, since libsndfile hands them out as signed integers
    // like the rest.
    case SF_FORMAT_PCM_U8:
      return 8;
    case SF_FORMAT_PCM_16:
      return 16;
    case SF_FORMAT_PCM_24:
      return 24;
    case SF_FORMAT_PCM_32:
      return 32;
    default:
      // No PCM coding has 0 bits, so open_sndfile_reader() can take it as the sign to ask
      // coding_refusal() for the reason.
      return 0;
  }
}

/// Why a coding other than integer PCM is refused.
std::string coding_refusal(int subtype) {
  switch (subtype) {
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE:
      return float_refusal();
    case SF_FORMAT_VORBIS:
      return lossy_refusal("Vorbis");
    case SF_FORMAT_OPUS:
      return lossy_refusal("Opus");
    case SF_FORMAT_MPEG_LAYER_I:
    case SF_FORMAT_MPEG_LAYER_II:
    case SF_FORMAT_MPEG_LAYER_III:
      return lossy_refusal("MPEG");
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW:
    case SF_FORMAT_IMA_ADPCM:
    case SF_FORMAT_MS_ADPCM:
    case SF_FORMAT_GSM610:
    case SF_FORMAT_VOX_ADPCM:
    case SF_FORMAT_G721_32:
    case SF_FORMAT_G723_24:
    case SF_FORMAT_G723_40:
    case SF_FORMAT_NMS_ADPCM_16:
    case SF_FORMAT_NMS_ADPCM_24:
    case SF_FORMAT_NMS_ADPCM_32:
      return lossy_refusal("Companded or ADPCM");
    default: {
      SF_FORMAT_INFO info{};
      info.format = subtype;
      // A coding without a case above is named by libsndfile if it can, and the message still
      // reads as a sentence if it cannot.
      const bool named = sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof info) == 0 && info.name != nullptr;
      return std::string("its samples are coded as ") + (named ? info.name : "libsndfile knows them") +
             ", not as integer PCM, which is read";
    }
  }
}

// Owns both the libsndfile handle and the descriptor below it. done_ follows the handle's position
// in frames, and read() uses it to tell the proper end of the audio from a file cut short.
class SndfileReader : public Reader {
 public:
  // bits must be 8 to 32, which the opener makes sure of: with 0, shift_ would be 32, and shifting
  // an int32_t that far is undefined.
  SndfileReader(int fd, SNDFILE* file, const SF_INFO& info, Codec codec, unsigned bits)
      : fd_(fd), file_(file), codec_(codec), shape_{static_cast<unsigned>(info.samplerate), static_cast<unsigned>(info.channels), bits},
        frames_(static_cast<uint64_t>(info.frames)), shift_(32 - bits) {}
  ~SndfileReader() override {
    // The handle goes first, while the descriptor it works on is still open; sf_close() leaves
    // that descriptor alone because it was opened with SF_FALSE.
    sf_close(file_);
    close(fd_);
  }

  Codec codec() const override { return codec_; }
  Shape shape() const override { return shape_; }
  uint64_t frames() const override { return frames_; }

  int64_t read(int32_t* out, uint64_t count, std::string& error) override {
    const uint64_t want = count < frames_ - done_ ? count : frames_ - done_;
    if (want == 0) return 0;
    // Counts are in frames, so out needs room for want times the channels. Fewer may come back;
    // the caller gets that number and asks again.
    const sf_count_t got = sf_readf_int(file_, out, static_cast<sf_count_t>(want));
    // Frames are still due here, so even 0 is a failure. libsndfile may have no error of its own
    // to report then, and the message gives the missing length instead.
    if (got <= 0) {
      error = sf_error(file_) != SF_ERR_NO_ERROR
                  ? std::string(sf_strerror(file_))
                  : "the file ends " + std::to_string(frames_ - done_) + " sample frames before the length it gives";
      return -1;
    }
    // libsndfile gives integers left-justified in 32 bits; the file's own
    // values are those shifted back, exactly (an 8-bit unsigned WAV's
    // bytes less 128).
    const uint64_t values = static_cast<uint64_t>(got) * shape_.channels;
    uint64_t i = 0;
    // In eights, which the compiler makes vectors of.
    for (; i + 8 <= values; i += 8) {
      // The shift keeps the sign: a 16-bit -1 arrives as 0xffff0000 and becomes -1 again by 16
      // places. For 32-bit files shift_ is 0 and nothing changes.
      for (int k = 0; k < 8; ++k) out[i + k] >>= shift_;
    }
    // i carries on from the loop above: of 18 values, 16 go in eights and the last two here.
    for (; i < values; ++i) out[i] >>= shift_;
    done_ += static_cast<uint64_t>(got);
    return got;
  }

  bool seek(uint64_t frame, std::string& error) override {
    error = seek_past_end(frame, frames_);
    if (!error.empty()) return false;
    if (sf_seek(file_, static_cast<sf_count_t>(frame), SEEK_SET) < 0) {
      error = std::string("libsndfile cannot move in it: ") + sf_strerror(file_);
      return false;
    }
    // Without this, read() would measure what is left from the old place.
    done_ = frame;
    return true;
  }

  Metadata metadata() const override {
    Metadata metadata;
    for (const SndfileString& s : SNDFILE_STRINGS) {
      const char* value = sf_get_string(file_, s.type);
      // A string the file lacks comes as null; one that is there but empty is left out too, so no
      // tag has an empty value.
      if (value != nullptr && *value != '\0') metadata.tags.push_back({s.tag, value});
    }
    return metadata;
  }

 private:
  int fd_;
  SNDFILE* file_;
  Codec codec_;
  Shape shape_;
  uint64_t frames_;
  unsigned shift_;
  uint64_t done_ = 0;
};

}  // namespace

// Takes over the descriptor, closing it on each refusal. error also serves as the mark that a
// check failed, so it has to come in empty: text already in it would refuse a good file.
std::unique_ptr<Reader> open_sndfile_reader(int fd, std::string& error) {
  SF_INFO info{};
  // The descriptor stays ours to close, whether libsndfile opens it or not.
  SNDFILE* file = sf_open_fd(fd, SFM_READ, &info, SF_FALSE);
  if (file == nullptr) {
    // There is no handle to ask after a failed open; given null, sf_strerror() tells of that last
    // failure.
    error = std::string("no audio that is read (WAV, AIFF, FLAC, Ogg FLAC, WavPack): libsndfile says: ") +
            sf_strerror(nullptr);
    close(fd);
    return nullptr;
  }
  // One integer holds both container and coding: 0x010002 parts into SF_FORMAT_WAV and
  // SF_FORMAT_PCM_16.
  const int major = info.format & SF_FORMAT_TYPEMASK, subtype = info.format & SF_FORMAT_SUBMASK;
  Codec codec = Codec::WAV;
  if (major == SF_FORMAT_AIFF) {
    codec = Codec::AIFF;
  } else if (major == SF_FORMAT_MPEG) {
    error = lossy_refusal("MPEG");
  } else if (major != SF_FORMAT_WAV && major != SF_FORMAT_WAVEX && major != SF_FORMAT_W64 &&
             major != SF_FORMAT_RF64) {
    error = "libsndfile reads it as " + format_name(info.format) +
            ", which is not cut (WAV, AIFF, FLAC, Ogg FLAC and WavPack are)";
  }
  const unsigned bits = pcm_bits(subtype);
  // The first reason found stands: a container that is refused is not also judged by its coding.
  if (error.empty() && bits == 0) error = coding_refusal(subtype);
  if (error.empty() && info.frames < 0) error = "libsndfile gives no length of it";
  if (!error.empty()) {
    sf_close(file);
    close(fd);
    return nullptr;
  }
  // From here the reader closes both handles, so nothing is released on this path.
  return std::make_unique<SndfileReader>(fd, file, info, codec, bits);
}

}  // namespace audio
