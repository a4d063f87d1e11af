/*
 * Registers Level with the engine's type registry, listing mananger as its field.
 */
#include "house/level.h"

#include "engine/core/type_registry.h"

ENGINE_COMPONENT(Level, mananger);
