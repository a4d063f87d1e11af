/*
 * Handlers for the scene to call, which skip unset references; both set the camera's orthographic
 * size, so the later call decides it.
 */
#include "foundation/screen_process.h"

#include "engine/core/type_registry.h"

void ScreenProcess::ProcessScreen43() {
  if (cam) cam->orthographicSize = 7.1f;
  for (auto& g : onTfs)
    if (g) g->SetActive(true);
}

void ScreenProcess::ProcessDressingUI() {
  if (cam) cam->orthographicSize = 7.3f;
  if (scaler) scaler->matchWidthOrHeight = 0;
}

ENGINE_COMPONENT(ScreenProcess, onTfs, cam, scaler);
ENGINE_METHODS(ScreenProcess, ProcessScreen43, ProcessDressingUI);
