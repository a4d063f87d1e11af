/*
 * Runs the level as a chain in which one count running out opens the next stage. Landed vegetables
 * bring itemCnt down, planted seedlings empty mamTargetList, and watered ones fill mamItems until
 * it matches the number of plots. The items reach ThuHoachManager through its static instance or
 * the pointer given in StartGame, and the manager moves the basket, the bags and the can. Slides
 * are tweens whose callbacks do the follow-up work, so basket spots and seedlings come into use
 * after their carrier has arrived.
 */
#include "chores/bathroom_game_greenhouse/harvest.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/tween.h"
#include "engine/core/type_registry.h"
#include "engine/physics/box_collider.h"
#include "house/c_saund_mananger.h"
#include "house/toolkit/c_arrows.h"

using engine::vec3;

namespace {
// Takes x and y from the point but keeps the effect's own z, so its depth in the scene does not
// change.
void PuffAt(engine::ParticleSystem* ps, vec3 at) {
  if (!ps) return;
  engine::Transform* t = ps->transform();
  t->SetPosition(vec3(at.x, at.y, t->position().z));
  ps->gameObject()->SetActive(true);
  ps->Play();
}
}  // namespace

engine::Ref<ThuHoachManager> ThuHoachManager::instance;

// Sets the state itself instead of calling the base version, and ignores the first argument. The
// item stays inactive until its pose and links are reset.
void ThuHoachItem::StartGame(bool, IItemDoneMove* doneMove, bool arrowTarget) {
  active = false;
  isDown = false;
  iDoneMove = doneMove;
  arrowOnTarget = arrowTarget;
  transform()->SetLocalRotation(engine::quat(1, 0, 0, 0));
  transform()->SetLocalPosition(vec3(0));
  // Read after the local position is zeroed, so the stored home is the world position of the
  // parent's origin and not where the item was left.
  startPos = transform()->position();
  active = true;
  soundTakeItem = SoundDefine::sx_harvest;
}

void ThuHoachItem::OnGrab() {
  ItemMove::OnGrab();
  C_SaundMananger::f_SaundLevelClick(soundTakeItem, 1);
  PuffAt(dustPs.get(), transform()->position());
}

// The basket lists its spots only once it has slid in: a vegetable dropped on it before then
// has nowhere to land and goes back to the bed.
void ThuHoachItem::OnHit(const engine::RaycastHit& hit) {
  ThuHoachManager* m = ThuHoachManager::instance.get();
  if (!m || !m->HasPosItem()) {
    OnMiss();
    return;
  }
  RestoreHeldDepth();
  // As a child of the basket the vegetable rides along when the basket slides out. Taking a spot
  // also removes it from the free list, so the check above must come first.
  transform()->SetParent(hit.gameObject->transform());
  Used(m->GetPosItem());
}

void MamItem::OnCreated() {
  ItemMove::OnCreated();
  spriteRenderer = GetComponent<engine::SpriteRenderer>();
}

void MamItem::SetBox(vec3 size) {
  if (boxCollider) boxCollider->size = size;
}

// Undoes planting and sprouting: the seedling's own sprite shows again and the sprout is hidden.
// It runs at the level's start and again when the bag has slid in.
void MamItem::ActiveGame() {
  ItemMove::ActiveGame();
  planted = false;
  thuHoachTarget = nullptr;
  if (nayMamTf) nayMamTf->gameObject()->SetActive(false);
  if (spriteRenderer) spriteRenderer->enabled = true;
}

// The bag calls this after its slide, so startPos is the seedling's place in the arrived bag.
// Taken earlier, it would point to where the bag was waiting.
void MamItem::StartGame() {
  SetBox(startBoxSize);
  active = true;
  isDown = false;
  transform()->SetLocalRotation(engine::quat(1, 0, 0, 0));
  startPos = transform()->position();
}

// The box is larger while the seedling is held, by default 1.2 wide instead of 0.8, and shrinks
// again once it is back home.
void MamItem::OnGrab() {
  if (ThuHoachManager* m = ThuHoachManager::instance.get()) m->ShowArrow(true);
  ItemMove::OnGrab();
  SetBox(endBoxSize);
}

void MamItem::OnLetGo() {
  if (ThuHoachManager* m = ThuHoachManager::instance.get()) m->ShowArrow(false);
  ItemMove::OnLetGo();  // posts "MamItem", the scale back, the probe's depth
}

// Hits on anything but a free plot are filtered out, so OnHit can use the ThuHoachTarget it finds
// without a null check.
RayProbe MamItem::DropProbe() const {
  return DropProbeWhere([](const engine::RaycastHit& h) {
    ThuHoachManager* m = ThuHoachManager::instance.get();
    return m && m->HasMamTarget(h.gameObject->GetComponent<ThuHoachTarget>());
  });
}

