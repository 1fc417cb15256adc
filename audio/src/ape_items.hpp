// WavPack's APEv2 items as the module's tags and pictures: the items that
// have a Vorbis comment of their own ("Year" is DATE), and the cover art
// items ("Cover Art (Front)": a file name, a zero byte, the image).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "audio/audio.hpp"

namespace audio {

/// The tag name of an APEv2 text item's key: the Vorbis comment it stands
/// for, else the key in upper case.
std::string tag_of_item(std::string_view key);

/// The APEv2 key a tag is written under: tag_of_item's inverse where it
/// names one, else the tag's name.
std::string item_of_tag(std::string_view name);

/// The picture type of a cover art item's key, none for another key.
std::optional<uint32_t> cover_type(std::string_view key);

/// The key of a picture's cover art item.
std::string cover_item(uint32_t type);

/// The picture of a cover art item of `type` holding `value`.
Picture cover_picture(uint32_t type, std::string_view value);

/// The value of a picture's cover art item: its description as the file
/// name where it has one, else "cover" with its type's suffix.
std::string cover_value(const Picture& picture);

}  // namespace audio
