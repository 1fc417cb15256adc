// The guess of a sheet's encoding: each encoding sheets are written in
// read and judged by how like a sheet's text its reading is, with
// uchardet's answer to break ties.
#include "encoding_guess.hpp"

#include <uchardet/uchardet.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <iconv.h>
#include <optional>
#include <utility>
#include <vector>
#include <strings.h>

namespace sheet {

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

}  // namespace sheet
