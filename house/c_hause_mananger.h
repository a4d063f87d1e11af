// C_HauseMananger: the spots of every room, each room's list of dirty spots, the pointing
// cycle (each room's character moves to its next dirty spot every 5 s and that spot sparkles),
// the removal of a won spot and the reset of rooms.
#pragma once
#include <array>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/curve.h"
#include "engine/core/routine.h"
#include "foundation/level_ids.h"
#include "house/c_level.h"
#include "house/level_menu.h"

class C_HauseMananger : public engine::Behaviour {
 public:
  using Spots = std::vector<engine::Ref<C_Level>>;
  static engine::Ref<C_HauseMananger> mc_this;
  engine::Ref<LevelMenu> levelMenu;
  // Each room's spots in spot-number order, set in the scene.
  Spots mc_kitchen, mc_room, mc_cabinet, mc_bedroom, mc_loft, mc_bathroom, mc_gameroom, mc_nhakinh,
      mc_tum;
  // Each room's dirty spots, built at the house start.
  Spots l_dirtyKitchen, l_dirtyRoom, l_dirtyCabinet, l_dirtyBedroom, l_dirtyLoft, l_dirtyBathRoom,
      l_dirtyGameRoom, l_dirtyNhaKinh, l_dirtyTum;
  // Each room's pointed dirty spot (an index into its dirty list), -1 for none.
  int _idKitchenAnim = -1, _idRoomAnim = -1, _idCabinetAnim = -1, _idBedroomAnim = -1,
      _idLoftAnim = -1, _idBathRoomAnim = -1, _idGameRoomAnim = -1, _idNhaKinhAnim = -1,
      _idTumAnim = -1;
  int _idRoom = 0;
  engine::AnimationCurve ac_scaleLevel;

  void Awake() override;
  void f_Init();  // house start: every spot set up, dirty lists built
  void AddListStart();
  void ReturnHause();  // back after leaving a chore: listed spots dirty again, cycle restarted
  // Back after a win: the spot turns clean and leaves its room's list; the last one of a room
  // runs the room completion.
  void RemuveList(int idRoom, C_Level* idLevelTransform, int idLevel);
  engine::Routine IERemuveList(engine::Ref<C_Level> idLevelTransform);
  void ResetRoom(const std::vector<RoomId>& roomIDs);
  void SetSkin();  // characters shown in unfinished rooms, and dressed
  void ReloadedScaleLevel();
  void OffAnimations();
  void ActivAnimationAndScale();
  void DiactivAnimation();

  Spots& SpotsOf(RoomId room);
  Spots& DirtyOf(RoomId room);
  int& AnimOf(RoomId room);
  bool IsRemoving() const { return IsRoutineRunning("IERemuveList"); }

 private:
  engine::Routine IEScaleLevel();
};
