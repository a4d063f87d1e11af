/*
 * Sets up the shared scrubbing tool as a broom and fills in what happens on a press, a hit, a miss
 * and a release. StartGame resets it with its patches, and ActivGame slides it in before it may be
 * used. Each hit sweeps the patch under a probe point and plays the dust; the patch decides when
 * it is gone. A release sends the broom back to rest, while DoneGame sends it away for good by
 * setting _done first.
 */
#include "chores/bedroom_loft_rooftop/c_broom.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "house/c_saund_mananger.h"

C_Broom::C_Broom()
    : ScrubTool({.minStep = 0,
                 .tag = "Mud",
                 .wobble = Wobble::Turn,
                 .wobbleSize = 25,
                 .killBeforeWobble = true,  // left where they are
                 .eventName = "broom",
                 .cast = Cast::FirstTagged,
                 .wobbleBack = 0.0f,
                 .restStopsLoop = true}) {}

void C_Broom::Awake() {
  startPos = transform()->localPosition();
  startQuater = transform()->localRotation();
}

void C_Broom::StartGame() {
  isRotating = false;
  killRorateTimeCnt = 0;
  _time = 0;
  _activ = false;
  _done = false;
  ClearOverlay(mh_dust.get());
  transform()->SetLocalPosition(startPos);
  // Bounded by both the list and kPatches, so a shorter list is fine and entries beyond kPatches
  // are not reset.
  for (size_t i = 0; i < c_mudCleaning.size() && i < kPatches; ++i)
    if (c_mudCleaning[i]) c_mudCleaning[i]->StartGame();
}

void C_Broom::ActivGame() { StartRoutine("IEStartGame", IEStartGame()); }

engine::Routine C_Broom::IEStartGame() {
  co_await SlideX(ac_startGame, kSlideRate);
  // Usable only after the slide, so a drag cannot fight the glide; the patches then pulse as a
  // hint, as they do again at each press.
  _activ = true;
  StartRoutine("IEActivMud", IEActivMud());
}

engine::Routine C_Broom::IEActivMud() {
  std::vector<engine::Transform*> parts;
  for (size_t i = 0; i < mh_mud.size() && i < kPatches; ++i) parts.push_back(mh_mud[i].get());
  co_await PulseParts(parts, ac_mudScale, kPulseRate);
}

void C_Broom::DoneGame() {
  StopLoop();
  // Set before the return starts, because IEReturn passes it on to choose between resting and
  // leaving. From here on presses, hits and releases are ignored.
  _done = true;
  ClearOverlay(mh_dust.get());
  StopRoutine(kReturn);  // one way out, not two gliding against each other
  StartRoutine(kReturn, IEReturn());
}

void C_Broom::ProbePoints(std::vector<engine::Transform*>& out) {
  for (auto& r : mh_rays) out.push_back(r.get());
}

void C_Broom::OnPressed() {
  if (_done) return;
  C_SaundMananger::f_SaundLevelClick(SoundDefine::TakeItems, 1);
  StartRoutine("IEActivMud", IEActivMud());
}

ScrubTool::Stroke C_Broom::OnHit(engine::GameObject* hit, engine::Transform* probe, engine::vec3) {
  auto* patch = hit->GetComponent<C_MudCleaning>();
  if (_done || !patch) return Stroke::Ignored;
  StartLoop(WorkLoop::ClearFloor);
  // _time grows only in frames with a hit, and a miss or a release sets it to 0, so the dust
  // pictures start afresh with the next sweep.
  FlipBook(_time, mh_dust.get(), ms_dustSprite, engine::Time::deltaTime);
  const bool gone = patch->Clear();
  if (patch->id == 2 && dusts2) dusts2->Show(probe, 0.2f, nullptr);
  if (patch->id == 1 && dusts1) dusts1->Show(probe, 0.2f, nullptr);
  return gone ? Stroke::Ignored : Stroke::Worked;  // the last sweep leaves the swing as it is
}

void C_Broom::OnNoHit(bool) {
  _time = 0;
  ClearOverlay(mh_dust.get());
}

void C_Broom::OnReleased() {
  // DoneGame has already started the way out, and a release must not start it again.
  if (_done) return;
  _time = 0;
  ClearOverlay(mh_dust.get());
  StartRoutine(kReturn, IEReturn());
}

engine::Routine C_Broom::IEReturn() {
  C_SaundMananger::f_SaundLevelClick(SoundDefine::ReturnItem, 1);
  StopLoop();
  _activ = false;
  co_await ReturnOrLeave(ac_returnX, ac_returnY, ac_startGame, kSlideRate, _done);
}

ENGINE_COMPONENT(C_Broom, c_mudCleaning, mh_mud, mh_rays, mh_dust, ms_dustSprite, ac_startGame,
                 ac_returnX, ac_returnY, ac_mudScale, dusts1, dusts2);
