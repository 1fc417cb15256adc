/*
 * Turns the text of a CUE sheet or TOC file into a damaged one that can be made again from the
 * same seed. mutant_of draws one to three mutations and feeds each the text the last one left;
 * mutate splits that text into lines and passes them to one function per mutation, which edits
 * them and joins them again. The choices come from the one MutationRandom handed down by
 * reference, so an added, dropped or reordered draw changes what a seed gives. Several mutations
 * return the text as it was when they find no place to work on, so a mutant may equal its source.
 */
#include "sheet_mutator.hpp"

#include <strings.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace test_support {

namespace {

/// A text as its lines, each with the line end it had ("" for a last line
/// without one).
struct Lines {
  // Runs in step with `end`: entry i of both makes line i, so whatever inserts or erases in one
  // must do so in the other.
  std::vector<std::string> body;
  std::vector<std::string> end;

  // Splits at LF, CRLF or a lone CR: "a\r\nb" gives the bodies "a" and "b" with the ends "\r\n"
  // and "". A line end that closes the text starts no further empty line, and an empty text has no
  // lines, so text() gives back the same bytes.
  explicit Lines(std::string_view text) {
    std::size_t from = 0;
    while (from < text.size()) {
      const std::size_t at = std::min(text.find_first_of("\r\n", from), text.size());
      std::size_t past = at;
      if (past < text.size()) past += text.compare(at, 2, "\r\n") == 0 ? 2 : 1;
      body.emplace_back(text.substr(from, at - from));
      end.emplace_back(text.substr(at, past - at));
      from = past;
    }
  }

  std::string text() const {
    std::string out;
    for (std::size_t i = 0; i < body.size(); ++i) out += body[i] + end[i];
    return out;
  }
  std::size_t size() const { return body.size(); }
};

/// A place in a line: its line and the span of bytes.
struct Span {
  // Offsets into the line's body in bytes; they hold only until that line is edited.
  std::size_t line = 0, from = 0, size = 0;
};

/// The text with the span replaced.
std::string replaced(Lines lines, const Span& span, std::string_view with) {
  // `lines` is a copy, so the caller's lines and the spans it found stay good.
  lines.body[span.line].replace(span.from, span.size, with);
  return lines.text();
}

/// The spans of a line that lie outside double quotes and are made of
/// bytes `of` takes, each as long as it runs.
template <typename Of>
std::vector<Span> runs_outside_quotes(const std::string& body, std::size_t line, Of of) {
  std::vector<Span> spans;
  // The quote state starts anew on each line, and a backslash before a quote does not escape it.
  // After a quote that is never closed, the rest of the line counts as quoted.
  bool quoted = false;
  for (std::size_t at = 0; at < body.size();) {
    if (body[at] == '"') {
      quoted = !quoted;
      ++at;
      continue;
    }
    if (quoted || !of(body[at])) {
      ++at;
      continue;
    }
    // The byte here was already taken, so a run is never empty. It stops at a quote even where
    // `of` would take one, which leaves the quote for the outer loop to flip the state.
    const std::size_t from = at;
    while (at < body.size() && body[at] != '"' && of(body[at])) ++at;
    spans.push_back({line, from, at - from});
  }
  return spans;
}

/// The spans between the double quotes of each quoted value of a line.
std::vector<Span> quoted_values(const std::string& body, std::size_t line) {
  // Quotes are paired from the left: FILE "a.wav" WAVE gives one span from 6, 5 bytes long. An
  // empty value gives a span of size 0, and a last quote without a partner is left out.
  std::vector<Span> spans;
  for (std::size_t at = body.find('"'); at != std::string::npos;) {
    const std::size_t close = body.find('"', at + 1);
    if (close == std::string::npos) break;
    spans.push_back({line, at + 1, close - at - 1});
    at = body.find('"', close + 1);
  }
  return spans;
}

/// The first word of a line, in capitals.
std::string first_word(const std::string& body) {
  const std::size_t from = body.find_first_not_of(" \t");
  if (from == std::string::npos) return "";
  const std::size_t to = std::min(body.find_first_of(" \t", from), body.size());
  std::string word = body.substr(from, to - from);
  // toupper is undefined for a negative char, hence the cast for bytes past 0x7F.
  for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return word;
}

// `from` must not be empty, which callers check or ensure first. The result refers into `from` and
// lives no longer than it.
template <typename T>
const T& pick(const std::vector<T>& from, MutationRandom& random) {
  return from[random.below(from.size())];
}

// A braced list cannot deduce the T of the template above, so it needs an overload of its own.
const char* pick(std::initializer_list<const char*> from, MutationRandom& random) {
  return from.begin()[random.below(from.size())];
}

/// Lines worth changing: those with a word on them, else all.
std::vector<std::size_t> lines_with_words(const Lines& lines) {
  // Gives the indexes of the lines that hold more than blanks and tabs; the list is empty where
  // there are none, and callers test for that before they pick.
  std::vector<std::size_t> with;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines.body[i].find_first_not_of(" \t") != std::string::npos) with.push_back(i);
  }
  return with;
}

