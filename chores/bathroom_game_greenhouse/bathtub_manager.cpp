/*
 * Runs the bathtub chore as a chain of countdowns. Each placed toy reports through ItemDoneMove,
 * and the last one starts the spots and the brush; each clean spot reports through AddMud, and the
 * last one hides the brush, whose callback arms the plug. The plug then handles its own press,
 * drag and release, and its routine comes back to the manager through the static instance to win.
 * StartGame has to run first, because it sets both counters and resets the parts.
 */
#include "chores/bathroom_game_greenhouse/bathtub_manager.h"

#include "chores/bathroom_game_greenhouse/bathroom_spots.h"
#include "engine/core/game_object.h"
#include "engine/core/tween.h"
#include "engine/core/type_registry.h"
#include "engine/render/tween_sprite.h"
#include "foundation/event_dispatcher.h"
#include "foundation/game_util.h"
#include "house/c_saund_mananger.h"
#include "house/toolkit/c_arrows.h"
#include "house/toolkit/mover_kit.h"

using engine::vec3;

engine::Ref<BathTubManager> BathTubManager::instance;

void BathTubManager::Awake() { instance = this; }

void BathTubManager::OnDestroy() {
  // Cleared only while it still points here, so a manager that has since taken the slot is not
  // wiped out.
  if (instance.get() == this) instance = nullptr;
}

void BathTubManager::StartGame() {
  LevelsManagerBase::StartGame();
  mudCnt = mudsTf ? mudsTf->childCount() : 0;
  itemCnt = static_cast<int>(items.size());
  bathroom::ForEachMud(mudsTf.get(), [](Mud& m) { m.ActiveGame(); });
  if (brush) brush->ActiveGame();
  for (auto& item : items)
    if (item) item->ActiveGame();
  if (bathTubButton) bathTubButton->ActiveGame();
  for (auto& item : items)
    if (item) item->StartGame(false, this, false);
}

void BathTubManager::ItemDoneMove() {
  // The test reads the value before the decrement: with three toys the calls see 3, 2 and 1, and
  // only the third goes on. A later call sees 0 or less and cannot start the scrubbing twice.
  if (itemCnt-- != 1) return;
  bathroom::ForEachMud(mudsTf.get(), [this](Mud& m) { m.StartGame(this); });
  if (brush) brush->StartGame(this);
}

void BathTubManager::AddMud() {
  if (mudCnt-- != 1) return;
  isDoneMud = true;
  if (!brush) return;
  engine::Ref<BathTubButton> plug = bathTubButton;
  brush->Hide([plug] {
    if (plug) plug->StartGame();
  });
}

void BathTubManager::DoneGame() { WinLevel(nullptr); }

ENGINE_DERIVED_COMPONENT(BathTubManager, LevelsManagerBase, mudsTf, brush, items, bathTubButton);

void BathTubButton::Awake() { firstLocalPos = transform()->localPosition(); }

void BathTubButton::ActiveGame() {
  if (waterPs) waterPs->gameObject()->SetActive(false);
  transform()->SetLocalPosition(firstLocalPos);
  active = false;
  isDown = false;
  isWaterOut = false;
  if (watterSpriteRenderer) {
    // ThaoNuoc fades the water to alpha 0, so a new round has to restore it.
    engine::Color c = watterSpriteRenderer->color;
    c.a = 1;
    watterSpriteRenderer->color = c;
    watterSpriteRenderer->gameObject()->SetActive(true);
  }
}

void BathTubButton::StartGame() {
  active = true;
  isDown = false;
  if (C_Arrows* a = C_Arrows::mc_this.get()) a->f_ActivArrow(gameObject(), 1.2f, 2);
}

void BathTubButton::OnMouseDown() {
  if (!active || isDown) return;
  isDown = true;
  transform()->SetRotation(engine::quat(1, 0, 0, 0));
  C_SaundMananger::f_SaundLevelClick(SoundDefine::TakeItems, 1);
  if (C_Arrows* a = C_Arrows::mc_this.get()) a->f_DiectivArrow();
}

void BathTubButton::OnMouseDrag() {
  if (!active) return;
  // A drag that arrives without a press still gets the upright turn, the sound and the arrow
  // removed; once isDown is set this call does nothing.
  OnMouseDown();
  const engine::vec2 finger = MoverKit::PointerWorld();
  transform()->SetPosition(vec3(finger, transform()->position().z));
  // Measured in the parent's space with z left out. A move of (0.05, 0.05) is about 0.07 long and
  // leaves the water in; (0.08, 0.09) is about 0.12 and lets it out.
  const engine::vec2 moved =
      engine::vec2(transform()->localPosition()) - engine::vec2(firstLocalPos);
  if (glm::length(moved) >= kPull) ThaoNuoc();
}

void BathTubButton::OnMouseUp() {
  // Letting go before the water is out changes nothing: the plug stays where it was left and the
  // next drag carries on.
  if (!active || !isWaterOut) return;
  active = false;
  isDown = false;
}

void BathTubButton::ThaoNuoc() {
  // The drag goes on calling this until the release, so the flag keeps the effects to one run.
  if (isWaterOut) return;
  if (waterPs) {
    waterPs->gameObject()->SetActive(true);
    waterPs->Play();
  }
  engine::Transform* tub =
      watterSpriteRenderer ? watterSpriteRenderer->transform()->parent() : nullptr;
  if (tub) GameUtil::DoScale(tub, 1.05f, 0.95f, 0.2f, 2);
  water_.Start(WorkLoop::Water);
  isWaterOut = true;
  EventDispatcherExtension::PostEvent(this, EventID::OnClick, std::string("bathtub_button"));
  // With no water to fade, the closing routine starts at once. Otherwise it waits for the 0.5 s
  // delay and the 1 s fade, so the win comes about 2.5 s after the pull, counting the routine's
  // own second.
  if (!watterSpriteRenderer) {
    StartRoutine("IEDone", IEDone());
    return;
  }
  engine::Ref<BathTubButton> self = this;
  engine::DOFade(watterSpriteRenderer.get(), 0, 1)
      .SetDelay(0.5f)
      .SetTarget(this)
      .OnComplete([self] {
        if (self) self->StartRoutine("IEDone", self->IEDone());
      });
}

engine::Routine BathTubButton::IEDone() {
  co_await engine::Seconds{1};
  water_.Stop();
  if (BathTubManager* m = BathTubManager::instance.get()) m->DoneGame();
}

void BathTubButton::OnDisable() { water_.Stop(); }

ENGINE_COMPONENT(BathTubButton, watterSpriteRenderer, waterPs);
