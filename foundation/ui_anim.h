// UIAnim: shows a UI panel by sliding it in from a screen edge or fading it in, and hides it the
// reverse way, in unscaled time. Screens and popups register in UIAnimManager's lists so that
// one of a kind does not start showing while another is still in its show animation.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ease.h"
#include "engine/core/enum_names.h"
#include "engine/core/event_list.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"

enum class UIAnimStatus : int32_t { IsHide = 0, IsShowing = 1, IsHiding = 2, IsShow = 3 };
ENGINE_ENUM(UIAnimStatus, IsHide, IsShowing, IsHiding, IsShow);
enum class NavigationType : int32_t { None = 0, Screen = 1, Popup = 2 };
ENGINE_ENUM(NavigationType, None, Screen, Popup);
enum class AnimType : int32_t { None = 0, SlideIn = 1, SlideOut = 2, FadeIn = 3, FadeOut = 4 };
ENGINE_ENUM(AnimType, None, SlideIn, SlideOut, FadeIn, FadeOut);
enum class MovePosition : int32_t {
  ParentPosition = 0,
  TopScreenEdge = 1,
  RightScreenEdge = 2,
  BottomScreenEdge = 3,
  LeftScreenEdge = 4,
};
ENGINE_ENUM(MovePosition, ParentPosition, TopScreenEdge, RightScreenEdge, BottomScreenEdge,
            LeftScreenEdge);

class UIAnim : public engine::Behaviour {
 public:
  using Action = std::function<void()>;

  NavigationType navigation = NavigationType::None;
  bool playWithParent = true;  // follows the parent panel's show and hide
  bool playAnimAtStart = false;

  AnimType animationIn = AnimType::SlideIn;
  engine::Ease easeIn = engine::Ease::OutCubic;
  MovePosition positionStart = MovePosition::BottomScreenEdge;
  float timeAnimationIn = 0.25f;
  float timeDelayIn = 0;
  engine::EventList onShowStart;
  engine::EventList onShowCompleted;

  AnimType animationOut = AnimType::SlideOut;
  engine::Ease easeOut = engine::Ease::InCubic;
  MovePosition positionOut = MovePosition::BottomScreenEdge;
  float timeAnimationOut = 0.175f;
  float timeDelayOut = 0;
  engine::EventList onHideCompleted;

  engine::Ref<engine::RectTransform> rectTransform;
  engine::Ref<engine::CanvasGroup> canvasGroup;  // fading panels only
  Action actionOnHideCompleted;                  // from the last Show, for the next hide
  std::vector<engine::Ref<UIAnim>> listAnimation;

  // Raised with the new status, only when it really changes.
  engine::SceneEvent<UIAnimStatus> OnAnimStatusChanged;

  UIAnimStatus status() const { return _status; }
  bool isAnimation() const {
    return _status == UIAnimStatus::IsShowing || _status == UIAnimStatus::IsHiding;
  }
  bool fades() const { return canvasGroup.get() != nullptr; }

  void Show(Action actionOnShowStart = {}, Action actionOnShowCompleted = {},
            Action actionOnHideCompleted = {});
  void SetShow() { Show(); }
  void Hide(Action onCompleted = {}, bool force = false);
  void SetHide(bool force) { Hide({}, force); }
  void SetActive(bool active);
  void ShowChilds();
  void HideChilds();

  void Awake() override;
  void Start() override;

 private:
  void Init();
  void SetStatus(UIAnimStatus s);
  void FillChildList();
  bool BlockedByOther() const;

  UIAnimStatus _status = UIAnimStatus::IsHide;
  bool initialised_ = false;
};
