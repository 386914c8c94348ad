// The game's Chinese-English text table, as the build copies it from content/data/languageconfig.txt.
#pragma once

#include <string_view>

namespace brisko::content {

std::string_view LanguageTableText();

}  // namespace brisko::content
