/*
 * Publishes the component that woke last through a static reference, which the static reset
 * empties.
 */
#include "foundation/soud_list.h"

#include "engine/core/engine.h"
#include "engine/core/type_registry.h"

engine::Ref<SoudList> SoudList::instance;

ENGINE_STATIC_RESET(SoudList, { SoudList::instance.Reset(); });

void SoudList::Awake() { instance = this; }

ENGINE_COMPONENT(SoudList, bgSound);
