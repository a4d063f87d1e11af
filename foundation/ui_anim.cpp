/*
 * Takes a panel through hidden, showing, shown and hiding with one tween per direction, either a
 * fade of its CanvasGroup or a move of its anchored position. Show and Hide set the status, finish
 * a tween still running on their target and then start their own. The tween's callbacks settle the
 * final status, pass the change on to child panels and run the caller's actions. Screens and
 * popups also enter shared lists, which Show consults before it starts.
 */
#include "foundation/ui_anim.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/tween.h"
#include "engine/core/type_registry.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/tween_ui.h"
#include "foundation/ui_anim_manager.h"

using engine::Ref;
using engine::Tween;
using engine::Tweens;
using engine::vec2;

namespace {
void Call(const UIAnim::Action& a, const char* where) {
  if (a) engine::Guarded(where, a);
}
}  // namespace

// Show and Hide call this as well, since either may come before Awake; the flag turns later calls
// into no-ops.
void UIAnim::Init() {
  if (initialised_) return;
  initialised_ = true;
  rectTransform = dynamic_cast<engine::RectTransform*>(transform());
  // One fading direction is enough to get a CanvasGroup, and fades() then holds for both
  // directions: FadeIn combined with SlideOut also fades out.
  if (animationIn == AnimType::FadeIn || animationOut == AnimType::FadeOut) {
    auto* cg = GetComponent<engine::CanvasGroup>();
    canvasGroup = cg ? cg : gameObject()->AddComponent<engine::CanvasGroup>();
  } else {
    canvasGroup.Reset();
  }
  SetStatus(UIAnimStatus::IsHide);
}

void UIAnim::Awake() { Init(); }

void UIAnim::Start() {
  if (playAnimAtStart) Show();
  // A panel whose show already began (called before its first frame) is left showing.
  else if (_status == UIAnimStatus::IsHide)
    gameObject()->SetActive(false);
}

void UIAnim::SetStatus(UIAnimStatus s) {
  if (_status == s) return;
  // Stored before the event is raised, so a listener that reads status() sees the new value.
  _status = s;
  OnAnimStatusChanged.Raise(s);
}

bool UIAnim::BlockedByOther() const {
  std::vector<Ref<UIAnim>>* list = navigation == NavigationType::Popup ? &UIAnimManager::PopupList
                                   : navigation == NavigationType::Screen
                                       ? &UIAnimManager::ScreenList
                                       : nullptr;
  if (!list) return false;
  // Pruning comes first because the test below dereferences each entry without a check.
  std::erase_if(*list, [](const Ref<UIAnim>& a) { return !a; });
  return std::any_of(list->begin(), list->end(), [this](const Ref<UIAnim>& a) {
    return a.get() != this && a->status() == UIAnimStatus::IsShowing;
  });
}

void UIAnim::Show(Action actionOnShowStart, Action actionOnShowCompleted,
                  Action actionOnHideCompleted) {
  Init();
  const std::string& name = gameObject()->name;
  // Only a hidden panel can be shown. A call refused here is logged and dropped, and none of its
  // actions run.
  if (_status != UIAnimStatus::IsHide || BlockedByOther()) {
    engine::Log::Warning(name + " Show " + engine::EnumName(_status));
    return;
  }
  engine::RectTransform* rect = rectTransform.get();
  if (!rect && !fades()) {
    engine::Log::Error(name + " Show: the panel has no RectTransform");
    return;
  }
  // Must precede SetActive(true) below, because Start switches off a panel that is still marked
  // IsHide.
  SetStatus(UIAnimStatus::IsShowing);
  auto* list = navigation == NavigationType::Popup    ? &UIAnimManager::PopupList
               : navigation == NavigationType::Screen ? &UIAnimManager::ScreenList
                                                      : nullptr;
  // Entries stay in the list after a hide, so a panel shown again must not be added twice.
  if (list && std::find(list->begin(), list->end(), Ref<UIAnim>(this)) == list->end())
    list->push_back(this);

  if (fades()) canvasGroup->alpha = 0;
  gameObject()->SetActive(true);
  if (rect) {
    // An older move is finished before the start position is written; the other way round, its end
    // value would replace that position.
    Tweens::Kill(rect, true);
    rect->SetAnchoredPosition(UIAnimManager::GetPosBy(rect, positionStart));
  }

  Tween t;
  if (fades()) {
    Tweens::Kill(canvasGroup.get(), true);
    t = engine::DOFade(canvasGroup.get(), 1, timeAnimationIn);
  } else {
    // The slide ends at anchored position (0, 0), wherever the panel was placed before.
    t = engine::DOAnchorPos(rect, vec2(0), timeAnimationIn);
  }
  Ref<UIAnim> self = this;
  t.SetDelay(timeDelayIn)
      .SetEase(easeIn)
      .SetUpdate(true)
      .OnStart([self, actionOnShowStart] {
        if (!self) return;
        Call(actionOnShowStart, "UIAnim show start");
        self->onShowStart.Invoke();
      })
      .OnComplete([self, actionOnShowCompleted] {
        if (!self) return;
        // Children start once the parent's own animation is over, and before listeners hear of
        // IsShow.
        self->ShowChilds();
        self->SetStatus(UIAnimStatus::IsShow);
        Call(actionOnShowCompleted, "UIAnim show completed");
        self->onShowCompleted.Invoke();
      });
  // Replaces what an earlier Show stored, with an empty action if none was given.
  this->actionOnHideCompleted = std::move(actionOnHideCompleted);
}