void MamItem::OnHit(const engine::RaycastHit& hit) {
  RestoreHeldDepth();
  ThuHoachTarget* plot = hit.gameObject->GetComponent<ThuHoachTarget>();
  thuHoachTarget = plot;
  // The plot leaves the free list before the flight onto it begins, so another seedling dropped
  // meanwhile cannot take it.
  if (ThuHoachManager* m = ThuHoachManager::instance.get()) m->TrongMam(plot, this);
  transform()->SetParent(plot->transform());
  Used(plot->transform()->position());
}

void MamItem::OnCompleteReturn() {
  ItemMove::OnCompleteReturn();
  SetBox(startBoxSize);
}

void MamItem::OnCompleteUsed() {
  ItemMove::OnCompleteUsed();
  PuffAt(dustPs.get(), transform()->position());
  // The seedling's spray point moves to that of its plot after landing, when the seedling itself
  // no longer moves.
  if (waterPsPoint && thuHoachTarget && thuHoachTarget->waterPsPoint)
    waterPsPoint->SetPosition(thuHoachTarget->waterPsPoint->position());
}

void MamItem::NayMam() {
  if (nayMamTf) nayMamTf->gameObject()->SetActive(true);
  if (spriteRenderer) spriteRenderer->enabled = false;
}

// In place means x and y zero under the parent, with the depth kept. The position noted in Awake
// is the waiting place GoOut returns to.
void Ro::StartGame(std::function<void()> comp) {
  engine::DOLocalMove(transform(), vec3(0, 0, firstLocalPos.z), 0.5f).OnComplete([comp] {
    if (comp) comp();
  });
}

void Ro::GoOut(std::function<void()> comp) {
  engine::DOLocalMove(transform(), firstLocalPos, 0.5f).OnComplete([comp] {
    if (comp) comp();
  });
}

void TuiMam::ActiveGame() {
  // A slide left over from an earlier play would otherwise carry the bag away from the position
  // set next.
  engine::Tweens::Kill(transform());
  transform()->SetLocalPosition(startLocalPos);
  for (auto& s : mamItems)
    if (s) s->ActiveGame();
}

void TuiMam::StartGame() {
  listMam = mamItems;
  engine::Ref<TuiMam> self = this;
  engine::DOLocalMove(transform(), vec3(0), 0.5f).OnComplete([self] {
    if (!self) return;
    for (auto& s : self->mamItems) {
      if (!s) continue;
      s->ActiveGame();
      s->StartGame();
    }
  });
}

// The manager asks both bags about each planted seedling. The size comparison keeps a bag that did
// not hold it still: one already empty has 0 before and 0 after, and does not slide out a second
// time.
void TuiMam::RemoveMamItem(MamItem* item) {
  const size_t before = listMam.size();
  listMam.erase(std::remove_if(listMam.begin(), listMam.end(),
                               [&](const engine::Ref<MamItem>& s) { return s.get() == item; }),
                listMam.end());
  if (before != listMam.size() && listMam.empty()) GoOut();
}

void TuiMam::GoOut() { engine::DOLocalMove(transform(), startLocalPos, 0.5f); }

void ThuHoachManager::OnDestroy() {
  // Another manager may have taken the static since; it is cleared just when it still points here.
  if (instance.get() == this) instance = nullptr;
}

void ThuHoachManager::StartGame() {
  LevelsManagerBase::StartGame();
  instance = this;
  cuTgs.clear();
  itemCnt = static_cast<int>(items.size());
  if (mamTargetsTf) mamTargetsTf->gameObject()->SetActive(false);
  mamTargetList = mamTargets;
  mamItems.clear();
  // TrongMam switches these colliders off once planting is over, so a new start has to switch them
  // on again.
  for (auto& plot : mamTargets)
    if (auto* box = plot ? plot->GetComponent<engine::BoxCollider>() : nullptr) box->enabled = true;
  for (auto& v : items) {
    if (!v) continue;
    v->ActiveGame();
    v->StartGame(false, this, true);
    v->SetManager(this);
  }
  for (TuiMam* bag : {tuiMamCarot.get(), tuiMamCuCai.get()})
    if (bag) bag->ActiveGame();
  engine::Ref<ThuHoachManager> self = this;
  if (ro)
    ro->StartGame([self] {
      if (!self) return;
      for (auto& spot : self->cuTargetTgs)
        if (spot) self->cuTgs.push_back(spot->position());
    });
  if (binhNuoc) binhNuoc->ActiveGame(this);
}

