#include "engine/ui/Text.h"

namespace engine {

ENGINE_DEFINE_NO_METHODS(Text, Component)
ENGINE_DEFINE_NO_METHODS(TextMesh, Component)

}  // namespace engine
