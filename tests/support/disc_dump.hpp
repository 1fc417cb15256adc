// A disc as text, every field of it, so that two readings can be compared
// whole and a difference shows where it is.
#pragma once

#include <string>

#include "sheet/disc.hpp"

namespace test_support {

// A missing table reads "-" and a table without values reads "", so the two stay apart. An entry
// shows as "TITLE=One;", with # in place of = where it is binary; one that lacks a keyword or a
// value leaves no trace.
inline std::string cdtext_dump(const std::optional<sheet::CdTextTable>& table) {
  std::string text;
  if (!table) return "-";
  for (const auto& e : table->entries) {
    if (e.keyword != nullptr && e.value) {
      text += std::string(e.keyword) + (e.binary ? "#" : "=") + *e.value + ";";
    }
  }
  return text;
}

inline std::string disc_dump(const sheet::Disc& disc) {
  // An optional text that is not set shows as "-".
  std::string text = "mode=" + std::to_string(disc.mode) + " catalog=" + disc.catalog.value_or("-") +
                     " cdtextfile=" + disc.cdtextfile.value_or("-") + "\n";
  text += "cdtext: " + cdtext_dump(disc.cdtext) + "\n";
  for (const auto& l : disc.languages) text += "language " + std::to_string(l.language) + ": " + cdtext_dump(l.table) + "\n";
  for (const auto& m : disc.language_map) text += "map " + std::to_string(m.language) + "=" + m.code + "/" + m.encoding + "\n";
  for (const auto& r : disc.rem) text += "rem " + r.key + "=" + r.value + "\n";
  for (int i = 0; i < disc.track_count(); ++i) {
    const sheet::Track& t = disc.tracks[i];
    // The number at the line's start is the track's place on the disc, counted from 1; number= is
    // what the track itself holds, so a difference between them shows.
    text += std::to_string(i + 1) + ": mode=" + std::to_string(t.mode) + "/" + t.toc.subchannel +
            " flags=" + std::to_string(t.flags) + " isrc=" + t.isrc.value_or("-") +
            " pregap=" + std::to_string(t.pregap) + " postgap=" + std::to_string(t.postgap) +
            " length=" + std::to_string(t.length) + " silence=" + std::to_string(t.toc.silence) +
            " number=" + std::to_string(t.number) + "\n  points:";
    for (const auto& p : t.indexes) {
      text += " " + std::to_string(p.number) + "@" +
              (p.file >= 0 ? disc.files[p.file].name + "(" + disc.files[p.file].type + ")" : "-") + ":" +
              std::to_string(p.position);
    }
    text += "\n  cdtext: " + cdtext_dump(t.cdtext) + "\n";
    for (const auto& l : t.languages) text += "  language " + std::to_string(l.language) + ": " + cdtext_dump(l.table) + "\n";
    for (const auto& r : t.rem) text += "  rem " + r.key + "=" + r.value + "\n";
  }
  return text;
}

}  // namespace test_support
