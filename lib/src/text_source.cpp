#include "text_source.hpp"

#include <uchardet/uchardet.h>

#include <algorithm>
#include <cerrno>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <climits>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>
#include <strings.h>

namespace sheet {

namespace {

constexpr char REPLACEMENT[] = "\xEF\xBF\xBD";  // U+FFFD

/// Bytes of the sequence a lead byte opens, 0 for a byte no sequence
/// starts with.
int sequence_size(unsigned char c) {
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) return 2;
  if (c >= 0xE0 && c <= 0xEF) return 3;
  if (c >= 0xF0 && c <= 0xF4) return 4;
  return 0;
}

/// Whether `c` may follow `lead` as the first continuation byte: this
/// rules out overlong forms, surrogates and code points past U+10FFFF.
bool second_byte_ok(unsigned char lead, unsigned char c) {
  if (lead == 0xE0) return c >= 0xA0 && c <= 0xBF;
  if (lead == 0xED) return c >= 0x80 && c <= 0x9F;
  if (lead == 0xF0) return c >= 0x90 && c <= 0xBF;
  if (lead == 0xF4) return c >= 0x80 && c <= 0x8F;
  return c >= 0x80 && c <= 0xBF;
}

bool is_utf8_name(std::string_view name) {
  return (name.size() == 5 && strncasecmp(name.data(), "UTF-8", 5) == 0) ||
         (name.size() == 4 && strncasecmp(name.data(), "UTF8", 4) == 0);
}

/// UTF-16 or UTF-32 without a mark, told by where the zero bytes of its
/// ASCII characters fall; empty when the text does not look like either.
std::string zero_byte_encoding(std::string_view s) {
  if (s.size() < 8) return {};
  std::size_t zeros[4] = {};
  for (std::size_t i = 0; i < s.size(); ++i) zeros[i % 4] += s[i] == '\0';
  const double quarter = static_cast<double>(s.size()) / 4;
  auto most = [&](std::size_t k) { return zeros[k] > 0.9 * quarter; };
  auto few = [&](std::size_t k) { return zeros[k] < 0.5 * quarter; };
  if (most(1) && most(2) && most(3) && few(0)) return "UTF-32LE";
  if (most(0) && most(1) && most(2) && few(3)) return "UTF-32BE";
  const double half = 2 * quarter;
  const std::size_t even = zeros[0] + zeros[2], odd = zeros[1] + zeros[3];
  if (odd > 0.6 * half && even < 0.1 * half) return "UTF-16LE";
  if (even > 0.6 * half && odd < 0.1 * half) return "UTF-16BE";
  return {};
}

}  // namespace

std::size_t utf8_valid_prefix(std::string_view text, bool* cut) {
  if (cut != nullptr) *cut = false;
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    // Plain ASCII 64 bytes at a time where the machine has SSE2 (the bits
    // of four loads tested at once), then sixteen, else eight.
#if defined(__SSE2__)
    while (i + 64 <= n) {
      const auto* p = reinterpret_cast<const __m128i*>(s + i);
      const __m128i high = _mm_or_si128(_mm_or_si128(_mm_loadu_si128(p), _mm_loadu_si128(p + 1)),
                                        _mm_or_si128(_mm_loadu_si128(p + 2), _mm_loadu_si128(p + 3)));
      if (_mm_movemask_epi8(high) != 0) break;
      i += 64;
    }
    while (i + 16 <= n) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
      if (_mm_movemask_epi8(v) != 0) break;
      i += 16;
    }
#endif
    if (i + 8 <= n) {
      std::uint64_t word;
      std::memcpy(&word, s + i, 8);
      if ((word & 0x8080808080808080ull) == 0) {
        i += 8;
        continue;
      }
    }
    if (i >= n) break;
    const int size = sequence_size(s[i]);
    if (size == 0) return i;
    if (size == 1) {
      ++i;
      continue;
    }
    for (int k = 1; k < size; ++k) {
      if (i + k >= n) {
        if (cut != nullptr) *cut = true;
        return i;
      }
      const bool ok = k == 1 ? second_byte_ok(s[i], s[i + k]) : (s[i + k] & 0xC0) == 0x80;
      if (!ok) return i;
    }
    i += static_cast<std::size_t>(size);
  }
  return n;
}

