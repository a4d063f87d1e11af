/*
 * Runs the gift, rating, feedback and end-of-game dialogs, whose buttons act after their press
 * animation. The gift dialog picks and unlocks a locked item, then leaves it in DataRealTime,
 * where the dressing room finds it if the player accepts. A five-star answer asks for a store
 * review, while four stars lead to the feedback dialog and on to the thank-you. The end panel
 * either resets the player's progress and reloads the scene or offers the restart on the main
 * panel.
 */
#include "house/dialogs.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/ui/tween_ui.h"
#include "foundation/event_dispatcher.h"
#include "foundation/game_util.h"
#include "foundation/in_game_data.h"
#include "foundation/player_data.h"
#include "house/dialog_manager.h"
#include "house/main_panel.h"
#include "services/firebase_manager.h"
#include "services/in_app_review.h"

engine::Ref<ReceiveGiftDialog> ReceiveGiftDialog::instance;
ENGINE_STATIC_RESET(ReceiveGiftDialog, { ReceiveGiftDialog::instance.Reset(); });

namespace {
// A button that acts once its press animation is over.
void OnPress(engine::Button* b, std::function<void()> action) {
  if (!b) return;
  engine::Ref<engine::Button> ref = b;
  b->onClick.AddListener([ref, action] { GameUtil::ButtonDoScale(ref.get(), action, 0.2f); });
}

void ReloadActiveScene() {
  if (engine::Scene* s = engine::SceneManager::GetActiveScene())
    engine::SceneManager::LoadScene(s->name, engine::LoadSceneMode::Single);
}

std::vector<std::shared_ptr<DressingData>> Locked(DessingType type) {
  std::vector<std::shared_ptr<DressingData>> out;
  for (auto& item : InGameData::instance.GetDressingDatas(type))
    if (!item->Unlocked()) out.push_back(item);
  return out;
}
}  // namespace

// Gift ---------------------------------------------------------------------------------------

void ReceiveGiftDialog::Awake() {
  instance = this;
  OnPress(okBtn.get(), [this] { OnOk(); });
  OnPress(closeBtn.get(), [this] { OnClose(); });
}

DessingType ReceiveGiftDialog::TypeForGiftId(int g) {
  // Adding 3 before the second remainder keeps negative ids in range: -1 gives 2 and so glasses,
  // while 3 gives 0 and so a shirt.
  switch (((g % 3) + 3) % 3) {
    case 1:
      return DessingType::Hat;
    case 2:
      return DessingType::Glass;
    default:
      return DessingType::Shirt;
  }
}

// Returns false when no shirt, hat or glasses are left to unlock. The gift id has moved on by
// then, but the dialog stays closed and no mini-games are charged.
bool ReceiveGiftDialog::Show(bool ad) {
  if (closeBtn) closeBtn->gameObject()->SetActive(false);
  byAd = ad;
  const int g = PlayerData::GiftId();
  PlayerData::SetGiftId(g + 1);
  const DessingType chosen = TypeForGiftId(g);
  auto candidates = Locked(chosen);
  // Falls back to the other kinds in this order until one has a locked item: if the hats are used
  // up, shirts are tried first, then glasses.
  for (DessingType t : {DessingType::Shirt, DessingType::Hat, DessingType::Glass}) {
    if (!candidates.empty()) break;
    if (t != chosen) candidates = Locked(t);
  }
  if (candidates.empty()) return false;

  gifted_ = candidates[engine::Random::Range(0, static_cast<int>(candidates.size()))];
  if (icon) {
    icon->SetSprite(gifted_->icon);
    icon->SetNativeSize();
  }
  DataRealTime::dressingDataFromGift = gifted_;
  // Unlocked on showing rather than on OK, so closing the dialog does not lose the gift.
  gifted_->SetUnlocked(true);
  // Only a gift earned by playing uses up mini-games; one from an ad leaves the count alone.
  if (!byAd)
    PlayerData::SetMiniGameCount(PlayerData::MiniGameCount() - Config::TOTAL_MINIGAME_TO_OPEN_GIFT);
  gameObject()->SetActive(true);
  StartRoutine("IELateClose", IELateClose());
  return true;
}

engine::Routine ReceiveGiftDialog::IELateClose() {
  // The close button appears after 2.5 seconds, fades in for half a second and can be pressed only
  // then, about 3 seconds after opening.
  co_await engine::Seconds{2.5f};
  if (!closeBtn) co_return;
  closeBtn->gameObject()->SetActive(true);
  closeBtn->interactable = false;
  if (auto* img = closeBtn->GetComponent<engine::Image>()) {
    engine::Color c = img->color;
    c.a = 0;
    img->color = c;
    engine::Ref<engine::Button> b = closeBtn;
    engine::DOFade(img, 1, 0.5f).OnComplete([b] {
      // The button may be gone by the time the fade ends, hence the check.
      if (b) b->interactable = true;
    });
  } else {
    closeBtn->interactable = true;
  }
}

void ReceiveGiftDialog::OnOk() {
  // Show has already lowered the count; listeners are told only once the dialog is answered, and
  // not for an ad gift, which changed nothing.
  if (!byAd) EventDispatcherExtension::PostEvent(this, EventID::ChangeMiniGameAmount);
  engine::SceneManager::LoadScene("DessingRoom", engine::LoadSceneMode::Additive);
  gameObject()->SetActive(false);
}

void ReceiveGiftDialog::OnClose() {
  if (!byAd) EventDispatcherExtension::PostEvent(this, EventID::ChangeMiniGameAmount);
  // Without this the dressing room would put the gift on at its next opening. The item itself
  // stays unlocked.
  DataRealTime::dressingDataFromGift.reset();
  gameObject()->SetActive(false);
}

// Rate and feedback --------------------------------------------------------------------------

void RateDialog::Awake() {
  OnPress(fiveBtn.get(), [this] {
    FirebaseManager::LogEvent("Rate", AnalyticsParams{{"star", std::string("5")}});
    InAppReview::Review(true, [](bool ok) {
      if (ok) FirebaseManager::LogEvent("ReviewDone");
    });
    gameObject()->SetActive(false);
  });
  OnPress(fourBtn.get(), [this] {
    FirebaseManager::LogEvent("Rate", AnalyticsParams{{"star", std::string("4")}});
    DialogManager::ShowFeedBack();
    gameObject()->SetActive(false);
  });
}

void FeedbackDialog::Awake() {
  // Nothing is sent: both answers only thank the player.
  for (auto* b : {laterBtn.get(), submitBtn.get()})
    OnPress(b, [this] {
      DialogManager::ShowOkFeedBack();
      gameObject()->SetActive(false);
    });
}

// End of the game ----------------------------------------------------------------------------

void EndGamePanel::Awake() {
  OnPress(yesBtn.get(), [this] {
    // The progress is reset before the reload so that the new scene starts from the cleared data.
    PlayerData::RestartGame();
    gameObject()->SetActive(false);
    ReloadActiveScene();
  });
  OnPress(noBtn.get(), [this] {
    gameObject()->SetActive(false);
    // A panel linked in the scene takes precedence over the global instance.
    if (MainPanel* p = mainPanel ? mainPanel.get() : MainPanel::instance.get()) p->ShowRestart();
  });
}

ENGINE_COMPONENT(ReceiveGiftDialog, okBtn, closeBtn, icon, byAd);
ENGINE_COMPONENT(RateDialog, fiveBtn, fourBtn);
ENGINE_COMPONENT(FeedbackDialog, laterBtn, submitBtn);
ENGINE_COMPONENT(EndGamePanel, yesBtn, noBtn, mainPanel);