void UIAnim::Hide(Action onCompleted, bool force) {
  Init();
  // Without force, a repeated Hide ends here and its onCompleted is not run.
  if ((_status == UIAnimStatus::IsHide || _status == UIAnimStatus::IsHiding) && !force) return;
  engine::RectTransform* rect = rectTransform.get();
  if (!rect && !fades()) {
    engine::Log::Error(gameObject()->name + " Hide: the panel has no RectTransform");
    return;
  }
  if (_status != UIAnimStatus::IsHiding) SetStatus(UIAnimStatus::IsHiding);

  // Finishing what runs completes a show still under way (children, status, its actions).
  Tween t;
  if (fades()) {
    Tweens::Kill(canvasGroup.get(), true);
    t = engine::DOFade(canvasGroup.get(), 0, timeAnimationOut);
  } else {
    vec2 end = UIAnimManager::GetPosBy(rect, positionOut);
    Tweens::Kill(rect, true);
    t = engine::DOAnchorPos(rect, end, timeAnimationOut);
  }
  Ref<UIAnim> self = this;
  t.SetDelay(timeDelayOut)
      .SetEase(easeOut)
      .SetUpdate(true)
      .OnStart([self] {
        // Children begin to hide as the parent's hide starts, whereas in Show they wait for its
        // end.
        if (self) self->HideChilds();
      })
      .OnComplete([self, onCompleted] {
        if (!self) return;
        self->SetStatus(UIAnimStatus::IsHide);
        // Taken out and cleared before the call, so that it runs once and an action that calls
        // Show again can store a new one.
        Action kept = std::move(self->actionOnHideCompleted);
        self->actionOnHideCompleted = nullptr;
        Call(kept, "UIAnim hide completed");
        // The action may have destroyed the panel, so self is tested again before each further
        // use.
        if (!self) return;
        self->onHideCompleted.Invoke();
        Call(onCompleted, "UIAnim hide onCompleted");
        if (self) self->gameObject()->SetActive(false);
      });
}

void UIAnim::SetActive(bool active) { gameObject()->SetActive(active); }

void UIAnim::FillChildList() {
  // Searched only while empty: a filled list is used as it is, so children added later are not
  // picked up. Only direct children are looked at.
  if (!listAnimation.empty()) return;
  for (engine::Transform* c : transform()->children()) {
    auto* a = c->gameObject()->GetComponent<UIAnim>();
    if (a && a->playWithParent) listAnimation.push_back(a);
  }
}

void UIAnim::ShowChilds() {
  FillChildList();
  // Iterates over a copy, because callbacks run by a child may change the member list.
  auto list = listAnimation;
  for (auto& a : list)
    if (a) a->Show();
}

void UIAnim::HideChilds() {
  FillChildList();
  auto list = listAnimation;
  for (auto& a : list)
    if (a) a->Hide({}, false);
}

ENGINE_COMPONENT(UIAnim, navigation, playWithParent, playAnimAtStart, animationIn, easeIn,
                 positionStart, timeAnimationIn, timeDelayIn, onShowStart, onShowCompleted,
                 animationOut, easeOut, positionOut, timeAnimationOut, timeDelayOut,
                 onHideCompleted);
ENGINE_METHODS(UIAnim, SetShow, SetHide, SetActive, ShowChilds, HideChilds);
