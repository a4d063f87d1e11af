/*
 * Runs the end-of-level screen: the character walks in, a star is paid, more stars are offered and
 * control goes back to the house. IEActivAnimation starts a run and needs f_Intit first, which
 * finds the transform that the walk moves. The continue button, the rewarded video and a timer all
 * end in RequestReturn, which lets one return through per run. Delayed callbacks keep the value of
 * run_ they were made with, so they can tell that a newer run has begun. f_OffPlayer closes the
 * screen and puts it back for the next win.
 */
#include "house/c_player_level_done.h"

#include <cmath>

#include "ads/ads_manager.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/tween_ui.h"
#include "foundation/game_util.h"
#include "foundation/level_ids.h"
#include "foundation/player_data.h"
#include "foundation/saturating.h"
#include "house/c_button_hause.h"
#include "house/c_game_mananger.h"
#include "house/spine_util.h"
#include "house/toolkit/c_particle.h"
#include "services/firebase_manager.h"

using engine::Ref;

Ref<C_PlayerLevelDone> C_PlayerLevelDone::mc_thic;
Ref<engine::Transform> C_PlayerLevelDone::mc_transform;
bool C_PlayerLevelDone::waitAnim = false;
// Both hooks are optional. When set, they replace C_ButtonHause::GetRoomName and
// C_GameMananger::f_ReturnWinLevel.
std::function<std::string()> C_PlayerLevelDone::roomNameSource;
std::function<void(int, int)> C_PlayerLevelDone::returnWinLevel;

ENGINE_STATIC_RESET(C_PlayerLevelDone, {
  C_PlayerLevelDone::mc_thic.Reset();
  C_PlayerLevelDone::mc_transform.Reset();
  C_PlayerLevelDone::waitAnim = false;
  C_PlayerLevelDone::roomNameSource = nullptr;
  C_PlayerLevelDone::returnWinLevel = nullptr;
});

namespace {
void SetActive(engine::Component* c, bool on) {
  if (c) c->gameObject()->SetActive(on);
}
engine::CanvasGroup* GroupOf(engine::Component* c) {
  return c ? c->GetComponent<engine::CanvasGroup>() : nullptr;
}
// The counter is shown and hidden through its parent, so what surrounds the number goes with it.
engine::Transform* StarGroup(engine::Text* t) { return t ? t->transform()->parent() : nullptr; }
}  // namespace

void C_PlayerLevelDone::Awake() {
  if (!mc_thic) mc_thic = this;
  HouseLinks::SetLevelDoneScreen(this);
  SpineUtil::RegisterWithHouse();
  openedAt_ = engine::Clock::SteadySeconds();
  if (anim) {
    anim->Initialize();
    if (engine::AnimationState* s = anim->state())
      completeToken_ = s->Complete.Add([this](engine::TrackEntry* e) { OnAnimComplete(e); });
  }
  if (continueBtn) continueBtn->onClick.AddListener([this] { OnContinue(); });
  if (rewardBtn) rewardBtn->onClick.AddListener([this] { OnReward(); });
}

void C_PlayerLevelDone::Start() {
  if (!initialised_) f_Intit();  // the level controller calls it first when it is there
}

void C_PlayerLevelDone::OnDestroy() {
  // The timer's callback holds a plain this pointer, so it must not outlive the component.
  autoReturn_.Kill();
  if (anim && anim->valid()) anim->state()->Complete.Remove(completeToken_);
  if (mrecShown_) AdsManager::HideMrec();
}

void C_PlayerLevelDone::f_Intit() {
  initialised_ = true;
  if (!anim) return;
  mc_transform = anim->transform();
  mb_collider = anim->GetComponent<engine::BoxCollider>();
  if (mb_collider) mb_collider->enabled = false;
  // Ties the start of the walk to where the character stands in the scene. At local x -900 the
  // first key becomes time 0, value -900, which is also the place f_OffPlayer returns it to.
  if (ac_movePlayer.length() > 0) {
    engine::Keyframe k = ac_movePlayer.keys()[0];
    k.time = 0;
    k.value = mc_transform->localPosition().x;
    ac_movePlayer.MoveKey(0, k);
  }
}