std::string duplicate_line(Lines lines, MutationRandom& random) {
  const auto with = lines_with_words(lines);
  if (with.empty()) return lines.text();
  const std::size_t i = pick(with, random);
  // Without this, a last line that has no line end would run together with its copy. Both then end
  // in a line feed, as the end is copied below.
  if (lines.end[i].empty()) lines.end[i] = "\n";
  lines.body.insert(lines.body.begin() + static_cast<long>(i) + 1, lines.body[i]);
  lines.end.insert(lines.end.begin() + static_cast<long>(i) + 1, lines.end[i]);
  return lines.text();
}

std::string drop_line(Lines lines, MutationRandom& random) {
  const auto with = lines_with_words(lines);
  if (with.empty()) return lines.text();
  const std::size_t i = pick(with, random);
  lines.body.erase(lines.body.begin() + static_cast<long>(i));
  lines.end.erase(lines.end.begin() + static_cast<long>(i));
  return lines.text();
}

std::string swap_lines(Lines lines, MutationRandom& random) {
  const auto with = lines_with_words(lines);
  // Neighbours are counted among the lines with words, so blank lines between them do not matter:
  // four such lines offer three near pairs, or six when any two will do.
  std::vector<std::pair<std::size_t, std::size_t>> pairs;
  // Neighbours most of the time, any two else; never two equal lines.
  const bool near = random.chance(70);
  for (std::size_t a = 0; a < with.size(); ++a) {
    for (std::size_t b = a + 1; b < (near ? std::min(a + 2, with.size()) : with.size()); ++b) {
      if (lines.body[with[a]] != lines.body[with[b]]) pairs.emplace_back(with[a], with[b]);
    }
  }
  if (pairs.empty()) return lines.text();
  const auto [a, b] = pick(pairs, random);
  // Only the bodies change places. A last line without a line end thus still stands last, and no
  // two lines run together.
  std::swap(lines.body[a], lines.body[b]);
  return lines.text();
}

std::string number_past_range(const Lines& lines, MutationRandom& random) {
  // Runs of digits and colons: a lone number or the fields of a time.
  std::vector<Span> fields;
  // Runs in step with `fields`. INDEX 01 09:00:00 gives the fields 01, 09, 00, 00 and the kinds
  // -1, 0, 1, 2.
  std::vector<int> field_of;  // 0 minutes, 1 seconds, 2 frames, -1 a lone number
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines.body[i].rfind("//", 0) == 0) continue;  // a TOC comment
    auto digits = [](char c) { return (c >= '0' && c <= '9') || c == ':'; };
    const std::string& body = lines.body[i];
    for (const Span& run : runs_outside_quotes(body, i, digits)) {
      // Numbers of their own, not the digits of a word (MODE1/2048).
      auto wordy = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '/'; };
      if ((run.from > 0 && wordy(body[run.from - 1])) ||
          (run.from + run.size < body.size() && wordy(body[run.from + run.size]))) {
        continue;
      }
      const std::string token = body.substr(run.from, run.size);
      const bool time = token.find(':') != std::string::npos;
      int field = 0;
      for (std::size_t at = 0; at < token.size();) {
        const std::size_t to = std::min(token.find(':', at), token.size());
        // An empty field between colons is no place to edit but still counts, so later fields keep
        // their kind. A fourth field and those after it count as frames.
        if (to > at) {
          fields.push_back({i, run.from + at, to - at});
          field_of.push_back(time ? std::min(field, 2) : -1);
        }
        ++field;
        at = to + 1;
      }
    }
  }
  if (fields.empty()) return lines.text();
  const std::size_t k = random.below(fields.size());
  std::vector<const char*> values;
  // Seconds run to 59 and frames to 74, so 60 and 75 are the first values out of range. 4294967296
  // is 2 to the 32nd, which becomes 0 if cut to 32 bits.
  switch (field_of[k]) {
    case 0:
      values = {"99999999", "4294967296", "-1", "100"};
      break;
    case 1:
      values = {"60", "99", "-1", "100"};
      break;
    case 2:
      values = {"75", "99", "-1", "100"};
      break;
    default:
      values = {"0", "100", "999", "-1", "99999999999"};
      break;
  }
  // Another value than the one there.
  const std::string now = lines.body[fields[k].line].substr(fields[k].from, fields[k].size);
  const long long value = std::strtoll(now.c_str(), nullptr, 10);
  // Compared as numbers, not as text, so a field of 00 rules out "0". The values in a list differ
  // from one another, so at most one goes and pick has something left.
  values.erase(std::remove_if(values.begin(), values.end(),
                              [&](const char* v) { return std::strtoll(v, nullptr, 10) == value; }),
               values.end());
  return replaced(lines, fields[k], pick(values, random));
}

