/*
 * Text is plain data too; its component macro is expanded here.
 */
#include "engine/ui/Text.h"

namespace engine {

ENGINE_DEFINE_NO_METHODS(Text, Component)

}  // namespace engine
