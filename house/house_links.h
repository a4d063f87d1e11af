// HouseLinks: the pieces of the game scene that the chores and the level controller reach,
// each behind a one-purpose interface. A piece registers itself when it wakes; while a piece
// is absent (or gone) its calls do nothing, so chores and the house run before, and without,
// the rest of the scene.
#pragma once
#include <functional>

#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace engine {
class GameObject;
class SkeletonAnimation;
}  // namespace engine

class C_Level;

// The in-level return button: slides out when the chore is won.
class IReturnButton {
 public:
  virtual ~IReturnButton() = default;
  virtual void f_DiactivButton() = 0;
};

// The main panel. A chore's win hides its in-level star counter; the level controller shows
// the house set in the house and the in-level set in a chore.
class IMainPanel {
 public:
  virtual ~IMainPanel() = default;
  virtual void ShowStarInLevel(bool show) = 0;
  virtual void ShowGameObjects(bool /*on*/) {}         // music and sound switches, house stars
  virtual void ShowChooseCharacterBtn(bool /*on*/) {}  // the dressing-room button's object
  virtual void ShowProcessGift(bool /*on*/, bool /*showImmediately*/) {}
  virtual void ShowHint() {}     // the dressing-room button pulses (ten stars, once)
  virtual void ShowRestart() {}  // the house is done: restart shown, dressing room hidden
};

// The end-of-level screen: the routine a won chore runs last, with (room, house spot or
// none, level); the level controller prepares it at boot and closes it on every change of
// state, and the return button closes it too.
class ILevelDoneScreen {
 public:
  virtual ~ILevelDoneScreen() = default;
  virtual engine::Routine IEActivAnimation(int rId, C_Level* cLevel, int lId) = 0;
  virtual void f_Intit() {}      // once, when the controller boots
  virtual void f_OffPlayer() {}  // closes the screen and cancels its armed return
  virtual void SetSkin() {}      // its character wears the picked clothes
};

// The dialogs the house opens over itself.
class IDialogs {
 public:
  virtual ~IDialogs() = default;
  virtual void ShowRateDialog() = 0;
  virtual bool IsReceiveGiftShowing() const = 0;  // the gift dialog's object is active
};

// A room's gift box (the `gift` field of a Room, set in the scene): hands out its gift.
class IGiftBox {
 public:
  virtual ~IGiftBox() = default;
  virtual void ReceiveGift() = 0;
};

class HouseLinks {
 public:
  // piece must implement the interface; a later registration replaces an earlier one, and a
  // destroyed piece counts as absent.
  static void SetReturnButton(engine::Behaviour* piece);
  static void SetMainPanel(engine::Behaviour* piece);
  static void SetLevelDoneScreen(engine::Behaviour* piece);
  static void SetDialogs(engine::Behaviour* piece);

  static IReturnButton* ReturnButton();
  static IMainPanel* MainPanel();
  static engine::GameObject* MainPanelObject();  // the registered panel's object, or null
  static ILevelDoneScreen* LevelDoneScreen();
  static IDialogs* Dialogs();
  // A gift field's piece as a gift box; null when unset, gone or not a gift box.
  static IGiftBox* GiftBox(engine::Behaviour* piece);

  // Dressing a skeleton in the picked clothes (the dressing room's rule). Until one is
  // registered, skeletons keep the skin they have.
  using SkinBuilder = std::function<void(engine::SkeletonAnimation*)>;
  static void SetSkinBuilder(SkinBuilder build);
  static void BuildSkin(engine::SkeletonAnimation* anim);
};