void C_PlayerLevelDone::SetSkin() {
  if (anim && anim->skeleton()) SpineUtil::BuildAnim(anim->skeleton());
}

engine::Routine C_PlayerLevelDone::IEActivAnimation(int rId, C_Level* /*cLevel*/, int lId) {
  roomId = rId;
  levelId = lId;
  // Makes the callbacks of earlier runs stale: one that kept 1 finds run_ at 2 and leaves this run
  // alone.
  const int run = ++run_;
  returned_ = false;

  std::string roomName = roomNameSource ? roomNameSource() : C_ButtonHause::GetRoomName();
  if (roomName.empty()) roomName = "RoomDefault";
  LogAnalytics(roomName);

  if (C_Particle* p = C_Particle::mc_thic.get()) p->f_NextLevel();

  if (curStarTxt) curStarTxt->SetText(std::to_string(PlayerData::StarAmount()));
  SetActive(continueBtn.get(), false);
  SetActive(rewardBtn.get(), false);
  if (engine::Transform* g = StarGroup(curStarTxt.get())) g->gameObject()->SetActive(false);
  if (completePanel) {
    SetActive(completePanel.get(), true);
    engine::Color c = completePanel->color;
    c.a = 0;
    completePanel->color = c;
    engine::DOFade(completePanel.get(), 0.65f, 0.3f).OnComplete([this, run] {
      // The fade may finish after the screen has been left, and then the ad must not appear.
      // mrecShown_ records that it needs hiding later.
      if (run != run_ || returned_) return;
      mrecShown_ = true;
      AdsManager::ShowMrec(BannerPos::RightCenter, {-48, 0});
    });
  }

  waitAnim = true;
  happyCnt = 0;
  // The walk-in belongs to the screen, so closing it stops the walk; the chore waits for it.
  engine::RoutineHandle walk = StartRoutine("IEWalkIn", IEWalkIn());
  co_await walk;
  // The screen may have closed or started again during the walk, so the run is checked once more
  // before stars or ads.
  if (run != run_ || returned_) co_return;

  endAnimName = happyAnimName;
  if (anim && anim->state()) anim->state()->SetAnimation(0, happyAnimName, false);

  if (rewardBtn) {
    if (engine::CanvasGroup* g = GroupOf(rewardBtn.get())) {
      g->alpha = 0;
      engine::DOFade(g, 1, 0.3f);
    }
    SetActive(rewardBtn.get(), true);
    rewardBtn->SetEnabled(true);
  }
  if (engine::Transform* g = StarGroup(curStarTxt.get())) {
    if (auto* rt = dynamic_cast<engine::RectTransform*>(g)) {
      // The resting place is read before the 500 unit shift, so the slide ends where the scene put
      // the counter.
      const engine::vec2 home = rt->anchoredPosition();
      rt->SetAnchoredPosition(home + engine::vec2(500, 0));
      engine::DOAnchorPos(rt, home, 0.3f);
    }
    g->gameObject()->SetActive(true);
  }

  // The callback is empty: the steps below do not depend on the ad's result.
  AdsManager::ShowInterstitial([](AdEvent, AdType) {}, roomName, "complete", true);

  coroutineShowButtons = StartRoutine("ShowButtons", ShowButtons());
  hintRewardCo = StartRoutine("HintRewardBtn", HintRewardBtn());

  // The star for the win itself. From 41 the counter shows 42; continue makes it 43 and the video
  // 52, while the timer of Back adds nothing.
  PlayerData::SetStarAmount(AddSaturating(PlayerData::StarAmount(), 1));
  if (curStarTxt) curStarTxt->SetText(std::to_string(PlayerData::StarAmount()));
  Back();
}

// A standard exception from reporting is logged and goes no further, so it cannot stop the end
// screen. An empty level name is sent as LevelDefault.
void C_PlayerLevelDone::LogAnalytics(const std::string& roomName) {
  try {
    FirebaseManager::LogEvent("CompleteLevelOfRoom", AnalyticsParams{{"Room", roomName}});
    const int64_t seconds = SecondsPlayed();
    engine::Log::Info("time play:" + std::to_string(seconds));
    std::string level = ToString(static_cast<E_Level>(levelId));
    if (level.empty()) level = "LevelDefault";
    FirebaseManager::LogEvent("TimePlayLevel",
                              AnalyticsParams{{"Level", level}, {"Time", std::to_string(seconds)}});
  } catch (const std::exception& e) {
    engine::Log::Exception(e.what());
  }
}

