/*
 * Clears spider webs with a dragged sponge. StartGame parks it and restores the webs, then
 * ActivGame slides it in, makes it usable and pulses the webs. Hits shrink the web they meet until
 * DoneGame is called and sets _done. From then on presses, hits and releases are ignored here, and
 * the shared return routine takes the sponge away instead of back to its ready place.
 */
#include "chores/bedroom_loft_rooftop/c_sponge_cleaning.h"

#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "house/c_saund_mananger.h"

C_SpongeCleaning::C_SpongeCleaning()
    : ScrubTool({.minStep = 0,
                 .tag = "Spiderweb",
                 .wobble = Wobble::Turn,
                 .wobbleSize = 20,
                 .killBeforeWobble = true,
                 .eventName = "sponge_cleaning",
                 .cast = Cast::FirstTagged,
                 .completeBeforeWobble = true,
                 .restStopsLoop = true}) {}

// Kept before any slide moves the sponge; Reset and StartGame both park it here.
void C_SpongeCleaning::Awake() { startPos = transform()->localPosition(); }

void C_SpongeCleaning::Reset() { transform()->SetLocalPosition(startPos); }

void C_SpongeCleaning::StartGame() {
  isRotating = false;
  killTimeCnt = 0;
  // Each list is bounded by its own length as well as by kWebs, so a short list or an empty entry
  // is simply passed over.
  for (size_t i = 0; i < mh_spiderweb.size() && i < kWebs; ++i)
    if (mh_spiderweb[i]) mh_spiderweb[i]->SetActive(true);
  for (size_t i = 0; i < c_spiderweb.size() && i < kWebs; ++i)
    if (c_spiderweb[i]) c_spiderweb[i]->StartGame();
  _activ = false;
  _done = false;
  transform()->SetLocalPosition(startPos);
}

void C_SpongeCleaning::ActivGame() { StartRoutine("IEStartGame", IEStartGame()); }

engine::Routine C_SpongeCleaning::IEStartGame() {
  co_await SlideX(ac_startGame, kSlideRate);
  _activ = true;
  // Started as a routine of its own and after _activ is set, so the sponge can be used while the
  // webs still pulse.
  StartRoutine("IEActivSpiderWeb", IEActivSpiderWeb());
}

engine::Routine C_SpongeCleaning::IEActivSpiderWeb() {
  // A local of the coroutine, so it lives on through the wait below. Empty entries are left out,
  // so the pulse gets only real transforms.
  std::vector<engine::Transform*> parts;
  for (size_t i = 0; i < mh_spiderweb.size() && i < kWebs; ++i)
    if (mh_spiderweb[i]) parts.push_back(mh_spiderweb[i]->transform());
  co_await PulseParts(parts, ac_scaleSpiderweb, kPulseRate);
}

void C_SpongeCleaning::DoneGame() {
  StopLoop();
  engine::Log::Info("DoneGame");
  // Set before the return starts, because IEReturn reads it to choose between staying and leaving.
  _done = true;
  // A release may already have started a glide home. It is stopped so that one routine alone moves
  // the sponge, and the new one runs with _done set.
  StopRoutine(kReturn);
  StartRoutine(kReturn, IEReturn());
}

void C_SpongeCleaning::ProbePoints(std::vector<engine::Transform*>& out) {
  for (auto& r : mh_rays) out.push_back(r.get());
}

void C_SpongeCleaning::OnPressed() {
  if (_done) return;
  C_SaundMananger::f_SaundLevelClick(SoundDefine::TakeItems, 1);
  StartRoutine("IEActivSpiderWeb", IEActivSpiderWeb());
}

ScrubTool::Stroke C_SpongeCleaning::OnHit(engine::GameObject* hit, engine::Transform* probe,
                                          engine::vec3) {
  auto* web = hit->GetComponent<C_Spiderweb>();
  // Once the chore is over the sponge is on its way out, and a late hit must not start the working
  // sound again.
  if (_done || !web) return Stroke::Ignored;
  StartLoop(WorkLoop::ClearDust);
  const bool gone = web->Clear();
  // The puff also shows for the hit that ends a web; only the result differs, so that this hit
  // does not count as work.
  if (dusts) dusts->Show(probe, 0.3f, nullptr);
  return gone ? Stroke::Ignored : Stroke::Worked;
}

void C_SpongeCleaning::OnReleased() {
  // DoneGame has already started the last return, and a release after it must not begin another.
  if (_done) return;
  engine::Log::Info("OnMouseUp");
  StartRoutine(kReturn, IEReturn());
}

engine::Routine C_SpongeCleaning::IEReturn() {
  C_SaundMananger::f_SaundLevelClick(SoundDefine::ReturnItem, 1);
  StopLoop();
  _activ = false;
  co_await ReturnOrLeave(ac_returnX, ac_returnY, ac_startGame, kSlideRate, _done);
}

ENGINE_COMPONENT(C_SpongeCleaning, c_spiderweb, mh_spiderweb, mh_rays, ac_startGame, ac_returnX,
                 ac_returnY, ac_scaleSpiderweb, dusts);