std::string windows_superset(std::string_view name) {
  // What Windows writes for each code page it extends: the standard set's
  // bytes mean the same in both, and the extension fills its gaps.
  struct Superset {
    const char* standard;
    const char* windows;
  };
  static const Superset SUPERSETS[] = {
      {"SHIFT_JIS", "CP932"}, {"SHIFT-JIS", "CP932"}, {"SJIS", "CP932"},
      {"GB2312", "GB18030"},  {"GBK", "GB18030"},     {"BIG5", "CP950"},
      {"EUC-KR", "CP949"},    {"UHC", "CP949"},       {"ISO-8859-1", "WINDOWS-1252"},
      {"ISO-8859-9", "WINDOWS-1254"}, {"TIS-620", "CP874"}, {"ISO-8859-11", "CP874"},
  };
  for (const Superset& s : SUPERSETS) {
    if (name.size() == std::strlen(s.standard) && strncasecmp(name.data(), s.standard, name.size()) == 0) {
      return s.windows;
    }
  }
  return std::string(name);
}

namespace {

/// The encodings sheets are written in, the likeliest first: of two that
/// read a text equally well, the earlier is taken.
struct Candidate {
  const char* name;
  bool double_byte;
};
constexpr Candidate CANDIDATES[] = {
    {"WINDOWS-1252", false}, {"WINDOWS-1251", false}, {"CP932", true},         {"GB18030", true},
    {"CP949", true},         {"CP950", true},         {"WINDOWS-1250", false}, {"KOI8-R", false},
    {"WINDOWS-1253", false}, {"WINDOWS-1254", false}, {"WINDOWS-1257", false}, {"WINDOWS-1255", false},
    {"WINDOWS-1256", false}, {"WINDOWS-1258", false}, {"CP874", false},        {"ISO-8859-15", false},
    {"ISO-8859-2", false},   {"ISO-8859-13", false},  {"ISO-8859-16", false},  {"ISO-8859-3", false},
    {"ISO-8859-4", false},   {"ISO-8859-10", false},  {"ISO-8859-14", false},
};

/// Fewer bytes outside ASCII than this are too few to be sure by.
constexpr std::size_t SURE_BYTES = 16;
/// How much better than any other reading ours must be to stand without
/// uchardet's word.
constexpr int SURE_MARGIN = 8;

bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

/// The candidate uchardet's answer stands for: itself or its Windows
/// superset, or the Windows page of the script it found in an encoding
/// sheets are not written in; null for none.
const Candidate* candidate_for(std::string_view found) {
  static const std::pair<const char*, const char*> SCRIPTS[] = {
      {"ISO-8859-5", "WINDOWS-1251"}, {"IBM855", "WINDOWS-1251"}, {"IBM866", "WINDOWS-1251"},
      {"MAC-CYRILLIC", "WINDOWS-1251"}, {"ISO-8859-7", "WINDOWS-1253"}, {"ISO-8859-8", "WINDOWS-1255"},
      {"ISO-8859-6", "WINDOWS-1256"}, {"IBM852", "WINDOWS-1250"}, {"MAC-CENTRALEUROPE", "WINDOWS-1250"},
      {"VISCII", "WINDOWS-1258"},
  };
  std::string name = windows_superset(found);
  for (const auto& [script, windows] : SCRIPTS) {
    if (same_name(name, script)) name = windows;
  }
  for (const Candidate& c : CANDIDATES) {
    if (same_name(name, c.name)) return &c;
  }
  return nullptr;
}

/// The code points of `sample` read in `encoding`, U+FFFD for each byte
/// that is no text in it; empty when the converter does not know it.
std::u32string decode(std::string_view sample, const char* encoding) {
  const iconv_t cd = iconv_open("UTF-32LE", encoding);
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  std::string out(4 * sample.size() + 8, '\0');
  char* from = const_cast<char*>(sample.data());
  std::size_t left = sample.size();
  char* to = out.data();
  std::size_t room = out.size();
  while (left > 0 && iconv(cd, &from, &left, &to, &room) == static_cast<std::size_t>(-1)) {
    // A character cut by the end of the sample is no fault of the text.
    if (errno != EILSEQ || room < 4) break;
    std::memcpy(to, "\xFD\xFF\0\0", 4);
    to += 4, room -= 4, ++from, --left;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  iconv_close(cd);
  std::u32string points((out.size() - room) / 4, U'\0');
  for (std::size_t i = 0; i < points.size(); ++i) {
    const auto* b = reinterpret_cast<const unsigned char*>(out.data() + 4 * i);
    points[i] = b[0] | b[1] << 8 | b[2] << 16 | static_cast<char32_t>(b[3]) << 24;
  }
  return points;
}

enum Script : unsigned { LATIN = 1, CYRILLIC = 2, GREEK = 4, HEBREW = 8, ARABIC = 16, THAI = 32, CJK = 64, MARK = 128 };
/// The alphabets whose words are not written with Latin letters in them.
constexpr unsigned ALPHABETS = CYRILLIC | GREEK | HEBREW | ARABIC | THAI;

struct Letter {
  Script script;
  int letter_case;  ///< 1 upper, -1 lower, 0 neither
};

/// The script and case of a letter (a mark goes with the letter it is on);
/// nullopt for anything else.
std::optional<Letter> letter_of(char32_t c) {
  if (c >= 'A' && c <= 'Z') return Letter{LATIN, 1};
  if (c >= 'a' && c <= 'z') return Letter{LATIN, -1};
  if (c < 0xC0) return std::nullopt;
  if (c <= 0xFF) {
    if (c == 0xD7 || c == 0xF7) return std::nullopt;
    return Letter{LATIN, c <= 0xDE ? 1 : -1};
  }
  if (c <= 0x17F) {
    // Pairs of capital and small, the capital first, but for the runs
    // that start a letter later and the few without a pair.
    if (c == 0x138 || c == 0x149 || c == 0x17F) return Letter{LATIN, -1};
    if (c == 0x178) return Letter{LATIN, 1};
    const bool shifted = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    return Letter{LATIN, (c % 2 == 0) != shifted ? 1 : -1};
  }
  if (c <= 0x24F || (c >= 0x1E00 && c <= 0x1EFF)) return Letter{LATIN, 0};
  if (c >= 0x300 && c <= 0x36F) return Letter{MARK, 0};
  if (c == 0x386 || (c >= 0x388 && c <= 0x3AB)) return Letter{GREEK, 1};
  if (c >= 0x3AC && c <= 0x3CE) return Letter{GREEK, -1};
  if (c == 0x390) return Letter{GREEK, -1};
  if (c >= 0x400 && c <= 0x42F) return Letter{CYRILLIC, 1};
  if (c >= 0x430 && c <= 0x45F) return Letter{CYRILLIC, -1};
  if (c >= 0x460 && c <= 0x4FF) return Letter{CYRILLIC, c % 2 == 0 ? 1 : -1};
  if (c >= 0x5B0 && c <= 0x5F4 && c != 0x5BE) return Letter{HEBREW, 0};
  if (c >= 0x621 && c <= 0x6FF && c != 0x640) return Letter{ARABIC, 0};
  if (c >= 0xE01 && c <= 0xE5B) return Letter{THAI, 0};
  if ((c >= 0x3040 && c <= 0x30FF) || (c >= 0x3130 && c <= 0x318F) || (c >= 0x3400 && c <= 0x9FFF) ||
      (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF21 && c <= 0xFF3A) ||
      (c >= 0xFF41 && c <= 0xFF5A) || (c >= 0xFF61 && c <= 0xFF9F)) {
    return Letter{CJK, 0};
  }
  return std::nullopt;
}

/// Signs that sheets have between their words: spaces, dashes, quotes,
/// the common marks of Latin-1, and CJK punctuation and symbols.
bool common_sign(char32_t c) {
  static constexpr char32_t LATIN1[] = {0xA0, 0xA1, 0xA3, 0xA5, 0xA7, 0xA9, 0xAB, 0xAE, 0xB0,
                                        0xB1, 0xB2, 0xB3, 0xB4, 0xB7, 0xBB, 0xBF, 0xD7};
  if (c < 0x100) return std::find(std::begin(LATIN1), std::end(LATIN1), c) != std::end(LATIN1);
  return (c >= 0x2010 && c <= 0x2027) || c == 0x20AC || c == 0x2116 || c == 0x2122 ||
         (c >= 0x2160 && c <= 0x21FF) || (c >= 0x2460 && c <= 0x24FF) || (c >= 0x25A0 && c <= 0x26FF) ||
         (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF01 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFEE);
}

/// Whether `c` is a vowel sign or tone mark of Thai, Hebrew or Arabic,
/// written on the letter before it.
bool combining(char32_t c) {
  return c == 0xE31 || (c >= 0xE34 && c <= 0xE3A) || (c >= 0xE47 && c <= 0xE4E) || (c >= 0x5B0 && c <= 0x5C7) ||
         (c >= 0x64B && c <= 0x652);
}

/// How unlike a sheet's text the code points are: signs no text has,
/// words that mix scripts, that are all accents, or that go from small
/// letters to a capital, rare signs, half-width kana.
int oddness(const std::u32string& text) {
  int odd = 0;
  unsigned scripts = 0;  // of the word's letters outside ASCII
  bool ascii = false;
  int accented = 0;
  std::optional<Letter> last;
  bool last_wide = false;
  auto end_word = [&] {
    const unsigned alphabetic = scripts & ~static_cast<unsigned>(MARK);
    if ((alphabetic & (alphabetic - 1)) != 0) odd += 3;
    else if (ascii && (alphabetic & ALPHABETS) != 0) odd += 3;
    else if (alphabetic == LATIN && !ascii && accented >= 2) odd += 3;
    scripts = 0, ascii = false, accented = 0;
    last.reset();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    const std::optional<Letter> letter = letter_of(c);
    if (letter) {
      const bool wide = c >= 0x80;
      if (last && last->letter_case < 0 && letter->letter_case > 0 && (wide || last_wide)) odd += 2;
      if (wide) {
        scripts |= letter->script;
        if (letter->script == LATIN) ++accented;
      } else {
        ascii = true;
      }
      if (c >= 0xFF61 && c <= 0xFF9F) odd += 2;
      // Nor is a CJK character found between two Latin letters.
      if (letter->script == CJK && last && !last_wide && last->script == LATIN && i + 1 < text.size() &&
          text[i + 1] < 0x80 && letter_of(text[i + 1])) {
        odd += 3;
      }
      // A vowel sign or tone mark of Thai, Hebrew or Arabic sits on a letter.
      if (combining(c) && !(last && last->script == letter->script)) odd += 2;
      if (c >= 0xE40 && c <= 0xE44 && !(i + 1 < text.size() && text[i + 1] >= 0xE01 && text[i + 1] <= 0xE2E)) odd += 2;
      last = letter, last_wide = wide;
      continue;
    }
    // A sign inside a word is a letter of another page, but for the
    // apostrophes and hyphens words have.
    const bool inside = last && i + 1 < text.size() && letter_of(text[i + 1]) && c >= 0x80 && c < 0x3000 &&
                        c != 0xB4 && c != 0xB7 && c != 0x2010 && c != 0x2011 && c != 0x2018 && c != 0x2019;
    end_word();
    if ((c >= 0x80 && c <= 0x9F) || (c >= 0xE000 && c <= 0xF8FF) || c == 0xFFFD) {
      odd += 10;
    } else if (inside) {
      odd += 3;
    } else if (c >= 0x80 && !common_sign(c)) {
      odd += 1;
    }
  }
  end_word();
  return odd;
}

/// How rare the characters are that a double-byte page reads: those
/// outside the set most of its text is written in (GB2312 within GBK,
/// JIS X 0208 within CP932, the Hangul of KS X 1001 within CP949, the
/// common Hanzi of Big5).
int rarity(std::string_view sample, std::string_view encoding) {
  int rare = 0;
  for (std::size_t i = 0; i < sample.size();) {
    const auto lead = static_cast<unsigned char>(sample[i]);
    const auto trail = i + 1 < sample.size() ? static_cast<unsigned char>(sample[i + 1]) : 0u;
    if (lead < 0x80) {
      ++i;
      continue;
    }
    if (encoding == "GB18030") {
      if (trail >= 0x30 && trail <= 0x39) {
        rare += 3;
        i += 4;
        continue;
      }
      rare += lead < 0xA1 || trail < 0xA1;
    } else if (encoding == "CP932") {
      if (lead >= 0xA1 && lead <= 0xDF) {
        ++i;
        continue;
      }
      rare += lead >= 0xED;
    } else if (encoding == "CP949") {
      rare += lead < 0xA1 || trail < 0xA1 || (lead >= 0xCA && lead <= 0xFD);
    } else {
      rare += lead < 0xA1 || lead >= 0xC9;
    }
    i += 2;
  }
  return rare;
}

}  // namespace

EncodingGuess text_guess_encoding(std::string_view sample) {
  std::string found;
  if (uchardet_t detector = uchardet_new()) {
    if (uchardet_handle_data(detector, sample.data(), sample.size()) == 0) {
      uchardet_data_end(detector);
      if (const char* name = uchardet_get_charset(detector)) found = name;
    }
    uchardet_delete(detector);
  }
  const Candidate* said = candidate_for(found);
  const std::size_t wide = static_cast<std::size_t>(
      std::count_if(sample.begin(), sample.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }));
  const bool enough = wide >= SURE_BYTES;

