// C_DoneRoom: the room-completion sequence. When a room's last dirty spot is won the room is
// celebrated for 7 s, the house scrolls to the nearest unfinished room, and when every room is
// finished the end of the game is announced and the house starts over. While it runs the
// level controller holds its bookkeeping and spots refuse taps.
#pragma once
#include <map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "foundation/level_ids.h"

class C_DoneRoom : public engine::Behaviour {
 public:
  static engine::Ref<C_DoneRoom> mc_this;
  bool m_doneWorkRoom = true;  // false while a room completion runs
  std::map<RoomId, bool> b_room;
  int doneRoomCnt = 0;

  void Awake() override;  // f_Init
  void f_Init();
  // Run (and waited for) by the house's removal of a won spot.
  static engine::Routine IERemuveRoom(int idRoom);
  int GetRoomIndex(int idRoom) const;  // the nearest unfinished room's index; a tie goes down
  std::vector<RoomId> ResetRooms(int keepRoomId);
  bool IsWorking() const { return !m_doneWorkRoom; }

 private:
  bool Finished(int roomIndex) const;
};
