// Room: one room of the house. RoomManager: the registry of rooms, their order from the bottom
// of the house up, the house picture's y that centres each room, and the room to start in.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/selectable.h"
#include "foundation/level_ids.h"

class C_Player;

class Room : public engine::Behaviour {
 public:
  RoomId roomId = RoomId::Kitchen;
  int roomIndex = 1;                    // from 1 at the lowest room upward
  engine::Ref<C_Player> player;         // the room's character
  engine::Ref<engine::Behaviour> gift;  // the room's gift box (an IGiftBox), may be unset
  engine::Ref<engine::Button> uiBtn;    // its menu button; the first child carries the image
};

class RoomManager : public engine::Behaviour {
 public:
  static engine::Ref<RoomManager> instance;
  std::vector<engine::Ref<Room>> rooms;
  bool isTest = false;
  std::map<RoomId, engine::Ref<Room>> roomMap;
  std::vector<float> localPosYRooms;  // the rooms' local y, ascending
  int startPlayRoomIndex = 1;
  int moveFromRoomIndex = 1;
  std::vector<float> localPosY_Hause;  // entry i-1: the house picture's y that centres room i

  // Without loaded user data the game scene was opened without the start-up: scene 0 alone.
  void Awake() override;
  Room* GetRoom(const std::string& roomIdName) const;  // case ignored; null when unknown
  Room* GetRoom(int roomIndex) const;
  float GetPosFromRoomIndex(int roomIndex) const;  // 0 for an index outside the house
  float GetPosStartRoom() const { return GetPosFromRoomIndex(startPlayRoomIndex); }
  float GetPosMoveFromRoom() const { return GetPosFromRoomIndex(moveFromRoomIndex); }
  // The room to begin in: the stored last room, else the configured first room, else room
  // index 1; the one chosen by a fallback is stored as the last room.
  void ResolveStartRoom();

 private:
  void ApplyRemoteOrder(const std::vector<engine::vec3>& buttonPositions);
};