  // Each reading is kept as a digest of its text, so that memory holds
  // one at a time.
  struct Reading {
    const Candidate* candidate;
    std::size_t text;
    int odd;
  };
  std::vector<Reading> readings;
  for (const Candidate& c : CANDIDATES) {
    const std::u32string text = decode(sample, c.name);
    if (text.empty()) continue;
    const int odd = oddness(text) + (c.double_byte ? rarity(sample, c.name) : 0);
    readings.push_back({&c, std::hash<std::u32string>{}(text), odd});
  }
  if (readings.empty()) return {"WINDOWS-1252", false};
  int least = readings.front().odd;
  for (const Reading& r : readings) least = std::min(least, r.odd);
  // Among the best readings uchardet's has the say where its models have
  // enough to go on: a long text, or the byte pattern of a double-byte
  // page; else the likeliest page.
  const Reading* chosen = nullptr;
  for (const Reading& r : readings) {
    if (r.odd != least) continue;
    if (chosen == nullptr) chosen = &r;
    if (r.candidate == said && (enough || said->double_byte)) {
      chosen = &r;
      break;
    }
  }
  int rival = INT_MAX;
  for (const Reading& r : readings) {
    if (r.text != chosen->text) rival = std::min(rival, r.odd);
  }
  const bool sure = enough && (chosen->candidate == said || rival - chosen->odd >= SURE_MARGIN);
  return {chosen->candidate->name, sure};
}

