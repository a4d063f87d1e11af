/*
 * Runs the chore as a countdown of the dirt still there. Each vanishing patch or web calls
 * AddCount, and two values of the count start the next stage: the change from broom to sponge,
 * then the win. Both stages wait in a routine before acting, and the win goes through DoneGame,
 * which also sends the sponge off.
 */
#include "chores/bedroom_loft_rooftop/c_cleaning_mananger.h"

#include "engine/core/type_registry.h"
#include "house/toolkit/mover_kit.h"

void C_CleaningMananger::StartGame() {
  if (c_borderAuto) c_borderAuto->StartGame();
  if (c_broom) c_broom->StartGame();
  for (size_t i = 0; i < mh_mud.size() && i < kPatches; ++i)
    if (mh_mud[i]) mh_mud[i]->SetActive(true);
  _count = kPatches + kWebs;
  if (c_broom) c_broom->ActivGame();
  if (c_spongeCleaning) c_spongeCleaning->Reset();
}

void C_CleaningMananger::AddCount() {
  --_count;
  // The count starts at 9: with five children under bongesTf, the fourth patch leaves 5 and
  // changes the tools, and the fifth web leaves 0.
  const int webs = bongesTf ? bongesTf->childCount() : kWebs;
  if (_count == webs)
    StartRoutine("IESwitchTools", IESwitchTools());
  else if (_count == 0)
    StartRoutine("IEWin", IEWin());
}

// The floor is swept: the broom goes, the sponge comes.
engine::Routine C_CleaningMananger::IESwitchTools() {
  // An empty motion serves as a timer: the rate 1 / 0.5 = 2 takes t from 0 to 1 in half a second.
  co_await MoverKit::Motion(1 / kPause, [](float) {});
  if (c_broom) c_broom->DoneGame();
  if (c_spongeCleaning) {
    c_spongeCleaning->StartGame();
    c_spongeCleaning->ActivGame();
  }
}

engine::Routine C_CleaningMananger::IEWin() {
  co_await MoverKit::Motion(1 / kPause, [](float) {});
  DoneGame();
}

void C_CleaningMananger::DoneGame() {
  OnDoneLevel();
  if (c_spongeCleaning) c_spongeCleaning->DoneGame();
  StartRoutine("IEDone", IEDone());
}

engine::Routine C_CleaningMananger::IEDone() { co_await IELevelDone(c_remuveHauseLevel.get()); }

void C_CleaningMananger::ActivMud() { StartRoutine("IEActivMud", IEActivMud()); }

engine::Routine C_CleaningMananger::IEActivMud() {
  std::vector<engine::Transform*> parts;
  for (size_t i = 0; i < mh_mud.size() && i < kPulsed; ++i)
    if (mh_mud[i]) parts.push_back(mh_mud[i]->transform());
  // PulseParts keeps a reference to the curve, so a member is passed and not a local.
  co_await PulseParts(parts, ac_scaleSpiderweb, 0.8f);
  if (c_broom) c_broom->ActivGame();
}

ENGINE_DERIVED_COMPONENT(C_CleaningMananger, LevelsManagerBase, c_borderAuto, c_spongeCleaning,
                         c_broom, c_remuveHauseLevel, mh_mud, ac_scaleSpiderweb, bongesTf);
