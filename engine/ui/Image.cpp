/*
 * Image is plain data, so only its component macro is expanded here.
 */
#include "engine/ui/Image.h"

namespace engine {

ENGINE_DEFINE_NO_METHODS(Image, Component)

}  // namespace engine
