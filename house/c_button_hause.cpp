/*
 * Moves the house picture to a chosen room and keeps the room buttons in step. A tap enters
 * through ToRoom and a finished room through f_DoneLevel; both set roomIndexBtn, save the room and
 * call f_Muve, which fits the curve and starts IEMuveRoom. That routine highlights the button,
 * scrolls frame by frame and then lets a gift be offered. m_muveRoom is the lock between them:
 * f_Muve clears it and the end of the routine sets it; ToRoom obeys it while f_DoneLevel does not.
 * RoomManager supplies indexes and positions, and without it no scroll starts.
 */
#include "house/c_button_hause.h"

#include "ads/ads_manager.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/tween.h"
#include "engine/core/type_registry.h"
#include "engine/ui/graphic.h"
#include "foundation/click_sound.h"
#include "foundation/player_data.h"
#include "house/c_game_mananger.h"
#include "house/c_saund_mananger.h"
#include "house/room_manager.h"
#include "house/toolkit/c_border_auto.h"

engine::Ref<C_ButtonHause> C_ButtonHause::mc_this;
ENGINE_STATIC_RESET(C_ButtonHause, { C_ButtonHause::mc_this.Reset(); });

void C_ButtonHause::Awake() {
  if (!mc_this) mc_this = this;
  engine::Log::Info("xxxxxx:" + std::to_string(leftMenuLocalPos.x));
  const bool banner = AdsManager::SettingsAds().useBanner != AdMediation::NONE;
  // The menu has two layout positions; the native one applies when no banner mediation is
  // configured.
  engine::RectTransform* anchor =
      banner ? menuRoomBtns_NormalPos.get() : menuRoomBtns_NativePos.get();
  if (menuRoomBtns && anchor) menuRoomBtns->SetAnchoredPosition(anchor->anchoredPosition());
}

void C_ButtonHause::StartGame() {
  if (!mc_this) mc_this = this;
  roomIndexBtn = RoomManager::instance ? RoomManager::instance->startPlayRoomIndex : 1;
  m_muveRoom = true;
  if (c_borderAuto) c_borderAuto->StartGame();
  ShowMenuRoomBtns();
  ActiveRoom(roomIndexBtn, false);
}

void C_ButtonHause::ActiveRoom(int roomIndex, bool soundOn) {
  if (!RoomManager::instance) return;
  for (auto& [id, room] : RoomManager::instance->roomMap) {
    if (!room || !room->uiBtn) continue;
    engine::Transform* btnTf = room->uiBtn->transform();
    engine::Image* image = btnTf->childCount() > 0
                               ? btnTf->GetChild(0)->gameObject()->GetComponent<engine::Image>()
                               : nullptr;
    if (room->roomIndex == roomIndex) {
      if (image) image->SetSprite(choosedLevelSp);
      RoomBtnClicked(room->uiBtn.get(), soundOn);
    } else {
      if (image) image->SetSprite(notChoosedLevelSp);
      // RoomBtnClicked leaves the selected button at 1.1, so a scale above 1 marks the one to
      // shrink back.
      if (btnTf->localScale().x > 1) engine::DOScale(btnTf, 1.0f, 0.2f);
    }
  }
}

void C_ButtonHause::RoomBtnClicked(engine::Button* btn, bool soundOn) {
  // A button still in its animation ignores another press; it is enabled again after 0.2 + 0.2 =
  // 0.4 s.
  if (!btn || !btn->interactable) return;
  btn->interactable = false;
  if (soundOn) C_SaundMananger::f_ClickSaund(static_cast<int>(SoundClickDefine::btn_play));
  engine::Transform* tf = btn->transform();
  engine::Ref<engine::Button> b = btn;
  engine::Sequence seq = engine::Tweens::Sequence();
  seq.Append(engine::DOScale(tf, 0.9f, 0.2f));
  seq.Append(engine::DOScale(tf, 1.1f, 0.2f));
  seq.AppendCallback([b] {
    if (b) b->interactable = true;
  });
  seq.SetTarget(tf);
}

void C_ButtonHause::ToRoom(int roomIdValue) {
  if (!RoomManager::instance) return;
  const std::string name = ToString(static_cast<RoomId>(roomIdValue));
  Room* room = RoomManager::instance->GetRoom(name);
  if (!room) return;
  engine::Log::Info("roomIndex:" + std::to_string(room->roomIndex) + " roomId:" + name);
  if (room->roomIndex == roomIndexBtn || !m_muveRoom) return;
  C_SaundMananger::f_ClickSaund(static_cast<int>(SoundClickDefine::btn_play));
  roomIndexBtn = room->roomIndex;
  PlayerData::SetLastPlayRoomID(name);
  engine::Log::Info("PlayerData.LastPlayRoomID 1:" + PlayerData::LastPlayRoomID());
  f_Muve();
}

