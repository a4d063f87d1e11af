/*
 * Slides the back button between x -100, where it is hidden, and x 84, where it can be pressed,
 * and turns an accepted press into leaving the chore. Slide-in and slide-out are two named
 * routines, and starting one stops the other so they never both move the button. _activ is the
 * gate between them: it opens when the slide-in has finished and closes as soon as a press is
 * accepted or a slide-out begins.
 */
#include "house/c_return_button.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/ui/selectable.h"
#include "foundation/event_dispatcher.h"
#include "foundation/game_util.h"
#include "house/c_game_mananger.h"
#include "house/c_saund_mananger.h"

engine::Ref<C_ReturnButton> C_ReturnButton::mc_thic;
ENGINE_STATIC_RESET(C_ReturnButton, { C_ReturnButton::mc_thic.Reset(); });

void C_ReturnButton::Awake() {
  HouseLinks::SetReturnButton(this);
  if (!btnReturn) return;
  firstAnchoredPosBtnReturn = btnReturn->anchoredPosition();
  if (auto* button = btnReturn->gameObject()->GetComponent<engine::Button>()) {
    engine::Ref<engine::Button> b = button;
    engine::Ref<C_ReturnButton> self = this;
    // OnClicked runs from the callback of the press animation, not from the click itself, so self
    // is tested again at that moment in case the button has gone by then.
    button->onClick.AddListener([b, self] {
      GameUtil::ButtonDoScale(
          b.get(),
          [self] {
            if (self) self->OnClicked();
          },
          0.2f, SoundClickDefine::btn_play);
    });
  }
}

void C_ReturnButton::f_Init() {
  if (!mc_thic) mc_thic = this;
  if (btnReturn) btnReturn->gameObject()->SetActive(false);
}

// Pins the first and last keys to the slide's ends and leaves keys between them as they were set.
// A curve with fewer than two keys is replaced first, since both ends need a key of their own.
void C_ReturnButton::SetKeys() {
  if (ac_moved.length() < 2) ac_moved = engine::AnimationCurve({{0, -100}, {1, 84}});
  ac_moved.MoveKey(0, {0, -100});
  ac_moved.MoveKey(ac_moved.length() - 1, {1, 84});
}

void C_ReturnButton::SetX(float x) {
  if (!btnReturn) return;
  engine::vec2 p = btnReturn->anchoredPosition();
  btnReturn->SetAnchoredPosition({x, p.y});
}

void C_ReturnButton::f_ActivButton() {
  C_ReturnButton* b = mc_thic ? mc_thic.get() : this;
  b->StopRoutine("IEDiactiv");
  b->StartRoutine("IEActiv", b->IEActiv());
}

void C_ReturnButton::f_DiactivButton() {
  C_ReturnButton* b = mc_thic ? mc_thic.get() : this;
  b->_activ = false;
  // Stopping the slide-in matters beyond the movement: left running, it would reach its end and
  // set _activ back to true.
  b->StopRoutine("IEActiv");
  b->StartRoutine("IEDiactiv", b->IEDiactiv());
}

engine::Routine C_ReturnButton::IEActiv() {
  float t = 0;
  SetKeys();
  SetX(-100);
  if (btnReturn) btnReturn->gameObject()->SetActive(true);
  while (t < 1) {
    // Two units per second take t from 0 to 1 in half a second.
    t += 2 * engine::Time::deltaTime;
    SetX(ac_moved.Evaluate(t));
    co_await engine::NextFrame{};
  }
  _activ = true;
}

engine::Routine C_ReturnButton::IEDiactiv() {
  float t = 1;
  SetKeys();
  SetX(84);
  while (t > 0) {
    t -= 2 * engine::Time::deltaTime;
    SetX(ac_moved.Evaluate(t));
    co_await engine::NextFrame{};
  }
  if (btnReturn) btnReturn->gameObject()->SetActive(false);
}

void C_ReturnButton::OnClicked() {
  if (!_activ) return;
  // The press animation runs for 0.4 s before this; the chore may have been won meanwhile.
  C_GameMananger* gm = c_gameMananger ? c_gameMananger.get() : C_GameMananger::mc_this.get();
  if (!gm || !gm->IsInChore()) return;
  // Closed before the calls below, so a second press callback arriving later stops at the first
  // check.
  _activ = false;
  EventDispatcherExtension::PostEvent(this, EventID::OnClick, std::string("return_button"));
  C_SaundMananger::f_ClickSaund(static_cast<int>(SoundClickDefine::btn_play));
  if (ILevelDoneScreen* screen = HouseLinks::LevelDoneScreen()) screen->f_OffPlayer();
  gm->Return();
  f_DiactivButton();
}

void C_ReturnButtonHause::OnMouseDown() { engine::SceneManager::LoadScene(0); }

ENGINE_COMPONENT(C_ReturnButton, c_gameMananger, ac_moved, btnReturn);
ENGINE_COMPONENT(C_ReturnButtonHause);
