/*
 * Answers questions about codecs from one constant table, and passes a request for a writer to its
 * codec's opener after the checks common to them all. codec_unheld works out from the metadata
 * alone what a piece will leave out. The rest is shared help for the code behind the interface:
 * samples_fit is the check CheckedWriter makes before its codec sees any sample, and the last two
 * functions word errors.
 */
#include <algorithm>
#include <cstring>
#include <string>

#include "ape_items.hpp"
#include "codec_io.hpp"
#include "sndfile_strings.hpp"

namespace audio {

namespace {

struct CodecName {
  Codec codec;
  const char* word;
  const char* suffix;
  bool writable;
};

constexpr CodecName CODECS[] = {
    {Codec::WAV, "wav", ".wav", true},          {Codec::FLAC, "flac", ".flac", true},
    {Codec::WAVPACK, "wavpack", ".wv", true},   {Codec::AIFF, "aiff", ".aiff", false},
    {Codec::OGG, "ogg", ".oga", false},         {Codec::RAW_LITTLE, "binary", ".bin", false},
    {Codec::RAW_BIG, "motorola", ".bin", false},
};

const CodecName& codec_name(Codec codec) {
  for (const CodecName& c : CODECS) {
    if (c.codec == codec) return c;
  }
  // A codec with no row would get WAV's, and so count as writable: a new Codec value needs a row
  // of its own.
  return CODECS[0];
}

}  // namespace

const char* codec_word(Codec codec) { return codec_name(codec).word; }
const char* codec_suffix(Codec codec) { return codec_name(codec).suffix; }
bool codec_writable(Codec codec) { return codec_name(codec).writable; }

std::optional<Codec> codec_of_word(std::string_view word) {
  for (const CodecName& c : CODECS) {
    // The table also has words for codecs that are only read, so "aiff" is found there but still
    // gives nullopt.
    if (c.writable && word == c.word) return c.codec;
  }
  return std::nullopt;
}

std::unique_ptr<Writer> open_writer(int fd, Codec codec, const Shape& shape, const WriteSettings& settings,
                                    std::string& error) {
  // The level is checked for every codec, WAV included, before the codec is looked at.
  if (settings.level < 0 || settings.level > 8) {
    error = "compression level " + std::to_string(settings.level) + " is not one of 0 to 8";
    return nullptr;
  }
  // These are the widest limits; an opener may refuse more, as WAV's does with 20 bits.
  if (shape.bits < 8 || shape.bits > 32 || shape.channels < 1 || shape.rate < 1) {
    error = std::to_string(shape.channels) + " channels of " + std::to_string(shape.bits) + " bits at " +
            std::to_string(shape.rate) + " Hz is no stream that is written (1 or more channels of 8 to 32 bits)";
    return nullptr;
  }
  switch (codec) {
    case Codec::WAV:
      return open_wav_writer(fd, shape, settings, error);
    case Codec::FLAC:
      return open_flac_writer(fd, shape, settings, error);
    case Codec::WAVPACK:
      return open_wavpack_writer(fd, shape, settings, error);
    default:
      error = std::string("pieces are not written as ") + codec_word(codec) + " (wav, flac and wavpack are)";
      return nullptr;
  }
}

Unheld codec_unheld(Codec codec, const Metadata& metadata) {
  Unheld unheld;
  if (codec == Codec::WAV) {
    for (const Tag& tag : metadata.tags) {
      const bool held = std::any_of(std::begin(SNDFILE_STRINGS), std::end(SNDFILE_STRINGS),
                                    [&](const SndfileString& s) { return tag.name == s.tag; });
      // The search through the names already listed reports a repeated field once, at its first
      // place.
      if (!held && std::find(unheld.tags.begin(), unheld.tags.end(), tag.name) == unheld.tags.end()) {
        unheld.tags.push_back(tag.name);
      }
    }
    unheld.pictures = metadata.pictures.size();
  } else if (codec == Codec::WAVPACK) {
    // One item a key, and the key is the picture's type.
    std::vector<std::string> keys;
    for (const Picture& picture : metadata.pictures) {
      // Keys are compared rather than types because every type above 20 shares "Cover Art (Other)"
      // with type 0: pictures of types 3, 3, 25 and 0 leave two unheld.
      const std::string key = cover_item(picture.type);
      if (std::find(keys.begin(), keys.end(), key) != keys.end()) ++unheld.pictures;
      else keys.push_back(key);
    }
  }
  // FLAC, which holds everything, takes neither branch and returns an empty Unheld.
  return unheld;
}

bool samples_fit(const int32_t* samples, uint64_t values, unsigned bits, std::string& error) {
  if (bits >= 32) return true;
  // A value fits in `bits` where the bits above its sign are all copies
  // of it: shifted down to the sign, it is 0 or -1, and plus one 0 or 1.
  // Eight lanes and no branch, so that the compiler makes vectors of it.
  const unsigned sign = bits - 1;
  uint32_t lanes[8] = {}, all = 0;
  uint64_t i = 0;
  for (; i + 8 <= values; i += 8) {
    // For 16 bits the shift is 15: 32767 gives 0 + 1 = 1 and -32768 gives -1 + 1 = 0, while 32768
    // gives 2 and -32769 gives -1, each setting a bit above the lowest.
    for (int k = 0; k < 8; ++k) lanes[k] |= static_cast<uint32_t>((samples[i + k] >> sign) + 1);
  }
  // The up to seven values left after the groups of eight.
  for (; i < values; ++i) all |= static_cast<uint32_t>((samples[i] >> sign) + 1);
  for (uint32_t lane : lanes) all |= lane;
  if ((all & ~1u) == 0) return true;
  // The lanes tell that some value is out of range but not which, so a second pass, made only on
  // failure, finds the first one for the error.
  const int32_t high = static_cast<int32_t>((uint32_t{1} << sign) - 1), low = -high - 1;
  for (uint64_t i = 0; i < values; ++i) {
    if (samples[i] < low || samples[i] > high) {
      error = "the sample value " + std::to_string(samples[i]) + " is out of the range of " + std::to_string(bits) +
              " bits (" + std::to_string(low) + " to " + std::to_string(high) + ")";
      break;
    }
  }
  return false;
}

std::string system_error(int errnum) { return std::strerror(errnum); }

std::string seek_past_end(uint64_t frame, uint64_t frames) {
  // Callers tell success by the empty text, and a seek to the very end counts as success.
  if (frame <= frames) return {};
  return "sample frame " + std::to_string(frame) + " is past its end (" + std::to_string(frames) + " sample frames)";
}

}  // namespace audio