TextSource::TextSource(std::string_view head, std::FILE* rest, std::string_view encoding)
    : head_(head), in_(rest), raw_(new char[BLOCK]), text_(new char[TEXT_BLOCK]) {
  fill();
  choose(encoding);
}

TextSource::~TextSource() {
  if (converter_ != reinterpret_cast<iconv_t>(-1)) iconv_close(converter_);
}

void TextSource::choose(std::string_view named) {
  const std::string_view head(raw_.get(), raw_end_);
  std::string from(named);
  // A byte-order mark tells the encoding (and is no part of the text).
  struct Mark {
    std::string_view bytes;
    const char* encoding;
  };
  static const Mark MARKS[] = {
      {{"\xEF\xBB\xBF", 3}, "UTF-8"},       {{"\xFF\xFE\0\0", 4}, "UTF-32LE"},
      {{"\0\0\xFE\xFF", 4}, "UTF-32BE"},    {{"\xFF\xFE", 2}, "UTF-16LE"},
      {{"\xFE\xFF", 2}, "UTF-16BE"},
  };
  for (const Mark& mark : MARKS) {
    if (head.substr(0, mark.bytes.size()) == mark.bytes) {
      if (from.empty() || strcasecmp(from.c_str(), mark.encoding) == 0 ||
          (is_utf8_name(from) && mark.encoding == std::string_view("UTF-8"))) {
        from = mark.encoding;
        raw_start_ = mark.bytes.size();
      }
      break;
    }
  }
  if (from.empty()) from = zero_byte_encoding(head);
  if (from.empty()) {
    bool cut = false;
    const std::size_t prefix = utf8_valid_prefix(head, &cut);
    const bool valid = prefix == head.size() || (cut && !raw_at_end_);
    if (valid) {
      from = "UTF-8";
    } else {
      EncodingGuess guess = text_guess_encoding(head);
      from = std::move(guess.encoding);
      encoding_sure_ = guess.sure;
    }
  }
  if (is_utf8_name(from)) {
    encoding_ = "UTF-8";
    return;
  }
  encoding_ = from;
  converter_ = iconv_open("UTF-8", from.c_str());
  if (converter_ == reinterpret_cast<iconv_t>(-1)) {
    usable_ = false;
    return;
  }
  const bool wide32 = strncasecmp(from.c_str(), "UTF-32", 6) == 0 || strncasecmp(from.c_str(), "UCS-4", 5) == 0;
  const bool wide16 = strncasecmp(from.c_str(), "UTF-16", 6) == 0 || strncasecmp(from.c_str(), "UCS-2", 5) == 0;
  unit_ = wide32 ? 4 : wide16 ? 2 : 1;
}

