// The CD-TEXT table: one fixed keyword list, shared by every table and by
// the keyword test.
#include "sheet/cdtext.hpp"


namespace sheet {

namespace {

/// A table with every keyword and no values, closed by an empty entry.
const CdTextTable& table_template() {
  static const CdTextTable templ = [] {
    CdTextTable table;
    // Entry i holds word i of CDTEXT_WORDS, so an index from cdtext_keyword_index also selects the
    // table entry; the pointer borrows the word's characters.
    for (int i = 0; i < CDTEXT_KEYWORDS; ++i) table.entries[i].keyword = CDTEXT_WORDS[i].data();
    return table;
  }();
  return templ;
}

}  // namespace

// Compares exactly, case included.
int cdtext_keyword_index(std::string_view keyword) {
  for (int i = 0; i < CDTEXT_KEYWORDS; ++i) {
    if (CDTEXT_WORDS[i] == keyword) return i;
  }
  return -1;
}

void cdtext_set_at(int index, std::string_view value, CdTextTable& table, int line) {
  // An unknown keyword's -1 ends here, so cdtext_set passes the lookup's result on unchecked.
  if (index < 0 || index >= CDTEXT_KEYWORDS) return;
  auto& entry = table.entries[index];
  // Text may replace a binary value; with the flag left set, cdtext_get and cdtext_text would skip
  // it.
  entry.binary = false;
  entry.line = line;
  if (entry.value) {
    entry.value->assign(value);
  } else {
    entry.value.emplace(value);
  }
}

namespace {

// A template so that a const table yields a pointer to a const entry; null for no table or an
// unknown keyword.
template <typename Table>
auto* entry_of(std::string_view keyword, Table* table) {
  decltype(&table->entries[0]) found = nullptr;
  if (table == nullptr) return found;
  const int i = cdtext_keyword_index(keyword);
  return i < 0 ? found : &table->entries[i];
}

}  // namespace

CdTextTable cdtext_create() { return table_template(); }

// 0 means yes and -1 no, so the result must not be tested as a bool.
int cdtext_is_keyword(std::string_view text) { return cdtext_keyword_index(text) >= 0 ? 0 : -1; }

void cdtext_set(std::string_view keyword, std::optional<std::string_view> value,
                CdTextTable* table) {
  // No value leaves the old one standing, while an empty text is stored as a value.
  if (value && table != nullptr) cdtext_set_at(cdtext_keyword_index(keyword), *value, *table);
}

void cdtext_set_binary(std::string_view keyword, std::string_view bytes, CdTextTable* table) {
  auto* entry = entry_of(keyword, table);
  if (entry == nullptr) return;
  entry->value.emplace(bytes);
  entry->binary = true;
}

const std::string* cdtext_get(std::string_view keyword, const CdTextTable* table) {
  const auto* entry = entry_of(keyword, table);
  if (entry == nullptr || !entry->value || entry->binary) return nullptr;
  // Points into the table, so it lasts no longer than the entry's value.
  return &*entry->value;
}

std::string cdtext_text(const CdTextTable* table) {
  std::string text;
  if (table == nullptr) return text;
  for (const auto& entry : table->entries) {
    // The closing entry has no keyword and ends the list.
    if (entry.keyword == nullptr) break;
    if (!entry.value || entry.binary) continue;
    text.append(entry.keyword).append(" \"").append(*entry.value).append("\"\n");
  }
  return text;
}

}  // namespace sheet