void ThuHoachManager::ItemDoneMove() {
  // Tests the count before the decrement: with three vegetables the calls see 3, 2 and 1, and the
  // third goes on. Later calls see 0 or less and return.
  if (itemCnt-- != 1) return;
  engine::Ref<ThuHoachManager> self = this;
  auto plant = [self] {
    if (!self) return;
    if (self->mamTargetsTf) self->mamTargetsTf->gameObject()->SetActive(true);
    for (TuiMam* bag : {self->tuiMamCarot.get(), self->tuiMamCuCai.get()})
      if (bag) bag->StartGame();
  };
  // Planting waits for the basket to be out of the way; without a basket it starts at once.
  if (ro)
    ro->GoOut(plant);
  else
    plant();
}

// Needs a non-empty cuTgs, which callers check with HasPosItem. The spot drawn is erased, so two
// vegetables do not get the same one.
vec3 ThuHoachManager::GetPosItem() {
  const int i = engine::Random::Range(0, static_cast<int>(cuTgs.size()));
  const vec3 p = cuTgs[i];
  cuTgs.erase(cuTgs.begin() + i);
  return p;
}

void ThuHoachManager::ShowArrow(bool on) {
  C_Arrows* arrows = C_Arrows::mc_this.get();
  if (!arrows) return;
  if (!on) {
    arrows->f_DiectivArrow();
    return;
  }
  // Marks just the plots still free, as the list shrinks with each planting.
  for (auto& plot : mamTargetList)
    if (plot) arrows->ActiveArrowTh(plot->gameObject(), 1, 1.5f);
}

bool ThuHoachManager::HasMamTarget(const C_Target* mamTarget) const {
  return mamTarget &&
         std::any_of(mamTargetList.begin(), mamTargetList.end(),
                     [&](const engine::Ref<ThuHoachTarget>& p) { return p.get() == mamTarget; });
}

void ThuHoachManager::TrongMam(ThuHoachTarget* mamTarget, MamItem* mamItem) {
  mamTargetList.erase(
      std::remove_if(mamTargetList.begin(), mamTargetList.end(),
                     [&](const engine::Ref<ThuHoachTarget>& p) { return p.get() == mamTarget; }),
      mamTargetList.end());
  mamItem->planted = true;
  for (TuiMam* bag : {tuiMamCarot.get(), tuiMamCuCai.get()})
    if (bag) bag->RemoveMamItem(mamItem);
  if (!mamTargetList.empty()) return;
  // With the last plot taken, the plots' colliders go off before the can starts, leaving the
  // seedlings on them as what it meets.
  for (auto& plot : mamTargets)
    if (auto* box = plot ? plot->GetComponent<engine::BoxCollider>() : nullptr)
      box->enabled = false;
  if (binhNuoc) binhNuoc->StartGame();
}

void ThuHoachManager::DoneTuoiNuoc(BinhNuocTarget* binhNuocTarget) {
  C_SaundMananger::f_SaundLongDone();
  MamItem* s = binhNuocTarget ? binhNuocTarget->GetComponent<MamItem>() : nullptr;
  // Only a planted seedling counts, and only once.
  const bool counted = std::any_of(mamItems.begin(), mamItems.end(),
                                   [&](const engine::Ref<MamItem>& m) { return m.get() == s; });
  // Null when the watered object is no seedling. A seedling already in mamItems is dropped here
  // too, so watering it twice cannot bring the win early.
  if (!s || !s->planted || counted) return;
  mamItems.push_back(s);
  s->NayMam();
  if (starBustPs) {
    engine::Transform* t = starBustPs->transform();
    const vec3 p = s->transform()->position();
    t->SetPosition(vec3(p.x, p.y + 0.5f, t->position().z));
    starBustPs->Play();
  }
  C_SaundMananger::f_SaundLevelClick(SoundDefine::sx_grow, 1);
  // Measured against plots, not seedlings: with four plots and six seedlings, the fourth sprout
  // wins and the two left over do not matter.
  if (mamItems.size() == mamTargets.size()) DoneGame();
}

void ThuHoachManager::DoneGame() { WinLevel(nullptr); }

ENGINE_DERIVED_COMPONENT(ThuHoachTarget, C_Target, waterPsPoint);
ENGINE_DERIVED_COMPONENT(ThuHoachItem, ItemMove, dustPs);
ENGINE_DERIVED_COMPONENT(MamItem, ItemMove, startBoxSize, endBoxSize, nayMamTf, dustPs,
                         waterPsPoint);
ENGINE_COMPONENT(Ro);
ENGINE_COMPONENT(TuiMam, mamItems);
ENGINE_DERIVED_COMPONENT(ThuHoachManager, LevelsManagerBase, cuTargetTgs, items, ro, tuiMamCarot,
                         tuiMamCuCai, mamTargetsTf, mamTargets, binhNuoc, starBustPs);
