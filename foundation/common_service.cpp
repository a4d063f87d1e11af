/*
 * Sets an application-wide target, so a later assignment elsewhere replaces it.
 */
#include "foundation/common_service.h"

#include "engine/core/application.h"
#include "engine/core/type_registry.h"

void CommonService::Start() { engine::Application::targetFrameRate = 60; }

ENGINE_COMPONENT(CommonService);
