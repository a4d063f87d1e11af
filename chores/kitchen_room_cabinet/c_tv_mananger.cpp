#include "chores/kitchen_room_cabinet/c_tv_mananger.h"

#include "chores/kitchen_room_cabinet/c_dvd_button.h"
#include "engine/core/time.h"
#include "engine/core/tween.h"
#include "engine/core/type_registry.h"
#include "foundation/game_util.h"

namespace {
// A drawn entry, taken out of the list. The layout checker makes sure the lists are long
// enough; a short one deals nothing rather than reading past its end.
engine::GameObject* Draw(std::vector<engine::Ref<engine::GameObject>>& l) {
  if (l.empty()) return nullptr;
  const int k = engine::Random::Range(0, static_cast<int>(l.size()));
  engine::GameObject* g = l[k].get();
  l.erase(l.begin() + k);
  return g;
}
}  // namespace

void C_TVMananger::StartGame() {
  _count = static_cast<int>(c_DVDMover.size());
  l_pointStart.assign(mh_pointStart.begin(), mh_pointStart.end());
  for (auto& disc : c_DVDMover) {
    engine::GameObject* at = Draw(l_pointStart);
    const int id = (at && at == mh_pointStart_0.get()) ? 1 : 0;
    if (disc) disc->StartGame(at, id);
  }
  l_pointTarget.assign(mh_pointTarget.begin(), mh_pointTarget.end());
  for (auto& standing : mh_dvdUsed) {
    engine::GameObject* at = Draw(l_pointTarget);
    if (!standing || !at) continue;
    standing->transform()->SetParent(at->transform());
    standing->transform()->SetLocalPosition(engine::vec3(0));
  }
  for (auto& place : mh_target) {
    engine::GameObject* at = Draw(l_pointTarget);
    if (!place || !at) continue;
    const engine::vec3 p = at->transform()->localPosition();
    place->transform()->SetLocalPosition({p.x, p.y, -0.1f});
  }
  if (c_dvdButton) c_dvdButton->StartGame();
}

void C_TVMananger::Count() {
  if (keDiaTf) {
    // A bounce begun from the middle of another would end squashed: finish the one under way.
    engine::Tweens::Kill(keDiaTf.get(), true);
    GameUtil::DoScale(keDiaTf.get(), 1.05f, 0.95f, 0.2f, 2);
  }
  const int before = _count--;
  if (before == 1 && c_dvdButton) c_dvdButton->ActivButton();
}

void C_TVMananger::DoneGame() { WinLevel(c_remuveHauseLevel.get()); }

ENGINE_DERIVED_COMPONENT(C_TVMananger, LevelsManagerBase, c_DVDMover, c_dvdButton,
                         c_remuveHauseLevel, mh_pointStart, mh_pointStart_0, mh_pointTarget,
                         mh_dvdUsed, mh_target, keDiaTf);
