/*
 * Hands out two hang slots in turn and keeps the highlight where the next garment will land.
 * ActivGame places the highlight for the kind being held; ChangePos makes that spot the landing
 * point, records the garment and flips the slot index. GetbackupTf and GethangTf look back at the
 * slot just taken, so they have to be called after ChangePos.
 */
#include "chores/bedroom_loft_rooftop/c_clothes_target.h"

#include <algorithm>

#include "engine/core/type_registry.h"

void C_ClothesTarget::StartGame() {
  C_Target::StartGame();
  _indexObj = 0;
  _indexY = 0;
}

void C_ClothesTarget::PlaceHighlight() {
  if (!mh_target || pos.empty()) return;
  const int i = std::min<int>(_indexPos, static_cast<int>(pos.size()) - 1);
  // x comes from the step and y from the kind: kind 1 uses posTargetY[1], and a kind outside that
  // list falls back to pos[i].y.
  const float y = _indexY >= 0 && _indexY < static_cast<int>(posTargetY.size())
                      ? posTargetY[_indexY]
                      : pos[i].y;
  mh_target->transform()->SetLocalPosition({pos[i].x, y, -0.1f});
}

void C_ClothesTarget::ActivGame(int id) {
  _indexY = id;
  if (mh_target) mh_target->SetActive(true);
  PlaceHighlight();
  Reloaded();
}

engine::vec3 C_ClothesTarget::ChangePos(engine::GameObject* usedObj) {
  const int k = _indexObj;
  if (mh_used.size() < 2) mh_used.resize(2);
  mh_used[k] = usedObj;
  _indexObj = 1 - k;
  // Read before PlaceHighlight below moves the highlight on, or the garment would land one step
  // too far.
  const engine::vec3 p = mh_target ? mh_target->transform()->position() : transform()->position();
  if (k < static_cast<int>(backupTfs.size()) && backupTfs[k]) backupTfs[k]->SetPosition(p);
  if (_indexPos < static_cast<int>(pos.size()) - 1) {
    ++_indexPos;
    PlaceHighlight();
  }
  return p;
}

engine::Transform* C_ClothesTarget::LastTaken(
    const std::vector<engine::Ref<engine::Transform>>& l) const {
  // The index already names the next slot: 1 means slot 0 was taken last, 0 means slot 1.
  const size_t i = _indexObj == 1 ? 0 : 1;
  return i < l.size() ? l[i].get() : nullptr;
}

engine::Transform* C_ClothesTarget::GetbackupTf() const { return LastTaken(backupTfs); }
engine::Transform* C_ClothesTarget::GethangTf() const { return LastTaken(hangTfs); }

void C_ClothesTarget::ClearIndex() {
  _indexY = 0;
  _indexPos = 0;
  _indexObj = 0;
}

void C_ClothesTarget::ClearObj() {
  // ClearIndex leaves mh_used alone, so the garments are still known here after it.
  for (auto& g : mh_used)
    if (g && mh_parent) g->transform()->SetParent(mh_parent->transform());
}

ENGINE_DERIVED_COMPONENT(C_ClothesTarget, C_Target, mh_parent, backupTfs, hangTfs, posTargetY);
