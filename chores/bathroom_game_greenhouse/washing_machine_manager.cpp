/*
 * Drives the chore as a chain in which each stage arms the next: the last garment's report arms
 * the door, the closed door arms the start button, and the finished wash wins the level through
 * the manager's static instance. The door and the button each clear their active flag on the first
 * tap, so a stage cannot start twice. StartGame resets the garments and calls the door's reset,
 * which passes on to the button, before the garments are started.
 */
#include "chores/bathroom_game_greenhouse/washing_machine_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/tween.h"
#include "engine/core/type_registry.h"
#include "house/c_saund_mananger.h"
#include "house/toolkit/c_arrows.h"

using engine::vec3;

namespace {
// This can be null, so callers test it before showing or removing an arrow.
C_Arrows* Arrows() { return C_Arrows::mc_this.get(); }
}  // namespace

// --- a garment -----------------------------------------------------------------------------

void MayGiatClother::Awake() {
  spriteRenderer = GetComponent<engine::SpriteRenderer>();
  // The tint is taken before a wash can turn it white, so that ActiveGame can bring the grubby
  // look back for another round.
  if (spriteRenderer) dirtyTint_ = spriteRenderer->color;
}

void MayGiatClother::ActiveGame() {
  if (!spriteRenderer) return;
  spriteRenderer->sprite = ban;
  spriteRenderer->color = dirtyTint_;
}

void MayGiatClother::GiatXong() {
  if (!spriteRenderer) return;
  spriteRenderer->sprite = sach;
  spriteRenderer->color = engine::Color::white();
}

ENGINE_COMPONENT(MayGiatClother, ban, sach);

// --- the start button ----------------------------------------------------------------------

void MayGiatButton::Awake() {
  if (waterPs) waterPs->gameObject()->SetActive(false);
}

void MayGiatButton::ActiveGame() {
  active = false;
  if (closetherParent) closetherParent->SetRotation(engine::quat(1, 0, 0, 0));
}

void MayGiatButton::StartGame() {
  active = true;
  if (C_Arrows* a = Arrows()) a->f_ActivArrow(gameObject(), 1.2f, 2);
}

void MayGiatButton::OnMouseDown() {
  if (!active) return;
  if (C_Arrows* a = Arrows()) a->f_DiectivArrow();
  // Cleared before the wash begins, so a second tap cannot stack another pair of routines and
  // shaking tweens.
  active = false;
  C_SaundMananger::f_SaundLevelClick(SoundDefine::Krane, 1);
  C_SaundMananger::KeepLongInLevelFromActive(WorkLoop::Washing);
  running_ = true;
  if (engine::Transform* m = mayGiatParent.get()) {
    engine::DOLocalMove(m, m->localPosition() + vec3(0, 0.1f, 0), 0.1f)
        .SetLoops(-1, engine::LoopType::Yoyo);
    // The turn is set to -3 first because the yoyo swings between its starting value and 3. One
    // rock takes 0.3 s and one bounce 0.2 s, so the combined shake repeats every 0.6 s.
    m->SetLocalRotation(engine::EulerDegrees(vec3(0, 0, -3)));
    engine::DOLocalRotate(m, vec3(0, 0, 3), 0.15f)
        .SetLoops(-1, engine::LoopType::Yoyo)
        .SetEase(engine::Ease::Linear);
  }
  if (waterPs) {
    waterPs->gameObject()->SetActive(true);
    waterPs->Play();
  }
  StartRoutine("IEDrum", IEDrum());
  StartRoutine("IEDone", IEDone());
}

engine::Routine MayGiatButton::IEDrum() {
  float t = 0;
  while (true) {
    t += engine::Time::deltaTime;
    // The angle comes from the elapsed time, not from a fixed step, so the speed does not depend
    // on the frame rate: one turn a second, two turns in the 2 s wash.
    if (closetherParent) closetherParent->SetRotation(engine::EulerDegrees(vec3(0, 0, 360 * t)));
    co_await engine::NextFrame{};
  }
}

engine::Routine MayGiatButton::IEDone() {
  co_await engine::Seconds{kWash};
  // Only garments turn clean; anything else dropped in the drum is left as it is.
  if (closetherParent)
    for (engine::Transform* c : closetherParent->children())
      if (auto* g = c->gameObject()->GetComponent<MayGiatClother>()) g->GiatXong();
  // The wash is over: its sound does not run on over the end-of-level screen.
  StopRunning();
  if (WashingMachineManager* m = WashingMachineManager::instance.get()) m->DoneGame();
}

void MayGiatButton::StopRunning() {
  // The flag makes the release happen once for each start. OnDisable after a finished wash, or on
  // a button that was not tapped, leaves the sound voice alone.
  if (!running_) return;
  running_ = false;
  C_SaundMananger::DisKeepInLevelFromActive();
}

