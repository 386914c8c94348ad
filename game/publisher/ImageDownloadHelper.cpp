/*
 * Registers the component with no operations of its own; all it has is the empty Start in the
 * header.
 */
#include "game/publisher/ImageDownloadHelper.h"

namespace brisko {

ENGINE_DEFINE_NO_METHODS(ImageDownloadHelper, engine::Component)

}  // namespace brisko