std::string skip_index(Lines lines, MutationRandom& random) {
  // A CUE sheet's INDEX number moves on by one or two; a TOC file, whose
  // points have no numbers, loses an INDEX or START line.
  std::vector<Span> numbers;
  std::vector<std::size_t> toc_points;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string word = first_word(lines.body[i]);
    if (word != "INDEX" && word != "START") continue;
    const std::string& body = lines.body[i];
    // first_word keeps the word's length, so adding its size lands just past it. `from` is npos
    // where nothing follows the word.
    const std::size_t from = body.find_first_not_of(" \t", body.find_first_not_of(" \t") + word.size());
    const std::size_t to =
        from == std::string::npos ? std::string::npos : std::min(body.find_first_of(" \t", from), body.size());
    // A number counts only if it is all digits and something follows it: INDEX 01 00:00:00 is
    // numbered, INDEX 00:02:00 is a TOC point. The npos test must come before all_of, which would
    // otherwise walk from a bad offset.
    const bool numbered = word == "INDEX" && to != std::string::npos && to < body.size() &&
                          std::all_of(body.begin() + static_cast<long>(from), body.begin() + static_cast<long>(to),
                                      [](char c) { return c >= '0' && c <= '9'; });
    if (numbered) {
      numbers.push_back({i, from, to - from});
    } else {
      toc_points.push_back(i);
    }
  }
  if (!numbers.empty()) {
    const Span& span = pick(numbers, random);
    // Six digits at most keep stoi from throwing on a long run and let the new number fit `text`.
    // The whole span is replaced: 01 becomes 02 or 03, and 99 becomes 100 or 101.
    const int number = std::stoi(lines.body[span.line].substr(span.from, std::min<std::size_t>(span.size, 6)));
    char text[16];
    std::snprintf(text, sizeof text, "%02d", number + 1 + static_cast<int>(random.below(2)));
    return replaced(lines, span, text);
  }
  if (toc_points.empty()) return lines.text();
  const std::size_t i = pick(toc_points, random);
  lines.body.erase(lines.body.begin() + static_cast<long>(i));
  lines.end.erase(lines.end.begin() + static_cast<long>(i));
  return lines.text();
}

/// Words that stand for one another: the track modes, file types, data
/// lines and disc modes of both formats, and the suffixes of file names.
const std::array<std::vector<const char*>, 6> TYPE_WORDS = {{
    {"AUDIO", "MODE1/2048", "MODE1/2352", "MODE2/2336", "MODE2/2352", "MODE2/2048", "MODE2/2324", "CDG", "MODEX/2XXX"},
    {"AUDIO", "MODE1", "MODE1_RAW", "MODE2", "MODE2_RAW", "MODE2_FORM1", "MODE2_FORM2", "MODE2_FORM_MIX"},
    {"WAVE", "BINARY", "MOTOROLA", "MP3", "AIFF", "FLAC"},
    {"FILE", "AUDIOFILE", "DATAFILE", "SILENCE", "ZERO"},
    {"CD_DA", "CD_ROM", "CD_ROM_XA"},
    {".wav", ".bin", ".flac", ".mp3", ".WAV", ".img"},
}};