void TextSource::fill() {
  const std::size_t kept = raw_end_ - raw_start_;
  std::memmove(raw_.get(), raw_.get() + raw_start_, kept);
  raw_start_ = 0;
  raw_end_ = kept;
  while (!raw_at_end_ && raw_end_ < BLOCK) {
    std::size_t got = std::min(head_.size(), BLOCK - raw_end_);
    std::memcpy(raw_.get() + raw_end_, head_.data(), got);
    head_.remove_prefix(got);
    if (got == 0 && in_ != nullptr) got = std::fread(raw_.get() + raw_end_, 1, BLOCK - raw_end_, in_);
    raw_end_ += got;
    if (got == 0 && in_ == nullptr) {
      raw_at_end_ = true;
    } else if (got == 0) {
      raw_at_end_ = true;
      failed_ = std::ferror(in_) != 0;
      if (failed_ && error_ == 0) error_ = errno;
    }
  }
}

std::size_t TextSource::read(char* out, std::size_t size) {
  if (size == 0) return 0;
  while (pending_.empty()) {
    if (!produce()) return 0;
  }
  const std::size_t n = std::min(size, pending_.size());
  std::memcpy(out, pending_.data(), n);
  pending_.remove_prefix(n);
  return n;
}

bool TextSource::produce() {
  if (!usable_) return false;
  produced_ += stretch_;
  stretch_ = 0;
  text_end_ = 0;
  // Each round uses up raw bytes, reads more, or replaces a byte that
  // cannot be read on, so this ends; it stops at the first text made or
  // at the end of the input.
  while (stretch_ == 0) {
    if (raw_end_ - raw_start_ < 4 && !raw_at_end_) fill();
    if (raw_start_ == raw_end_) return false;
    const std::size_t before = raw_start_;
    if (converter_ == reinterpret_cast<iconv_t>(-1)) {
      produce_utf8();
    } else {
      produce_converted();
    }
    if (stretch_ == 0 && raw_start_ == before) {
      // What is left cannot be read without more bytes than there are.
      if (!raw_at_end_ && raw_end_ - raw_start_ < BLOCK) {
        fill();
      } else {
        replace_one();
        raw_start_ = std::min(raw_end_, raw_start_ + unit_);
      }
    }
  }
  return true;
}

