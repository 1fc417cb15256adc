// WavPack pieces through libwavpack, lossless, with the MD5 of their audio
// (computed here: the library stores the sum it is given) and APEv2 tags,
// written block by block onto the caller's descriptor; the first block is
// written again at the end with the stream's length.
#include <unistd.h>
#include <wavpack/wavpack.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "ape_items.hpp"
#include "codec_io.hpp"
#include "md5.hpp"
#include "sheet/replace_file.hpp"

namespace audio {

namespace {

/// libwavpack's mode flags for a compression level of 0 to 8.
int level_flags(int level) {
  if (level <= 2) return CONFIG_FAST_FLAG;
  if (level <= 5) return 0;
  if (level <= 7) return CONFIG_HIGH_FLAG;
  return CONFIG_VERY_HIGH_FLAG;
}

class WavpackWriter : public CheckedWriter {
 public:
  WavpackWriter(int fd, off_t start, const Shape& shape)
      : CheckedWriter(shape), fd_(fd), start_(start), bytes_((shape.bits + 7) / 8), padding_(bytes_ * 8 - shape.bits) {}
  ~WavpackWriter() override {
    if (context_ != nullptr) WavpackCloseFile(context_);
  }

  bool open(const WriteSettings& settings, std::string& error) {
    context_ = WavpackOpenFileOutput(&WavpackWriter::write_block, this, nullptr);
    if (context_ == nullptr) {
      error = "out of memory";
      return false;
    }
    WavpackConfig config{};
    config.bytes_per_sample = static_cast<int>(bytes_);
    config.bits_per_sample = static_cast<int>(shape_.bits);
    config.num_channels = static_cast<int>(shape_.channels);
    config.sample_rate = static_cast<int32_t>(shape_.rate);
    // The speakers of a WAV file of one or two channels; more are left
    // unassigned, as the shape does not say which they are.
    config.channel_mask = shape_.channels == 1 ? 0x4 : shape_.channels == 2 ? 0x3 : 0;
    config.flags = CONFIG_MD5_CHECKSUM | level_flags(settings.level);
    const int64_t total = settings.frames != 0 ? static_cast<int64_t>(settings.frames) : -1;
    if (!WavpackSetConfiguration64(context_, &config, total, nullptr)) {
      error = std::string("libwavpack cannot write this stream: ") + WavpackGetErrorMessage(context_);
      return false;
    }
    if (!add_tags(settings.metadata, error)) return false;
    if (!WavpackPackInit(context_)) {
      error = std::string("libwavpack cannot write this stream: ") + WavpackGetErrorMessage(context_);
      return false;
    }
    return true;
  }

  bool put(const int32_t* samples, uint64_t count, std::string& error) override {
    constexpr uint64_t CHUNK = 1u << 14;
    for (uint64_t done = 0; done < count;) {
      const uint64_t n = count - done < CHUNK ? count - done : CHUNK;
      const int32_t* from = samples + done * shape_.channels;
      scratch_.resize(n * shape_.channels);
      native_.resize(scratch_.size() * bytes_);
      unsigned char* b = native_.data();
      for (std::size_t i = 0; i < scratch_.size(); ++i) {
        // libwavpack takes a sample left-justified in its bytes; the MD5
        // is of the bytes a WAV file holds of it (8 bits unsigned).
        const uint32_t v = static_cast<uint32_t>(from[i]) << padding_;
        scratch_[i] = static_cast<int32_t>(v);
        const uint32_t stored = bytes_ == 1 ? v + 128 : v;
        for (unsigned k = 0; k < bytes_; ++k) *b++ = static_cast<unsigned char>(stored >> (8 * k));
      }
      md5_.add(native_.data(), native_.size());
      if (!WavpackPackSamples(context_, scratch_.data(), static_cast<uint32_t>(n))) {
        error = failure();
        return false;
      }
      done += n;
    }
    return true;
  }

  bool complete(std::string& error) override {
    auto sum = md5_.digest();
    if (!WavpackStoreMD5Sum(context_, sum.data()) || !WavpackFlushSamples(context_) ||
        (tagged_ && !WavpackWriteTag(context_))) {
      error = failure();
      return false;
    }
    if (!first_block_.empty()) {
      // The first block again, with the number of samples written.
      WavpackUpdateNumSamples(context_, first_block_.data());
      const std::size_t size = first_block_.size();
      for (std::size_t done = 0; done < size;) {
        const ssize_t n = pwrite(fd_, first_block_.data() + done, size - done, start_ + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
          error = system_error(n < 0 ? errno : EIO);
          return false;
        }
        done += static_cast<std::size_t>(n);
      }
    }
    WavpackCloseFile(context_);
    context_ = nullptr;
    return true;
  }

 private:
  /// The APEv2 items of the tags (the values of one key joined by zero
  /// bytes, as APEv2 holds several) and of the pictures.
  bool add_tags(const Metadata& metadata, std::string& error) {
    std::vector<std::pair<std::string, std::string>> items;
    for (const Tag& tag : metadata.tags) {
      const std::string key = item_of_tag(tag.name);
      auto it = items.begin();
      while (it != items.end() && it->first != key) ++it;
      if (it == items.end()) {
        items.emplace_back(key, tag.value);
      } else {
        it->second += '\0' + tag.value;
      }
    }
    for (const auto& [key, value] : items) {
      if (!WavpackAppendTagItem(context_, key.c_str(), value.data(), static_cast<int>(value.size()))) {
        error = "the tag \"" + key + "\" cannot be an APEv2 item: " + WavpackGetErrorMessage(context_);
        return false;
      }
    }
    // One item a key: the first picture of a type is kept (codec_unheld
    // counts the others).
    std::vector<std::string> covers;
    for (const Picture& picture : metadata.pictures) {
      const std::string key = cover_item(picture.type), value = cover_value(picture);
      if (std::find(covers.begin(), covers.end(), key) != covers.end()) continue;
      covers.push_back(key);
      if (!WavpackAppendBinaryTagItem(context_, key.c_str(), value.data(), static_cast<int>(value.size()))) {
        error = std::string("a picture cannot be an APEv2 item: ") + WavpackGetErrorMessage(context_);
        return false;
      }
    }
    tagged_ = !items.empty() || !metadata.pictures.empty();
    return true;
  }

  std::string failure() const {
    return errno_ != 0 ? system_error(errno_) : std::string("libwavpack stops: ") + WavpackGetErrorMessage(context_);
  }

  static int write_block(void* id, void* data, int32_t count) {
    WavpackWriter& w = *static_cast<WavpackWriter*>(id);
    const auto* bytes = static_cast<const char*>(data);
    if (w.first_block_.empty()) w.first_block_.assign(bytes, bytes + count);
    if (sheet::write_all(w.fd_, std::string_view(bytes, static_cast<std::size_t>(count)))) return 1;
    if (w.errno_ == 0) w.errno_ = errno;
    return 0;
  }

  int fd_;
  off_t start_;
  unsigned bytes_, padding_;
  WavpackContext* context_ = nullptr;
  bool tagged_ = false;
  Md5 md5_;
  std::vector<char> first_block_;
  std::vector<int32_t> scratch_;
  std::vector<unsigned char> native_;
  int errno_ = 0;
};

}  // namespace

std::unique_ptr<Writer> open_wavpack_writer(int fd, const Shape& shape, const WriteSettings& settings,
                                            std::string& error) {
  return start_writer<WavpackWriter>(fd, shape, settings, error);
}

}  // namespace audio
