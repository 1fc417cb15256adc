// The CD_TEXT blocks of a TOC file as the writer writes them: a LANGUAGE
// block per table, strings escaped as the format reads them, binary
// values as byte lists, and the fields of the disc alone gathered from the
// tracks to the disc.
#include "toc_cdtext_writer.hpp"

#include <algorithm>

#include "line_source.hpp"
#include "toc_string.hpp"

namespace sheet {

namespace {

/// The bytes of the longest start of `value`, cut after a whole
/// character, whose CD-TEXT string takes at most `room` bytes.
///
/// The bound is the line a TOC file is read in: a field its line cannot
/// hold reads back cut, on every round trip by another amount, and no
/// disc holds one so long. A disc's block of CD-TEXT is at most 256 packs
/// of 12 bytes, 3,072 bytes for every field of the disc and its tracks
/// together, about 160 a field on a full disc; that bound depends on the
/// other fields, so it is the burn check's to weigh, not the writer's.
std::size_t cdtext_fit(std::string_view value, std::size_t room) {
  auto boundary = [&](std::size_t n) {
    while (n > 0 && n < value.size() && (static_cast<unsigned char>(value[n]) & 0xC0) == 0x80) --n;
    return n;
  };
  auto fits = [&](std::size_t n) { return toc_string_encode(value.substr(0, boundary(n)), true).size() <= room; };
  // Each byte takes at least one byte of the string.
  std::size_t lo = 0, hi = std::min(value.size(), room);
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo + 1) / 2;
    if (fits(mid)) {
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  return boundary(lo);
}

void cdtext_entries(TextOut& out, const CdTextTable& table, int track, Losses* losses) {
  for (std::size_t index = 0; index < table.entries.size(); ++index) {
    const CdTextEntry& entry = table.entries[index];
    if (entry.keyword == nullptr) break;
    if (!entry.value || (track > 0 && cdtext_disc_only(static_cast<int>(index)))) continue;
    // The format's word for the first TOC_INFO field is TOC_INFO1.
    const char* keyword = static_cast<int>(index) == TOC_INFO_FIELD ? "TOC_INFO1" : entry.keyword;
    if (!entry.binary) {
      TocTextLoss loss = TocTextLoss::NONE;
      const std::size_t room = LineSource::MAX_LINE - std::string_view(keyword).size() - 3;  // KEYWORD "..."
      std::string text = toc_string_encode(*entry.value, true, &loss);
      if (text.size() > room) {
        const std::size_t kept = cdtext_fit(*entry.value, room);
        loss = TocTextLoss::NONE;
        text = toc_string_encode(std::string_view(*entry.value).substr(0, kept), true, &loss);
        loss_add(losses, track, std::string(entry.keyword) + " is longer than a line of the format holds; it is cut to " +
                        std::to_string(kept) + " of its " + std::to_string(entry.value->size()) + " bytes");
      }
      out.put(keyword);
      out.put(" \"");
      out.put(text);
      out.put("\"\n");
      if (loss == TocTextLoss::BEYOND_LATIN1) loss_add(losses, track, std::string(entry.keyword) + " holds text that ISO-8859-1 cannot hold");
      if (loss == TocTextLoss::READS_AS_UTF8) {
        loss_add(losses, track, std::string(entry.keyword) + " holds text whose ISO-8859-1 bytes read as UTF-8; it is written as UTF-8");
      }
      continue;
    }
    out.printf("%s {", keyword);
    for (std::size_t i = 0; i < entry.value->size(); ++i) {
      out.printf("%s%u", i == 0 ? " " : ", ", static_cast<unsigned char>((*entry.value)[i]));
    }
    out.put(" }\n");
  }
}

CdTextTable& disc_table(TocDiscText& text, int language) {
  if (language == 0) {
    if (!text.cdtext) text.cdtext = cdtext_create();
    return *text.cdtext;
  }
  for (auto& l : text.languages) {
    if (l.language == language) return l.table;
  }
  return text.languages.emplace_back(CdTextLanguage{language, cdtext_create()}).table;
}

}  // namespace

void toc_cdtext_languages(TextOut& out, const std::optional<CdTextTable>& first,
                          const std::vector<CdTextLanguage>& others, int track, Losses* losses) {
  out.put("LANGUAGE 0 {\n");
  if (first) cdtext_entries(out, *first, track, losses);
  out.put("}\n");
  for (const auto& l : others) {
    out.printf("LANGUAGE %d {\n", l.language);
    cdtext_entries(out, l.table, track, losses);
    out.put("}\n");
  }
}

TocDiscText toc_disc_text(const Disc& disc, int written, Losses* losses) {
  TocDiscText text;
  text.cdtext = disc.cdtext;
  text.languages = disc.languages;
  // A disc writer refuses GENRE and the like in a track's block: each goes
  // to the disc, the first track's where tracks hold several; one the
  // disc holds already is not written. Either way the track holds it no
  // more, which is a loss: the sheet read back has it of the disc.
  auto gather = [&](const CdTextTable& table, int language, int track) {
    for (int k = 0; k < CDTEXT_KEYWORDS; ++k) {
      const CdTextEntry& entry = table.entries[k];
      if (!cdtext_disc_only(k) || !entry.value) continue;
      CdTextEntry& held = disc_table(text, language).entries[k];
      const std::string field = std::string(entry.keyword) + " is a field of the disc alone";
      if (!held.value) {
        held = entry;
        loss_add(losses, track, field + "; it is written as the disc's");
      } else if (held.value != entry.value || held.binary != entry.binary) {
        loss_add(losses, track, field + ", which has another; it is not written");
      } else {
        loss_add(losses, track, field + ", which has the same; it is not written again");
      }
    }
  };
  for (int i = 0; i < written; ++i) {
    const Track& t = disc.tracks[i];
    if (t.cdtext) gather(*t.cdtext, 0, i + 1);
    for (const auto& l : t.languages) gather(l.table, l.language, i + 1);
  }
  return text;
}

}  // namespace sheet
