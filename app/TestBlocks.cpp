/*
 * Reads and parses the whole layout file before handing anything over, so a failure in either step
 * returns with the test blocks already set unchanged.
 */
#include "app/TestBlocks.h"

#include "app/InputFile.h"

#include "content/Track.h"
#include "game/track/BlockLayout.h"

namespace brisko::app {

bool ApplyTestBlocks(const std::string& path, std::string& error) {
  if (path.empty()) {
    content::SetTestBlockTemplates({});
    return true;
  }
  std::vector<BlockLayout> layouts;
  std::string text;
  if (!ReadInputFile(path, "block layouts", text, error)) return false;
  if (!ParseBlockLayouts(text, layouts, error)) {
    // The parser is given only the text, so the path is added here.
    error = path + ": " + error;
    return false;
  }
  content::SetTestBlockLayouts(std::move(layouts));
  return true;
}

}  // namespace brisko::app