// Counts from Awake or from the last f_OffPlayer, on a steady clock that changes to the device's
// time do not affect. By the rounding 12.5 gives 12 and 13.5 gives 14.
int64_t C_PlayerLevelDone::SecondsPlayed() const {
  // nearbyint rounds halves to even under the default rounding mode.
  return static_cast<int64_t>(std::nearbyint(engine::Clock::SteadySeconds() - openedAt_));
}

engine::Routine C_PlayerLevelDone::IEWalkIn() {
  float walkTime = 0;
  while (walkTime < 1) {
    // Time is added before the curve is read, so the last pass evaluates at 1 s or just past it,
    // not just short of it.
    walkTime += engine::Time::deltaTime;
    if (mc_transform) {
      engine::vec3 p = mc_transform->localPosition();
      p.x = ac_movePlayer.Evaluate(walkTime);
      mc_transform->SetLocalPosition(p);
    }
    co_await engine::NextFrame{};
  }
}

engine::Routine C_PlayerLevelDone::ShowButtons() {
  // The reward offer stands alone for 3 s before continue appears. Stopping the routine in that
  // time keeps the button hidden.
  co_await engine::Seconds{3};
  if (!continueBtn) co_return;
  SetActive(continueBtn.get(), true);
  continueBtn->SetEnabled(true);
  if (auto* label = continueBtn->GetComponentInChildren<engine::Text>()) {
    engine::Color c = label->color;
    c.a = 0;
    label->color = c;
    engine::DOFade(label, 1, 0.3f);
  }
}

engine::Routine C_PlayerLevelDone::HintRewardBtn() {
  while (rewardBtn) {
    engine::Transform* t = rewardBtn->transform();
    // Four yoyo loops of 0.4 s grow and shrink the button twice in 1.6 s. The even number brings
    // it back to its own scale before the next round reads localScale at 4 s; otherwise the button
    // would keep growing.
    engine::DOScale(t, t->localScale() * 1.2f, 0.4f).SetLoops(4, engine::LoopType::Yoyo);
    co_await engine::Seconds{4};
  }
}

// Leaves the screen by itself after 9 s if the player does nothing. An earlier timer is killed
// first, so one is pending at a time.
void C_PlayerLevelDone::Back() {
  const int run = run_;
  autoReturn_.Kill();
  autoReturn_ = engine::DelayedCall(
      9, [this, run] { RequestReturn(run); }, true);
}

void C_PlayerLevelDone::OnAnimComplete(engine::TrackEntry* entry) {
  if (!entry || endAnimName.empty() || entry->animationName() != endAnimName) return;
  ++happyCnt;
  engine::AnimationState* s = anim ? anim->state() : nullptr;
  if (!s) return;
  // The first and second completions play the happy animation again and the third changes to
  // looping idle, so it is seen three times. Idle completions fail the name check above and are
  // not counted.
  if (happyCnt <= 2)
    s->SetAnimation(0, happyAnimName, false);
  else if (happyCnt == 3)
    s->SetAnimation(0, idleAnimName, true);
}

void C_PlayerLevelDone::OnContinue() {
  // Switched off at once, not after the press effect, so the video cannot be started while
  // continue is being handled.
  if (rewardBtn) rewardBtn->SetEnabled(false);
  const int run = run_;
  GameUtil::ButtonDoScale(continueBtn.get(), [this, run] {
    if (run != run_ || returned_) return;
    StopRoutine("ShowButtons");
    if (continueBtn) continueBtn->SetEnabled(false);
    AddStar(1);
  });
}

