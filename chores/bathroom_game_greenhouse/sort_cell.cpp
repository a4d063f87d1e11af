/*
 * Registers the cell component, with cellId as its listed field.
 */
#include "chores/bathroom_game_greenhouse/sort_cell.h"

#include "engine/core/type_registry.h"

ENGINE_COMPONENT(XepTuCell, cellId);