void TextSource::replace_one() {
  if (!first_replacement_) first_replacement_ = produced_ + text_end_;
  std::memcpy(text_.get() + text_end_, REPLACEMENT, 3);
  text_end_ += 3;
  pending_ = std::string_view(text_.get(), text_end_);
  stretch_ = text_end_;
}

void TextSource::produce_utf8() {
  // Valid text is handed out where it lies; a byte that starts no valid
  // sequence becomes U+FFFD. A sequence cut by the end of the raw bytes
  // waits for the next fill, unless the input has ended there.
  const std::string_view chunk(raw_.get() + raw_start_, raw_end_ - raw_start_);
  bool cut = false;
  const std::size_t valid = utf8_valid_prefix(chunk, &cut);
  if (valid > 0) {
    pending_ = chunk.substr(0, valid);
    stretch_ = valid;
    raw_start_ += valid;
  } else if (!cut || raw_at_end_) {
    replace_one();
    raw_start_ += 1;
  }
}

void TextSource::produce_converted() {
  char* to = text_.get();
  std::size_t room = TEXT_BLOCK;
  char* from = raw_.get() + raw_start_;
  std::size_t left = raw_end_ - raw_start_;
  const std::size_t r = iconv(converter_, &from, &left, &to, &room);
  const int why = errno;
  raw_start_ = static_cast<std::size_t>(from - raw_.get());
  text_end_ = static_cast<std::size_t>(to - text_.get());
  pending_ = std::string_view(text_.get(), text_end_);
  stretch_ = text_end_;
  if (r != static_cast<std::size_t>(-1) || why == E2BIG) return;
  // A unit cut by the end of the raw bytes waits for the next fill.
  if (why == EINVAL && !raw_at_end_) return;
  // A byte (or unit) that does not convert, or text cut at the end.
  replace_one();
  raw_start_ = std::min(raw_end_, raw_start_ + unit_);
}

}  // namespace sheet
