/*
 * Names the unit-id fields of AdUnitIdBase to the engine's record macro.
 */
#include "ads/settings/ad_unit_id_base.h"

#include "engine/core/record.h"

ENGINE_RECORD(AdUnitIdBase, bannerUnitId, interUnitId, rewaredUnitId, appOpenUnitId, mrecUnitId);
