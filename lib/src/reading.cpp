/*
 * Carries out what a sheet line asks of the disc being read: opening tracks, adding index points
 * and files, and finding the CD-TEXT table a value belongs in. A track opened here becomes the
 * current one, and index points and CD-TEXT go to it from then on. Capacity and time errors go to
 * the sink with the current line's number and keyword, so number_ and keyword_ must be set before
 * a line is applied.
 */
#include "reading.hpp"

namespace sheet {

void ReaderBase::say(Severity severity, DiagnosticKind kind, const char* text, std::string_view keyword, int line,
                     bool line_shown) const {
  sink_.report(Diagnostic{line, severity, kind, text, keyword, line_shown});
}

bool ReaderBase::open_track() {
  if (disc_.track_count() >= READ_TRACKS) {
    error("too many tracks", DiagnosticKind::TRACK_COUNT);
    full_ = true;
    return false;
  }
  disc_.tracks.emplace_back().line = number_;
  return true;
}

bool ReaderBase::add_index(Track& track, const IndexPoint& point) {
  if (track.indexes.size() >= static_cast<std::size_t>(READ_INDEXES)) {
    error("too many index points");
    return false;
  }
  track.indexes.push_back(point);
  return true;
}

std::optional<frames> ReaderBase::read_time(std::string_view word) {
  TimeError why;
  const auto time = time_read(word, why);
  if (why == TimeError::FORMAT) error("format error");
  if (why == TimeError::RANGE) error("time out of range", DiagnosticKind::TIME_RANGE);
  return time;
}

int ReaderBase::file_id(std::string_view name, std::string_view type) {
  // One name is one file, whatever type a later line gives it.
  const auto [it, added] = file_ids_.try_emplace(std::string(name), disc_.files.size());
  // The size was taken before the push, so it is the new entry's position: the first name gets 0,
  // the next new one 1. A known name keeps its first type and line.
  if (added) disc_.files.push_back(FileEntry{std::string(name), std::string(type), number_});
  return it->second;
}

CdTextTable& cdtext_table_of(Disc& disc, int language) {
  const bool track = !disc.tracks.empty();
  auto& table = track ? disc.tracks.back().cdtext : disc.cdtext;
  auto& languages = track ? disc.tracks.back().languages : disc.languages;
  // Language 0 has a slot of its own; the others are searched for in a list.
  if (language == 0) {
    if (!table) table = cdtext_create();
    return *table;
  }
  for (auto& l : languages) {
    if (l.language == language) return l.table;
  }
  languages.push_back(CdTextLanguage{language, cdtext_create()});
  return languages.back().table;
}

CdTextTable& ReaderBase::cdtext_table(int language) { return cdtext_table_of(disc_, language); }

std::string_view upper_word(std::string_view word, char (&buffer)[32]) {
  // A word of 32 bytes still fits; one of 33 comes back unchanged. Otherwise the result points
  // into `buffer` and lives no longer than it.
  if (word.size() > sizeof buffer) return word;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const char c = word[i];
    buffer[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return std::string_view(buffer, word.size());
}

}  // namespace sheet
