// The two-language text table the language manager translates through: rows of the table
// version, the Chinese text and the English text, searched from the top, first match wins.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace brisko {

class LanguageConfig {
 public:
  static constexpr int kColumns = 3;  // version, Chinese (code 1), English (code 2)
  using Row = std::array<std::string, kColumns>;

  // The table's source: one row a line, {"1.0","中文","English"}, the form the text
  // collection tool writes. Blank lines and lines starting with // are skipped. The table
  // is built from it the first time it is used after this call.
  static void SetSource(std::string_view text);
  static const std::vector<Row>& languageArray();
  // The result column of a language code the query never returns (3); always empty.
  static inline std::vector<std::string> arlarr;

  // Column `column` of row `row`: 0 to 2 from the table, 3 from `arlarr`; null past either.
  static const std::string* Cell(size_t row, int column);

  // Parses source text into rows. Each line that is not a row is reported in `errors`
  // with its line number and skipped.
  static std::vector<Row> Parse(std::string_view text, std::vector<std::string>& errors);
};

}  // namespace brisko