void C_PlayerLevelDone::OnReward() {
  const int run = run_;
  Ref<C_PlayerLevelDone> self = this;
  // Shared by all calls of the callback, so a repeated ShowSuccess pays the ten stars once.
  auto granted = std::make_shared<bool>(false);
  AdsManager::ShowVideoReward(
      [self, run, granted](AdEvent e, AdType) {
        if (e != AdEvent::ShowSuccess || *granted) return;
        *granted = true;
        // The video may end after this component is gone, so it is reached through the Ref and
        // tested first.
        C_PlayerLevelDone* s = self.get();
        if (!s || run != s->run_) {  // the screen went on: the stars are still the player's
          PlayerData::SetStarAmount(AddSaturating(PlayerData::StarAmount(), 10));
          return;
        }
        if (s->rewardBtn) s->rewardBtn->SetEnabled(false);
        if (s->continueBtn) {
          s->continueBtn->SetEnabled(false);
          SetActive(s->continueBtn.get(), false);
        }
        // Otherwise a video ending within the first 3 s would let the continue button appear
        // afterwards.
        s->StopRoutine("ShowButtons");
        s->coroutineShowButtons = {};
        s->AddStar(10);
      },
      "RewardEndGame", "default");
}

// Pays at once, then returns when the counter's punch effect is over, or immediately if there is
// no counter. If the timer has already returned in this run, the stars are still paid and the
// second request is dropped.
void C_PlayerLevelDone::AddStar(int starMore) {
  StopRoutine("HintRewardBtn");
  hintRewardCo = {};
  if (rewardBtn) {
    rewardBtn->transform()->SetLocalScale(engine::vec3(1));
    if (engine::CanvasGroup* g = GroupOf(rewardBtn.get())) engine::DOFade(g, 0.7f, 0.1f);
  }
  PlayerData::SetStarAmount(AddSaturating(PlayerData::StarAmount(), starMore));
  if (curStarTxt) {
    curStarTxt->SetText(std::to_string(PlayerData::StarAmount()));
    const int run = run_;
    engine::DOPunchScale(curStarTxt->transform(), engine::vec3(1.2f, 1.2f, 1), 3, 3, 0.3f)

        .OnComplete([this, run] { RequestReturn(run); });
  } else {
    RequestReturn(run_);
  }
  // Cleared so that f_OffPlayer and OnDestroy do not hide the same ad again.
  mrecShown_ = false;
  AdsManager::HideMrec();
}

void C_PlayerLevelDone::RequestReturn(int run) {
  if (run != run_ || returned_) return;
  // Set before the house is called, so a request made during that call is refused.
  returned_ = true;
  autoReturn_.Kill();
  if (returnWinLevel)
    returnWinLevel(roomId, levelId);
  else
    C_GameMananger::f_ReturnWinLevel(roomId, nullptr, levelId);
}

void C_PlayerLevelDone::f_OffPlayer() {
  StopRoutine("IEWalkIn");
  StopRoutine("ShowButtons");
  StopRoutine("HintRewardBtn");
  coroutineShowButtons = {};
  hintRewardCo = {};
  if (rewardBtn) {
    // The pulse must be killed before the scale is reset, or its next step would overwrite it.
    engine::Tweens::Kill(rewardBtn->transform());
    rewardBtn->transform()->SetLocalScale(engine::vec3(1));
  }
  if (mc_transform) {
    // Back to the start of the walk, ready for the next IEWalkIn.
    engine::vec3 p = mc_transform->localPosition();
    p.x = ac_movePlayer.Evaluate(0);
    mc_transform->SetLocalPosition(p);
  }
  SetActive(completePanel.get(), false);
  SetActive(continueBtn.get(), false);
  // The offer and the counter live over the panel, not in it: they go with it.
  SetActive(rewardBtn.get(), false);
  if (engine::Transform* g = StarGroup(curStarTxt.get())) g->gameObject()->SetActive(false);
  autoReturn_.Kill();
  // Button effects and fades still under way see this and do nothing; IEActivAnimation clears it
  // for the next run.
  returned_ = true;
  if (mrecShown_) {
    mrecShown_ = false;
    AdsManager::HideMrec();
  }
  // The play time of the next chore is counted from here.
  openedAt_ = engine::Clock::SteadySeconds();
}

ENGINE_COMPONENT(C_PlayerLevelDone, ac_movePlayer, anim, continueBtn, completePanel, rewardBtn,
                 curStarTxt, mb_collider);
