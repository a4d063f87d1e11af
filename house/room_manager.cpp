/*
 * Indexes the rooms by id and works out, from where they stand in the scene, which height and
 * house-picture offset belong to each room index. The order inside Awake matters: positions are
 * recorded first, then a configured order may move the rooms, and only then is the start room
 * picked, because that pick stores an index which the reorder can change. The lookups afterwards
 * read these tables.
 */
#include "house/room_manager.h"

#include <algorithm>
#include <functional>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/type_registry.h"
#include "foundation/data_manager.h"
#include "foundation/game_config.h"
#include "foundation/player_data.h"
#include "house/c_player.h"

engine::Ref<RoomManager> RoomManager::instance;
ENGINE_STATIC_RESET(RoomManager, { RoomManager::instance.Reset(); });

namespace {
// Empty pieces are kept, so "a,,b" gives three entries and a stray comma changes the count that
// ApplyRemoteOrder checks.
std::vector<std::string> SplitNames(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t comma = text.find(',', start);
    out.push_back(
        text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}
}  // namespace

void RoomManager::Awake() {
  if (!DataManager::UserData()) {
    engine::SceneManager::LoadScene(0);
    return;
  }
  instance = this;
  roomMap.clear();
  localPosYRooms.clear();
  localPosY_Hause.clear();
  std::vector<engine::vec3> buttonPositions;
  for (auto& room : rooms) {
    if (!room) continue;
    roomMap[room->roomId] = room;
    float y = room->transform()->localPosition().y;
    localPosYRooms.push_back(y);
    // The picture moves opposite to the room: rooms at -5, 0 and 5 give offsets 5, 0 and -5. The
    // descending sort below makes both lists run from the lowest room up.
    localPosY_Hause.push_back(-y);
    buttonPositions.push_back(room->uiBtn ? room->uiBtn->transform()->localPosition()
                                          : engine::vec3(0));
  }
  std::sort(localPosYRooms.begin(), localPosYRooms.end());
  std::sort(localPosY_Hause.begin(), localPosY_Hause.end(), std::greater<float>());
  ApplyRemoteOrder(buttonPositions);
  moveFromRoomIndex = static_cast<int>(rooms.size());
  ResolveStartRoom();
}

void RoomManager::ApplyRemoteOrder(const std::vector<engine::vec3>& buttonPositions) {
  const GameConfig* config = DataManager::GameConfig();
  if (!config) return;
  const std::string order = config->FTUE_LevelVariant();
  if (order.empty()) return;
  std::vector<std::string> names = SplitNames(order);
  if (names.size() != rooms.size()) return;
  std::vector<Room*> ordered;
  for (const std::string& name : names) {
    Room* r = GetRoom(name);
    // An unknown or repeated name drops the whole order before anything has moved. Getting past
    // this with as many names as rooms also means that no entry of rooms is null, so index i below
    // fits localPosYRooms.
    if (!r || std::find(ordered.begin(), ordered.end(), r) != ordered.end()) return;
    ordered.push_back(r);
  }
  for (size_t i = 0; i < ordered.size(); ++i) {
    Room* r = ordered[i];
    r->roomIndex = static_cast<int>(i) + 1;
    engine::vec3 p = r->transform()->localPosition();
    r->transform()->SetLocalPosition({p.x, localPosYRooms[i], p.z});
    // The spots were recorded in the order of the rooms list before any button moved, so moving
    // one button cannot disturb the next.
    if (r->uiBtn && i < buttonPositions.size())
      r->uiBtn->transform()->SetLocalPosition(buttonPositions[i]);
  }
}

void RoomManager::ResolveStartRoom() {
  const std::string last = PlayerData::LastPlayRoomID();
  engine::Log::Info("PlayerData.LastPlayRoomID:" + last);
  if (!last.empty()) {
    if (Room* r = GetRoom(last)) {
      startPlayRoomIndex = r->roomIndex;
      return;
    }
    engine::Log::Warning("RoomManager: the stored last room \"" + last + "\" is no room");
  }
  const GameConfig* config = DataManager::GameConfig();
  Room* r = config ? GetRoom(config->FTUE_Room.value_or("")) : nullptr;
  if (!r) r = GetRoom(1);
  if (!r) return;
  startPlayRoomIndex = r->roomIndex;
  PlayerData::SetLastPlayRoomID(ToString(r->roomId));
}

Room* RoomManager::GetRoom(const std::string& roomIdName) const {
  std::optional<RoomId> id = ParseRoom(roomIdName, true);
  if (!id) return nullptr;
  auto it = roomMap.find(*id);
  return it == roomMap.end() ? nullptr : it->second.get();
}

Room* RoomManager::GetRoom(int roomIndex) const {
  for (auto& r : rooms)
    if (r && r->roomIndex == roomIndex) return r.get();
  return nullptr;
}

float RoomManager::GetPosFromRoomIndex(int roomIndex) const {
  // Indexes count from 1: with three rooms, 1 to 3 are accepted and read entries 0 to 2.
  if (roomIndex < 1 || roomIndex > static_cast<int>(localPosY_Hause.size())) return 0;
  return localPosY_Hause[roomIndex - 1];
}

ENGINE_COMPONENT(Room, roomId, roomIndex, player, gift, uiBtn);
ENGINE_COMPONENT(RoomManager, rooms, isTest, startPlayRoomIndex);
