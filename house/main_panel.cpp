/*
 * Drives the house's permanent buttons, its two star counters and the gift progress bar. Awake
 * registers the panel with HouseLinks, through which chores and the level controller reach it, and
 * sets the starting look. Values live in PlayerData: the panel copies them into its texts and bar
 * on change events and whenever a counter is shown or hidden. The button handlers run through the
 * shared press animation before they act.
 */
#include "house/main_panel.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/type_registry.h"
#include "engine/ui/tween_ui.h"
#include "foundation/game_util.h"
#include "foundation/in_game_data.h"
#include "foundation/player_data.h"
#include "foundation/saturating.h"
#include "house/c_saund_mananger.h"
#include "house/spine_util.h"

engine::Ref<MainPanel> MainPanel::instance;
ENGINE_STATIC_RESET(MainPanel, { MainPanel::instance.Reset(); });

namespace {
void SetActive(engine::Component* c, bool on) {
  if (c) c->gameObject()->SetActive(on);
}
void Face(engine::Button* b, const engine::SpriteRef& sp) {
  if (!b) return;
  if (auto* img = b->GetComponent<engine::Image>()) img->SetSprite(sp);
}
}  // namespace

void MainPanel::Awake() {
  instance = this;
  HouseLinks::SetMainPanel(this);
  SpineUtil::RegisterWithHouse();
  // Taken before any pulse or press can alter the scale; ShowHint and OnChooseCharacter both work
  // from this value.
  if (chooseCharacterBtn) chooseCharacterBtnFirstLS = chooseCharacterBtn->transform()->localScale();
  if (restartBtn) restartBtn->onClick.AddListener([this] { OnRestart(); });
  if (musicBtn) musicBtn->onClick.AddListener([this] { OnMusic(); });
  if (soundBtn) soundBtn->onClick.AddListener([this] { OnSound(); });
  if (chooseCharacterBtn) chooseCharacterBtn->onClick.AddListener([this] { OnChooseCharacter(); });
  ShowSwitchFaces();
  ShowGameObjects(true);
  ShowStarInLevel(false);
  SetActive(restartBtn.get(), false);
  SetActive(chooseCharacterBtn.get(), false);
  ShowProcessGift(true, true);
}

// Paired with OnDisable, which removes the same two bindings. Changes made while the panel is
// disabled are not heard, so the texts depend on later Show calls or events to catch up.
void MainPanel::OnEnable() {
  EventDispatcherExtension::RegisterListener(
      this, EventID::ChangeStarAmount,
      EventCallback::Bind(this, &MainPanel::ChangeStarAmountEvent));
  EventDispatcherExtension::RegisterListener(
      this, EventID::ChangeMiniGameAmount,
      EventCallback::Bind(this, &MainPanel::ChangeMiniGameAmountEvent));
}

void MainPanel::OnDisable() {
  EventDispatcherExtension::RemoveListener(
      this, EventID::ChangeStarAmount,
      EventCallback::Bind(this, &MainPanel::ChangeStarAmountEvent));
  EventDispatcherExtension::RemoveListener(
      this, EventID::ChangeMiniGameAmount,
      EventCallback::Bind(this, &MainPanel::ChangeMiniGameAmountEvent));
}

void MainPanel::ChangeStarAmountEvent(engine::Component*, const std::any&) {
  if (starAmountTxt) starAmountTxt->SetText(std::to_string(PlayerData::StarAmount()));
  if (starAmountTxt2) starAmountTxt2->SetText(std::to_string(PlayerData::StarAmount()));
}

void MainPanel::ChangeMiniGameAmountEvent(engine::Component*, const std::any&) {
  // Jumps straight to the new count, without the slide.
  ShowProcessGift(true, true);
}

void MainPanel::ShowSwitchFaces() {
  Face(musicBtn.get(), PlayerData::Music() ? musicOnSp : musicOffSp);
  Face(soundBtn.get(), PlayerData::Sound() ? soundOnSp : soundOffSp);
}

void MainPanel::ShowGameObjects(bool on) {
  SetActive(musicBtn.get(), on);
  SetActive(soundBtn.get(), on);
  ShowInMain(on);
}

void MainPanel::ShowInMain(bool on) {
  if (starGo) starGo->SetActive(on);
  // Set even when hiding, so the number is current whenever the counter comes back.
  if (starAmountTxt) starAmountTxt->SetText(std::to_string(PlayerData::StarAmount()));
}

void MainPanel::ShowStarInLevel(bool on) {
  if (starGo2) starGo2->SetActive(on);
  if (starAmountTxt2) starAmountTxt2->SetText(std::to_string(PlayerData::StarAmount()));
}