std::string swap_type(const Lines& lines, MutationRandom& random) {
  std::vector<Span> places;
  std::vector<std::size_t> set_of;
  auto word_byte = [](char c) { return c != ' ' && c != '\t'; };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    for (const Span& w : runs_outside_quotes(lines.body[i], i, word_byte)) {
      const std::string word = lines.body[i].substr(w.from, w.size);
      // The last set, the suffixes, is left out here, as it is matched only inside a file name
      // below. AUDIO stands in two sets and so gives two places, one for the words of each.
      for (std::size_t s = 0; s + 1 < TYPE_WORDS.size(); ++s) {
        for (const char* type : TYPE_WORDS[s]) {
          // The comma keeps both pushes under the one if; `places` and `set_of` must stay in step.
          if (strcasecmp(word.c_str(), type) == 0) places.push_back(w), set_of.push_back(s);
        }
      }
    }
    // The suffix of a quoted file name.
    const std::string word = first_word(lines.body[i]);
    if (word != "FILE" && word != "AUDIOFILE" && word != "DATAFILE") continue;
    const auto values = quoted_values(lines.body[i], i);
    if (values.empty()) continue;
    const Span& name = values.front();
    // The search runs back from the closing quote, so "a.b.wav" gives ".wav". A dot before the
    // name's start is none of its own, and a suffix need not be in the set to be replaced.
    const std::size_t dot = lines.body[i].rfind('.', name.from + name.size);
    if (dot == std::string::npos || dot < name.from) continue;
    places.push_back({i, dot, name.from + name.size - dot});
    set_of.push_back(TYPE_WORDS.size() - 1);
  }
  if (places.empty()) return lines.text();
  const std::size_t k = random.below(places.size());
  const auto& set = TYPE_WORDS[set_of[k]];
  const std::string now = lines.body[places[k].line].substr(places[k].from, places[k].size);
  std::vector<const char*> others;
  for (const char* type : set) {
    // Case counts here though it did not in the search, so "audio" may become "AUDIO" and ".wav"
    // may become ".WAV". At most one word of a set is left out, so `others` is never empty.
    if (now != type) others.push_back(type);
  }
  return replaced(lines, places[k], pick(others, random));
}

/// A long text of letters of one to four bytes: 1,500 accented letters
/// (3,000 bytes, which a TOC file's escapes make 6,000), or a mix.
std::string long_text(MutationRandom& random) {
  if (random.chance(50)) {
    std::string text;
    for (int i = 0; i < 1500; ++i) text += "\xc3\xa9";
    return text;
  }
  static const char* const letters[] = {"a", "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9d\x84\x9e", "\xd0\x96"};
  std::string text;
  // 200 to 2,999 letters, at most four bytes each, so under 12,000 bytes. The 5 below is the
  // number of entries in `letters` and must follow it.
  const std::size_t count = 200 + random.below(2800);
  for (std::size_t i = 0; i < count; ++i) text += letters[random.below(5)];
  return text;
}

std::string long_value(Lines lines, MutationRandom& random) {
  std::vector<Span> values;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    for (const Span& v : quoted_values(lines.body[i], i)) values.push_back(v);
  }
  const std::string text = long_text(random);
  if (!values.empty()) return replaced(lines, pick(values, random), text);
  // No value to make long: a TITLE of the sheet's own after its first line.
  const std::size_t at = lines.size() == 0 ? 0 : 1;
  if (at > 0 && lines.end[0].empty()) lines.end[0] = "\n";
  lines.body.insert(lines.body.begin() + static_cast<long>(at), "TITLE \"" + text + "\"");
  lines.end.insert(lines.end.begin() + static_cast<long>(at), "\n");
  return lines.text();
}

