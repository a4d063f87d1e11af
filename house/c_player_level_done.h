// C_PlayerLevelDone: the end-of-level screen. A won chore runs IEActivAnimation: the dressed
// character walks in over the darkened panel and cheers, a star is given, an interstitial is
// offered, then continue (one more star) and a rewarded video (ten more). After a button, or
// 9 s without one, the screen asks the level controller to go back to the house, once per run.
#pragma once
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/curve.h"
#include "engine/core/routine.h"
#include "engine/core/tween.h"
#include "engine/physics/box_collider.h"
#include "engine/render/skeleton.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "house/house_links.h"

class C_PlayerLevelDone : public engine::Behaviour, public ILevelDoneScreen {
 public:
  static inline const std::string happyAnimName = "L_Happy";
  static inline const std::string idleAnimName = "L_Idle";
  static engine::Ref<C_PlayerLevelDone> mc_thic;
  static engine::Ref<engine::Transform> mc_transform;  // the character
  static bool waitAnim;                                // set when a run starts; not read

  engine::AnimationCurve ac_movePlayer;  // walk-in: the character's x over 0..1
  engine::Ref<engine::SkeletonAnimation> anim;
  engine::Ref<engine::Button> continueBtn;
  engine::Ref<engine::Image> completePanel;
  engine::Ref<engine::Button> rewardBtn;  // with a canvas group
  engine::Ref<engine::Text> curStarTxt;   // its parent is the star-counter group
  engine::Ref<engine::BoxCollider> mb_collider;

  int happyCnt = 0;
  int roomId = 0;
  int levelId = 0;
  std::string endAnimName;
  engine::RoutineHandle hintRewardCo;
  engine::RoutineHandle coroutineShowButtons;

  // Where the room name and the way home come from: the house selector and the level
  // controller unless set (a screen shown on its own, in a tool or a test).
  static std::function<std::string()> roomNameSource;
  static std::function<void(int roomId, int levelId)> returnWinLevel;

  engine::Routine IEActivAnimation(int rId, C_Level* cLevel, int lId) override;
  void f_Intit() override;      // once, by the level controller at boot
  void f_OffPlayer() override;  // closes the screen and everything it started
  void SetSkin() override;      // the picked clothes
  void Back();                  // arms the return after 9 s of real time
  void AddStar(int starMore);

  // Seconds since the chore was opened (the last state change before the win), rounded.
  int64_t SecondsPlayed() const;
  bool returnRequested() const { return returned_; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Routine IEWalkIn();
  engine::Routine ShowButtons();
  engine::Routine HintRewardBtn();
  void OnAnimComplete(engine::TrackEntry* entry);
  void OnContinue();
  void OnReward();
  void RequestReturn(int run);
  void LogAnalytics(const std::string& roomName);

  int run_ = 0;           // the run of IEActivAnimation the buttons and callbacks belong to
  bool returned_ = true;  // the run's return was carried out, or the screen closed
  bool mrecShown_ = false;
  bool initialised_ = false;
  double openedAt_ = 0;  // steady seconds of the last state change (the chore's opening)
  engine::Tween autoReturn_;
  int completeToken_ = 0;
};
