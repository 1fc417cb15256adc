/*
 * Translates both ways between WavPack's item keys and values and the module's tags and pictures,
 * by searching small constant tables. Item keys are matched whatever their case when read, and
 * written in the tables' spelling. Nothing here keeps state, so the functions may be called in any
 * order.
 */
#include "ape_items.hpp"

#include <strings.h>

#include <cctype>

namespace audio {

namespace {

struct Item {
  const char* key;
  const char* tag;
};

// The APEv2 keys of fields Vorbis comments name otherwise.
constexpr Item ITEMS[] = {
    {"Title", "TITLE"},     {"Artist", "ARTIST"},   {"Album", "ALBUM"},           {"Year", "DATE"},
    {"Track", "TRACKNUMBER"}, {"Genre", "GENRE"},   {"Composer", "COMPOSER"},     {"Comment", "COMMENT"},
    {"Album Artist", "ALBUMARTIST"}, {"Disc", "DISCNUMBER"},
};

// The cover art keys, in the order of the ID3v2 picture types (0 to 20),
// as APEv2 names them.
constexpr const char* COVERS[] = {
    "Other",       "Png Icon", "Icon",          "Front",          "Back",   "Leaflet",
    "Media",       "Lead Artist", "Artist",     "Conductor",      "Band",   "Composer",
    "Lyricist",    "Recording Location", "During Recording", "During Performance", "Video Capture", "Fish",
    "Illustration", "Band Logotype", "Publisher Logotype",
};

struct ImageKind {
  std::string_view magic;
  const char* mime;
  const char* suffix;
};

// The first bytes of the image formats (JPEG, PNG, GIF, BMP, WebP's RIFF).
constexpr ImageKind IMAGES[] = {
    {"\xff\xd8\xff", "image/jpeg", ".jpg"}, {"\x89PNG", "image/png", ".png"}, {"GIF8", "image/gif", ".gif"},
    {"BM", "image/bmp", ".bmp"},
};

bool same_key(std::string_view a, const char* b) {
  // The lengths are compared first because a string_view need not end in a zero byte; strncasecmp
  // then stays inside both strings.
  return a.size() == std::char_traits<char>::length(b) && strncasecmp(a.data(), b, a.size()) == 0;
}

}  // namespace

std::string tag_of_item(std::string_view key) {
  for (const Item& item : ITEMS) {
    if (same_key(key, item.key)) return item.tag;
  }
  std::string name(key);
  // toupper is undefined for negative values other than EOF, which the bytes of UTF-8 text can be
  // as plain char.
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

std::string item_of_tag(std::string_view name) {
  for (const Item& item : ITEMS) {
    // Unlike keys, tag names must match in case: "DATE" gives "Year", but "date" is returned as it
    // is.
    if (name == item.tag) return item.key;
  }
  return std::string(name);
}

std::optional<uint32_t> cover_type(std::string_view key) {
  constexpr std::string_view prefix = "Cover Art (";
  // The prefix has 11 characters, so a key needs at least 13: one inside the parentheses and the
  // closing one. The size test must come first, as the prefix comparison relies on it.
  if (key.size() <= prefix.size() + 1 || strncasecmp(key.data(), prefix.data(), prefix.size()) != 0 ||
      key.back() != ')') {
    return std::nullopt;
  }
  // "Cover Art (Front)" has 17 characters, so 17 - 11 - 1 = 5 are taken, "Front", which is entry
  // 3.
  const std::string_view inner = key.substr(prefix.size(), key.size() - prefix.size() - 1);
  for (uint32_t type = 0; type < std::size(COVERS); ++type) {
    if (same_key(inner, COVERS[type])) return type;
  }
  return std::nullopt;
}

std::string cover_item(uint32_t type) {
  // A type above 20 is written as "Other", so cover_type reads it back as 0.
  return std::string("Cover Art (") + (type < std::size(COVERS) ? COVERS[type] : COVERS[0]) + ")";
}

Picture cover_picture(uint32_t type, std::string_view value) {
  Picture picture;
  picture.type = type;
  const std::size_t zero = value.find('\0');
  // Only the first zero byte divides name from image, since the image may hold more. With none,
  // the whole value is the image and the description is empty.
  picture.description = std::string(value.substr(0, zero == std::string_view::npos ? 0 : zero));
  picture.data = std::string(zero == std::string_view::npos ? value : value.substr(zero + 1));
  picture.mime = "application/octet-stream";
  for (const ImageKind& kind : IMAGES) {
    if (picture.data.compare(0, kind.magic.size(), kind.magic) == 0) picture.mime = kind.mime;
  }
  // Other formats begin with RIFF too, so bytes 8 to 11 decide. The size test keeps compare from
  // throwing on a start past the end.
  if (picture.data.size() >= 12 && picture.data.compare(0, 4, "RIFF") == 0 && picture.data.compare(8, 4, "WEBP") == 0) {
    picture.mime = "image/webp";
  }
  return picture;
}

std::string cover_value(const Picture& picture) {
  std::string name = picture.description;
  // A zero byte in the name would make cover_picture split too early, so such a description is
  // replaced, with "cover.png" for image/png or plain "cover" for an unlisted type.
  if (name.empty() || name.find('\0') != std::string::npos) {
    name = "cover";
    for (const ImageKind& kind : IMAGES) {
      if (picture.mime == kind.mime) name += kind.suffix;
    }
    if (picture.mime == "image/webp") name += ".webp";
  }
  return name + '\0' + picture.data;
}

}  // namespace audio
