/*
 * Runs the chore as a loop between the lid, the hand and the tools. The opened lid calls
 * ActivHand, which hands a random tool to the holder and raises the hand; DiactivHand lowers it
 * and either brings the next tool or arms the lid again. l_instrument shrinks when a tool is
 * brought, _count when one is placed, and StartGame must fill both first.
 */
#include "chores/bedroom_loft_rooftop/c_table_loft_mananger.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/render/sprite_renderer.h"
#include "house/toolkit/mover_kit.h"

void C_TableLoftMananger::Awake() {
  if (mh_hand) startPosHand = mh_hand->localPosition();
}

void C_TableLoftMananger::PoseHand(float t) {
  if (!mh_hand) return;
  const engine::vec3 l = mh_hand->localPosition();
  mh_hand->SetLocalPosition({l.x, ac_handMove.Evaluate(t), l.z});
}

void C_TableLoftMananger::StartGame() {
  if (c_handAnchor) c_handAnchor->StartGame();
  if (c_cap) c_cap->StartGame();
  if (mh_hand) mh_hand->SetLocalPosition(startPosHand);
  l_instrument.clear();
  for (auto& tool : c_instrument) {
    // Unset entries are left out of the count too: with 5 entries and one unset, _count is 4, so
    // the lid can still be reached.
    if (!tool) continue;
    tool->StartGame();
    l_instrument.push_back(tool);
  }
  _count = static_cast<int>(l_instrument.size());
  if (handSprites && mh_hand)
    if (engine::SpriteRef sp = handSprites->PickedHand())
      if (auto* r = mh_hand->GetComponent<engine::SpriteRenderer>()) r->sprite = sp;
}

void C_TableLoftMananger::ActivHand() { StartRoutine("IEActivHand", IEActivHand()); }

void C_TableLoftMananger::DiactivHand() {
  // Counted before the hand goes down, because the routine reads _count at the bottom to choose
  // its next step.
  --_count;
  StartRoutine("IEDiactivHand", IEDiactivHand());
}

void C_TableLoftMananger::DoneGame() {
  OnDoneLevel();
  StartRoutine("IEWin", IEWin());
}

engine::Routine C_TableLoftMananger::IEActivHand() {
  if (l_instrument.empty()) {  // a box without tools: nothing to bring, the lid may shut
    engine::Log::Error("C_TableLoftMananger: no tool left to bring (c_instrument is empty)");
    if (c_cap) c_cap->ActivCap();
    co_return;
  }
  // r is used both as index and for the erase, so it must stay below the size; erasing keeps a
  // tool from being drawn twice.
  const int r = engine::Random::Range(0, static_cast<int>(l_instrument.size()));
  if (C_InstrumentMover* tool = l_instrument[r].get())
    tool->AcrivInstrument(mh_instrumentParent.get());
  l_instrument.erase(l_instrument.begin() + r);
  co_await MoverKit::Motion(kHandRate, [this](float t) { PoseHand(t); });
}

engine::Routine C_TableLoftMananger::IEDiactivHand() {
  float t = 1;
  while (t > 0) {
    // At 1.2 per second the way down takes about 0.83 s, and the next tool is attached only after
    // it.
    t -= kHandRate * engine::Time::deltaTime;
    PoseHand(t);
    co_await engine::NextFrame{};
  }
  if (_count <= 0) {
    if (c_cap) c_cap->ActivCap();
  } else {
    StartRoutine("IEActivHand", IEActivHand());
  }
}

engine::Routine C_TableLoftMananger::IEWin() { co_await IELevelDone(c_remuveHauseLevel.get()); }

ENGINE_DERIVED_COMPONENT(C_TableLoftMananger, LevelsManagerBase, c_handAnchor, c_cap, c_instrument,
                         c_remuveHauseLevel, mh_instrumentParent, mh_hand, ac_handMove,
                         handSprites);