void C_ButtonHause::SetY(float y) {
  if (!mh_room) return;
  engine::vec3 p = mh_room->localPosition();
  mh_room->SetLocalPosition({p.x, y, p.z});
}

void C_ButtonHause::f_Muve() {
  if (!mh_room || !RoomManager::instance) return;
  const float target = RoomManager::instance->GetPosFromRoomIndex(roomIndexBtn);
  m_muveRoom = false;
  // The first and last keys are overwritten below, so at least two must exist. Evaluate then gives
  // the local y itself: from y 0 to a target of -8, the keys become (0, 0) and (1, -8).
  if (ac_scrollMoveY.length() < 2) ac_scrollMoveY = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
  ac_scrollMoveY.MoveKey(0, {0, mh_room->localPosition().y});
  ac_scrollMoveY.MoveKey(ac_scrollMoveY.length() - 1, {1, target});
  // One scroll at a time: two would fight over the house picture.
  StopRoutine("IEMuveRoom");
  StartRoutine("IEMuveRoom", IEMuveRoom());
}

engine::Routine C_ButtonHause::IEMuveRoom() {
  ActiveRoom(roomIndexBtn, true);
  // Adds up frame times, so the scroll lasts about one second whatever the distance.
  float t = 0;
  while (t < 1) {
    t += engine::Time::deltaTime;
    SetY(ac_scrollMoveY.Evaluate(t));
    co_await engine::NextFrame{};
  }
  // Index 0 is shown only in passing: the curve is refitted from there to room 1, and after 0.7 s
  // the picture scrolls back at 1.5 times the speed, in about 0.67 s. The lock stays on
  // throughout.
  if (roomIndexBtn == 0) {
    roomIndexBtn = 1;
    ac_scrollMoveY.MoveKey(0, {0, mh_room ? mh_room->localPosition().y : 0});
    ac_scrollMoveY.MoveKey(
        ac_scrollMoveY.length() - 1,
        {1, RoomManager::instance ? RoomManager::instance->GetPosFromRoomIndex(1) : 0});
    co_await engine::Seconds{0.7f};
    t = 0;
    while (t < 1) {
      t += 1.5f * engine::Time::deltaTime;
      SetY(ac_scrollMoveY.Evaluate(t));
      co_await engine::NextFrame{};
    }
  }
  // Reached only when the routine runs to its end; one stopped midway leaves the lock on until
  // ReturnLevel or EnterHouse recomputes it.
  m_muveRoom = true;
  // The gift belongs to the selected room, so a new selection may have one to offer.
  C_GameMananger::TryReceiveGift(false);
}

void C_ButtonHause::f_DoneLevel(int roomIndex) {
  // Neither the lock nor the current selection is checked, unlike in ToRoom. An index without a
  // room leaves the saved room alone but still scrolls.
  roomIndexBtn = roomIndex;
  if (RoomManager::instance)
    if (Room* r = RoomManager::instance->GetRoom(roomIndex))
      PlayerData::SetLastPlayRoomID(ToString(r->roomId));
  f_Muve();
}

void C_ButtonHause::ReturnLevel() {
  m_muveRoom = !IsScrolling();
  ShowMenuRoomBtns();
}

void C_ButtonHause::HideMenuLeft() {
  if (menuRoomBtns) menuRoomBtns->gameObject()->SetActive(false);
}

void C_ButtonHause::ShowMenuRoomBtns() {
  if (menuRoomBtns) menuRoomBtns->gameObject()->SetActive(true);
}

std::string C_ButtonHause::GetRoomName() {
  if (!mc_this || !RoomManager::instance) return "RoomDefault";
  Room* r = RoomManager::instance->GetRoom(mc_this->roomIndexBtn);
  std::string name = r ? ToString(r->roomId) : "";
  return name.empty() ? "RoomDefault" : name;
}

engine::Behaviour* C_ButtonHause::GetGiftInRoom() const {
  if (!RoomManager::instance) return nullptr;
  Room* r = RoomManager::instance->GetRoom(roomIndexBtn);
  return r ? r->gift.get() : nullptr;
}

void RoomUISelect::OnMouseDown() {
  if (C_ButtonHause::mc_this) C_ButtonHause::mc_this->ToRoom(static_cast<int>(roomId));
}

ENGINE_COMPONENT(C_ButtonHause, c_borderAuto, mh_room, ac_scrollMoveY, roomIndexBtn, choosedLevelSp,
                 notChoosedLevelSp, menuRoomBtns, menuRoomBtns_NormalPos, menuRoomBtns_NativePos,
                 leftMenuLocalPos);
ENGINE_METHODS(C_ButtonHause, ToRoom);
ENGINE_COMPONENT(RoomUISelect, roomId);
