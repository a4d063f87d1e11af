// MainPanel: the heads-up display of the game scene. In the house: the star counter, the music
// and sound switches, the dressing-room button and the gift bar (chores finished toward the
// next free gift); in a chore only a small star counter; a restart button once the house is
// done.
#pragma once
#include "engine/core/component.h"
#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "foundation/event_dispatcher.h"
#include "house/house_links.h"

class MainPanel : public engine::Behaviour, public IMainPanel {
 public:
  static engine::Ref<MainPanel> instance;

  engine::Ref<engine::Button> restartBtn;
  engine::Ref<engine::Button> musicBtn;
  engine::SpriteRef musicOnSp, musicOffSp;
  engine::Ref<engine::Button> soundBtn;
  engine::SpriteRef soundOnSp, soundOffSp;
  engine::Ref<engine::GameObject> starGo;
  engine::Ref<engine::Text> starAmountTxt;
  engine::Ref<engine::GameObject> starGo2;
  engine::Ref<engine::Text> starAmountTxt2;
  engine::Ref<engine::Button> chooseCharacterBtn;
  engine::Ref<engine::Slider> processGift;
  engine::vec3 chooseCharacterBtnFirstLS{1};

  void ShowGameObjects(bool on) override;
  void ShowInMain(bool on);
  void ShowStarInLevel(bool on) override;
  void IncReaseStar();
  void ShowProcessGift(bool on, bool showImmediately) override;
  void ProcessGiftSlider(int newValue);
  void ShowHint() override;     // the dressing-room button pulses until pressed
  void ShowRestart() override;  // restart shown, dressing room hidden
  void ShowChooseCharacterBtn(bool on) override;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void ChangeStarAmountEvent(engine::Component* sender, const std::any& param);
  void ChangeMiniGameAmountEvent(engine::Component* sender, const std::any& param);
  void ShowSwitchFaces();
  void OnRestart();
  void OnMusic();
  void OnSound();
  void OnChooseCharacter();
};