void MayGiatButton::OnDisable() { StopRunning(); }

ENGINE_COMPONENT(MayGiatButton, closetherParent, mayGiatParent, waterPs);

// --- the door ------------------------------------------------------------------------------

namespace {
void SetWorldZ(engine::Transform* t, float z) {
  vec3 p = t->position();
  p.z = z;
  t->SetPosition(p);
}
}  // namespace

void MayGiat::Awake() {
  if (cua1) firstLocalPosCua1 = cua1->localPosition();
}

void MayGiat::ActiveGame() {
  active = false;
  if (cua1) {
    cua1->SetLocalScale(vec3(1));
    cua1->gameObject()->SetActive(true);
    cua1->SetLocalRotation(engine::quat(1, 0, 0, 0));
    cua1->SetLocalPosition(firstLocalPosCua1);
    // The depth is set after the local position, which would otherwise overwrite it.
    SetWorldZ(cua1.get(), -0.2f);
  }
  if (cua2) cua2->gameObject()->SetActive(false);
  if (mayGiatButton) mayGiatButton->ActiveGame();
}

void MayGiat::StartGame() {
  active = true;
  if (C_Arrows* a = Arrows()) a->f_ActivArrow(gameObject(), 1.2f, 2);
  if (cua1) SetWorldZ(cua1.get(), -0.5f);
}

void MayGiat::OnMouseDown() {
  if (!active) return;
  active = false;
  if (C_Arrows* a = Arrows()) a->f_DiectivArrow();
  CloseDoor();
}

void MayGiat::CloseDoor() {
  C_SaundMananger::f_SaundLevelClick(SoundDefine::CloseCap, 1);
  // The widening takes 2 s, the same as the turn in IECloseDoor; ActiveGame puts the scale back to
  // 1.
  if (cua1) engine::DOScaleX(cua1.get(), 1.5f, 2);
  StartRoutine("IECloseDoor", IECloseDoor());
}

// The door turns 90 degrees a second: -90 after 1 s, and the loop ends at 2 s when the angle
// reaches -180.
engine::Routine MayGiat::IECloseDoor() {
  float t = 0;
  while (true) {
    t += engine::Time::deltaTime;
    const float angle = -90 * t;
    if (angle <= -180) break;
    if (cua1) cua1->SetRotation(engine::EulerDegrees(vec3(0, angle, 0)));
    co_await engine::NextFrame{};
  }
  // A long frame does not overshoot: the turn ends exactly at -180.
  if (cua1) cua1->SetRotation(engine::EulerDegrees(vec3(0, -180, 0)));
  // Both doors are on for one frame before the open one is hidden, so the machine is not drawn
  // without a door in between. The button is armed only after the swap.
  if (cua2) cua2->gameObject()->SetActive(true);
  co_await engine::NextFrame{};
  if (cua1) cua1->gameObject()->SetActive(false);
  if (mayGiatButton) mayGiatButton->StartGame();
}

ENGINE_COMPONENT(MayGiat, cua1, cua2, mayGiatButton);

// --- the chore -----------------------------------------------------------------------------

engine::Ref<WashingMachineManager> WashingMachineManager::instance;

void WashingMachineManager::Awake() { instance = this; }

void WashingMachineManager::OnDestroy() {
  // A newer manager may have taken the instance in its own Awake; only the current holder clears
  // it.
  if (instance.get() == this) instance = nullptr;
}

void WashingMachineManager::StartGame() {
  LevelsManagerBase::StartGame();
  // The count is set before any garment starts, because their reports count it down.
  itemCnt = static_cast<int>(itemMoves.size());
  for (auto& item : itemMoves) {
    if (!item) continue;
    if (auto* g = item->GetComponent<MayGiatClother>()) g->ActiveGame();
    item->ActiveGame();
    item->SetManager(this);
  }
  if (mayGiat) mayGiat->ActiveGame();
  // A second pass, so no garment can be played with until the others, the door and the button have
  // been reset.
  for (auto& item : itemMoves)
    if (item) item->StartGame(false, this, true);
}

void WashingMachineManager::ItemDoneMove() {
  if (itemCnt <= 0) return;
  // The old value is compared: three garments report at 3, 2 and 1, and the last one arms the
  // door. A further report stops at the zero test above and cannot arm it again.
  if (itemCnt-- == 1 && mayGiat) mayGiat->StartGame();
}

void WashingMachineManager::DoneGame() { WinLevel(nullptr); }

ENGINE_DERIVED_COMPONENT(WashingMachineManager, LevelsManagerBase, itemMoves, mayGiat);