void MainPanel::ShowChooseCharacterBtn(bool on) { SetActive(chooseCharacterBtn.get(), on); }

void MainPanel::IncReaseStar() {
  if (!starGo2) return;
  engine::Ref<MainPanel> self = this;
  engine::DOScale(starGo2->transform(), 1.2f, 0.5f).OnComplete([self] {
    if (!self || !self->starGo2) return;
    // The star is added when the growing half ends, 0.5 s after the call, so the number changes at
    // the peak of the pulse.
    PlayerData::SetStarAmount(AddSaturating(PlayerData::StarAmount(), 1));
    if (self->starAmountTxt2)
      self->starAmountTxt2->SetText(std::to_string(PlayerData::StarAmount()));
    engine::DOScale(self->starGo2->transform(), 1, 0.5f);
  });
}

void MainPanel::ShowProcessGift(bool on, bool showImmediately) {
  if (!processGift) return;
  // With no item left to give, progress towards a gift means nothing, so the bar is hidden
  // whatever the arguments.
  if (!InGameData::instance.HasData()) {
    processGift->gameObject()->SetActive(false);
    return;
  }
  if (!on) return;
  if (showImmediately)
    processGift->SetValue(static_cast<float>(PlayerData::MiniGameCount()));
  else
    ProcessGiftSlider(PlayerData::MiniGameCount());
}

void MainPanel::ProcessGiftSlider(int newValue) {
  if (!processGift) return;
  const float v = static_cast<float>(newValue);
  // An older slide still running would go on writing its own target over the new value.
  engine::Tweens::Kill(processGift.get());
  // The bar slides only upwards. From 1 to 2 it waits 0.5 s and then slides for 0.5 s; from 2 back
  // to 0 it jumps at once.
  if (processGift->value() >= v) {
    processGift->SetValue(v);
    return;
  }
  engine::Ref<engine::Slider> slider = processGift;
  engine::DOValue(processGift.get(), v, 0.5f).SetDelay(0.5f).OnComplete([slider, v] {
    if (slider) slider->SetValue(v);
  });
}

void MainPanel::ShowHint() {
  if (!chooseCharacterBtn) return;
  // Swings between the first scale and 1.2 times it without end; OnChooseCharacter is where the
  // pulse is stopped.
  engine::DOScale(chooseCharacterBtn->transform(), chooseCharacterBtnFirstLS * 1.2f, 0.5f)
      .SetLoops(-1, engine::LoopType::Yoyo);
}

void MainPanel::ShowRestart() {
  SetActive(restartBtn.get(), true);
  SetActive(chooseCharacterBtn.get(), false);
}

void MainPanel::OnRestart() {
  GameUtil::ButtonDoScale(restartBtn.get(), [this] {
    // Must come before the reload, so that the fresh scene wakes up reading the reset progress.
    PlayerData::RestartGame();
    gameObject()->SetActive(false);
    if (engine::Scene* s = engine::SceneManager::GetActiveScene())
      engine::SceneManager::LoadScene(s->name, engine::LoadSceneMode::Single);
  });
}

void MainPanel::OnMusic() {
  GameUtil::ButtonDoScale(musicBtn.get(), [this] {
    // Flipped first, because the button face and the choice between restart and stop below both
    // read the new value.
    PlayerData::SetMusic(!PlayerData::Music());
    ShowSwitchFaces();
    if (PlayerData::Music())
      C_SaundMananger::RestartMusic();
    else
      C_SaundMananger::StopMusic();
  });
}

void MainPanel::OnSound() {
  GameUtil::ButtonDoScale(soundBtn.get(), [this] {
    PlayerData::SetSound(!PlayerData::Sound());
    ShowSwitchFaces();
  });
}

void MainPanel::OnChooseCharacter() {
  if (!chooseCharacterBtn) return;
  // The hint pulse is killed first, so the press animation starts from the button's own scale.
  engine::Tweens::Kill(chooseCharacterBtn->transform());
  // Killing the pulse can leave the button at any size up to 1.2 times, so its scale is put back
  // by hand.
  chooseCharacterBtn->transform()->SetLocalScale(chooseCharacterBtnFirstLS);
  GameUtil::ButtonDoScale(chooseCharacterBtn.get(), [] {
    // Loaded additively: the house scene stays in memory beneath the dressing room.
    engine::SceneManager::LoadScene("DessingRoom", engine::LoadSceneMode::Additive);
  });
}

ENGINE_COMPONENT(MainPanel, restartBtn, musicBtn, musicOnSp, musicOffSp, soundBtn, soundOnSp,
                 soundOffSp, starGo, starAmountTxt, starGo2, starAmountTxt2, chooseCharacterBtn,
                 processGift);
