// C_ButtonHause: the room-button menu and the vertical scroll of the house picture.
// RoomUISelect: a touch area over a room that scrolls the house to it.
#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/curve.h"
#include "engine/core/routine.h"
#include "engine/render/sprite.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "foundation/level_ids.h"

class C_BorderAuto;

class C_ButtonHause : public engine::Behaviour {
 public:
  static engine::Ref<C_ButtonHause> mc_this;
  engine::Ref<C_BorderAuto> c_borderAuto;
  engine::Ref<engine::Transform> mh_room;  // the house picture that scrolls
  engine::AnimationCurve ac_scrollMoveY;
  int roomIndexBtn = 1;
  bool m_muveRoom = false;  // a new scroll may start
  engine::SpriteRef choosedLevelSp, notChoosedLevelSp;
  engine::Ref<engine::RectTransform> menuRoomBtns;
  engine::Ref<engine::RectTransform> menuRoomBtns_NormalPos, menuRoomBtns_NativePos;
  engine::vec3 leftMenuLocalPos{0};

  void Awake() override;
  void StartGame();  // house start: the start room selected, the menu shown
  void ActiveRoom(int roomIndex, bool soundOn);
  void RoomBtnClicked(engine::Button* btn, bool soundOn);
  // A room tap: nothing for the selected room or while a scroll runs.
  void ToRoom(int roomIdValue);
  void f_Muve();
  // Room completion's move to the next room; it takes over from a scroll under way.
  void f_DoneLevel(int roomIndex);
  void ReturnLevel();  // menu shown; a scroll cut by a change of state is forgotten
  void HideMenuLeft();
  void ShowMenuRoomBtns();
  static std::string GetRoomName();  // the selected room's name, "RoomDefault" without one
  engine::Behaviour* GetGiftInRoom() const;
  bool IsScrolling() const { return IsRoutineRunning("IEMuveRoom"); }

 private:
  engine::Routine IEMuveRoom();
  void SetY(float y);
};

class RoomUISelect : public engine::Behaviour {
 public:
  RoomId roomId = RoomId::Kitchen;
  void OnMouseDown() override;
};
