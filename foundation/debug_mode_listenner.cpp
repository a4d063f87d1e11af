/*
 * Subscribes in Awake, so it is in place for the announcement DebugMode makes in Start, and keeps
 * the token to unsubscribe when destroyed.
 */
#include "foundation/debug_mode_listenner.h"

#include "engine/core/type_registry.h"
#include "foundation/debug_mode.h"

void DebugModeListenner::Awake() {
  engine::Ref<DebugModeListenner> self = this;
  token_ = DebugMode::OnChanged.Add([self](bool on) {
    if (!self) return;
    if (on)
      self->debugIsOn.Invoke();
    else
      self->debugIsOff.Invoke();
  });
}

void DebugModeListenner::OnDestroy() { DebugMode::OnChanged.Remove(token_); }

ENGINE_COMPONENT(DebugModeListenner, debugIsOn, debugIsOff);
