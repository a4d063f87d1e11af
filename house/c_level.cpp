#include "house/c_level.h"

#include "engine/core/type_registry.h"

ENGINE_COMPONENT(C_Level);
