// C_ClothesTarget: the wardrobe's hanger bar as a drop target with two hang slots. It is a
// C_Target (highlight, blink, steps along `pos`) that also remembers which garment hangs in
// which slot, keeps per slot a follow point riding on the bar (flights aim at it) and a hang
// point, and puts the hung garments back under its holder when the bar is cleared.
#pragma once
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "house/toolkit/c_target.h"

class C_ClothesTarget : public C_Target {
 public:
  engine::Ref<engine::GameObject> mh_parent;  // where hung garments go when the bar is cleared
  std::vector<engine::Ref<engine::GameObject>> mh_used{2};  // the garment in slot 0 and 1
  std::vector<engine::Ref<engine::Transform>> backupTfs;    // per slot: the flight's aim
  std::vector<engine::Ref<engine::Transform>> hangTfs;      // per slot: where a garment hangs
  int _indexObj = 0;                                        // the slot the next garment takes
  std::vector<float> posTargetY;  // the highlight's local y per garment kind
  int _indexY = 0;                // the kind of the garment being held

  void StartGame() override;
  void ActivGame(int id);
  // Takes the next slot for usedObj; returns where it lands (the highlight's world position).
  engine::vec3 ChangePos(engine::GameObject* usedObj);
  engine::Transform* GetbackupTf() const;  // of the slot taken last
  engine::Transform* GethangTf() const;
  void ClearIndex();
  void ClearObj();

 private:
  void PlaceHighlight();
  engine::Transform* LastTaken(const std::vector<engine::Ref<engine::Transform>>& l) const;
};