std::string quote_in_value(const Lines& lines, MutationRandom& random) {
  std::vector<Span> values;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    for (const Span& v : quoted_values(lines.body[i], i)) values.push_back(v);
  }
  if (values.empty()) return lines.text();
  Span at = pick(values, random);
  // The extra 1 allows a place just before the closing quote, and makes an empty value draw from
  // one place rather than none. With size 0 the replacement only inserts: a quote at offset 1 of
  // "ab" gives "a"b".
  at.from += random.below(at.size + 1);
  at.size = 0;
  // The last of these is a backslash and the letter n, two bytes, not a line feed.
  return replaced(lines, at, pick({"\"", "\\", "\\\"", "\\\\", "\"\"", "\\\\\"", "\\n"}, random));
}

std::string line_ends(Lines lines, MutationRandom& random) {
  if (lines.size() == 0) return "\r\n";
  const std::string before = lines.text();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // A line that has an end gets a newly drawn one, perhaps the same; a last line without one
    // gains one a fifth of the time.
    if (!lines.end[i].empty() || random.chance(20)) lines.end[i] = pick({"\n", "\r\n", "\r"}, random);
  }
  // Where the draws changed nothing, the first line's end is changed by force. Its length then
  // differs, so this mutation always alters the text.
  if (lines.text() == before) lines.end[0] = lines.end[0] == "\r\n" ? "\r" : "\r\n";
  return lines.text();
}

}  // namespace

const char* mutation_name(Mutation mutation) {
  switch (mutation) {
    case Mutation::DUPLICATE_LINE:
      return "duplicate-line";
    case Mutation::DROP_LINE:
      return "drop-line";
    case Mutation::SWAP_LINES:
      return "swap-lines";
    case Mutation::NUMBER_PAST_RANGE:
      return "number-past-range";
    case Mutation::SKIP_INDEX:
      return "skip-index";
    case Mutation::SWAP_TYPE:
      return "swap-type";
    case Mutation::LONG_VALUE:
      return "long-value";
    case Mutation::QUOTE_IN_VALUE:
      return "quote-in-value";
    case Mutation::LINE_ENDS:
      return "line-ends";
  }
  // Reached only by a value outside the enumeration. With no default in the switch, a compiler can
  // warn of a mutation left without a name.
  return "?";
}

// The SplitMix64 generator: the state moves on by a fixed odd step, and the result is a mix of it.
// Unsigned overflow wraps, which the arithmetic relies on.
std::uint64_t MutationRandom::next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Depends on nothing but the two numbers, so a mutant deep in a series can be made again without
// making those before it.
std::uint64_t mutant_seed(std::uint64_t seed, std::uint64_t index) {
  MutationRandom random(seed * 0xD1342543DE82EF95ull + index);
  return random.next();
}

std::string mutate(std::string_view text, Mutation mutation, MutationRandom& random) {
  const Lines lines(text);
  switch (mutation) {
    case Mutation::DUPLICATE_LINE:
      return duplicate_line(lines, random);
    case Mutation::DROP_LINE:
      return drop_line(lines, random);
    case Mutation::SWAP_LINES:
      return swap_lines(lines, random);
    case Mutation::NUMBER_PAST_RANGE:
      return number_past_range(lines, random);
    case Mutation::SKIP_INDEX:
      return skip_index(lines, random);
    case Mutation::SWAP_TYPE:
      return swap_type(lines, random);
    case Mutation::LONG_VALUE:
      return long_value(lines, random);
    case Mutation::QUOTE_IN_VALUE:
      return quote_in_value(lines, random);
    case Mutation::LINE_ENDS:
      return line_ends(lines, random);
  }
  return std::string(text);
}

Mutant mutant_of(std::string_view text, std::uint64_t seed) {
  MutationRandom random(seed);
  Mutant mutant{std::string(text), ""};
  const std::size_t count = 1 + random.below(3);
  for (std::size_t k = 0; k < count; ++k) {
    // The cast needs the enumerators to run from 0 to MUTATIONS - 1 without a gap.
    const auto mutation = static_cast<Mutation>(random.below(MUTATIONS));
    // The text is split anew each time, so a quote put in by one mutation changes what the next
    // takes as quoted.
    mutant.text = mutate(mutant.text, mutation, random);
    // Names the mutations in the order they ran, including one that found nothing to change.
    mutant.how += (k > 0 ? ", " : "") + std::string(mutation_name(mutation));
  }
  return mutant;
}

}  // namespace test_support
