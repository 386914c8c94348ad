#include "app/TestBlocks.h"

#include "content/Track.h"
#include "game/track/BlockLayout.h"

namespace brisko::app {

bool ApplyTestBlocks(const std::string& path, std::string& error) {
  if (path.empty()) {
    content::SetTestBlockTemplates({});
    return true;
  }
  std::vector<BlockLayout> layouts;
  if (!LoadBlockLayouts(path, layouts, error)) return false;
  content::SetTestBlockLayouts(std::move(layouts));
  return true;
}

}  // namespace brisko::app
