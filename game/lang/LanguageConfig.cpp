/*
 * Keeps a view of the source text and turns it into rows on first use. SetSource only marks the
 * table as not built; languageArray, which Cell calls too, does the parsing. Source, table and
 * built flag are function statics shared by all callers.
 */
#include "game/lang/LanguageConfig.h"

#include <optional>

#include "engine/core/Log.h"

namespace brisko {

namespace {

std::string_view& Source() {
  static std::string_view source;
  return source;
}

std::vector<LanguageConfig::Row>& Table() {
  // Never freed, so the table can still be read while other statics are being destroyed at exit.
  static auto* table = new std::vector<LanguageConfig::Row>();
  return *table;
}

bool& Built() {
  static bool built = false;
  return built;
}

void SkipSpaces(std::string_view line, size_t& i) {
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
}

// A double-quoted string at `i`, with \", \\ and \n escapes.
std::optional<std::string> Quoted(std::string_view line, size_t& i) {
  SkipSpaces(line, i);
  if (i >= line.size() || line[i] != '"') return std::nullopt;
  std::string out;
  for (++i; i < line.size(); ++i) {
    char c = line[i];
    if (c == '"') {
      ++i;
      // Here `i` is just past the closing quote, where the next Expect goes on. A string that is
      // not closed on its line gives no value.
      return out;
    }
    if (c == '\\' && i + 1 < line.size()) {
      c = line[++i];
      if (c == 'n') c = '\n';
    }
    out += c;
  }
  return std::nullopt;
}

bool Expect(std::string_view line, size_t& i, char c) {
  SkipSpaces(line, i);
  if (i >= line.size() || line[i] != c) return false;
  ++i;
  return true;
}

}  // namespace

void LanguageConfig::SetSource(std::string_view text) {
  // Every scene hands over the same table; it is parsed once.
  if (Built() && Source().data() == text.data() && Source().size() == text.size()) return;
  // Only the view is stored, so the text must stay alive until the table has been built from it.
  // Building again replaces the rows, which ends the life of pointers got from Cell.
  Source() = text;
  Built() = false;
}

std::vector<LanguageConfig::Row> LanguageConfig::Parse(std::string_view text, std::vector<std::string>& errors) {
  std::vector<Row> rows;
  size_t lineNo = 0;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The last line needs no line break: without one the rest becomes empty and the loop ends
    // after this line.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    // Counted before blank and comment lines are skipped, so the number in an error matches the
    // source.
    ++lineNo;
    size_t i = 0;
    SkipSpaces(line, i);
    if (i == line.size() || line.substr(i, 2) == "//") continue;
    Row row;
    bool ok = Expect(line, i, '{');
    for (int c = 0; ok && c < kColumns; ++c) {
      if (c > 0) ok = Expect(line, i, ',');
      std::optional<std::string> cell = ok ? Quoted(line, i) : std::nullopt;
      ok = cell.has_value();
      if (ok) row[static_cast<size_t>(c)] = std::move(*cell);
    }
    ok = ok && Expect(line, i, '}');
    // The comma after a row is optional, so the result is ignored; anything else left on the line
    // makes it an error.
    if (ok) Expect(line, i, ',');
    SkipSpaces(line, i);
    if (ok && i != line.size()) ok = false;
    if (!ok) {
      errors.push_back("line " + std::to_string(lineNo) +
                       " is not a row {\"version\",\"Chinese\",\"English\"}: " + std::string(line));
      continue;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

const std::vector<LanguageConfig::Row>& LanguageConfig::languageArray() {
  if (!Built()) {
    // Set even if parsing yields nothing, so a bad or empty source is reported once and not at
    // every lookup.
    Built() = true;
    std::vector<std::string> errors;
    Table() = Parse(Source(), errors);
    for (const std::string& e : errors) engine::Debug::LogError("LanguageConfig: " + e);
    if (Table().empty()) engine::Debug::LogError("LanguageConfig: the text table is empty; texts stay as authored");
  }
  return Table();
}

const std::string* LanguageConfig::Cell(size_t row, int column) {
  // Column 3 is answered before the table is touched; it lies past the end of a Row.
  if (column == kColumns) return row < arlarr.size() ? &arlarr[row] : nullptr;
  const auto& table = languageArray();
  if (column < 0 || column > kColumns || row >= table.size()) return nullptr;
  return &table[row][static_cast<size_t>(column)];
}

}  // namespace brisko
