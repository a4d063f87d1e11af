/*
 * Runs the bird-cage chore as two named steps, each closed by a countdown that the pieces or the
 * spots drive. StartGame resets the brush and spots, deals the trash out to random start points
 * and starts "trash". The last AddCount leads to "scrub", which slides the trash scenery away and,
 * after a pause, arms the brush and the spots. The last AddMud ends the sequence, which hides the
 * brush and then declares the level won.
 */
#include "chores/bedroom_loft_rooftop/bird_cage_manager.h"

#include "chores/bedroom_loft_rooftop/tum_bird_cage_object_move.h"
#include "engine/core/time.h"
#include "engine/core/tween.h"
#include "engine/core/type_registry.h"
#include "house/toolkit/mud.h"

engine::Ref<C_Tum_BirdCageManager> C_Tum_BirdCageManager::instance;

// The steps are described once here; StartGame resets and restarts the same sequence for each
// round.
void C_Tum_BirdCageManager::Awake() {
  instance = this;
  steps_ = StepSequence()
               .Then("trash",
                     [this] {
                       numberQuest = 0;
                       ShowQuest();
                     })
               .Then("scrub",
                     [this] {
                       numberQuest = 1;
                       ShowQuest();
                       StartRoutine("IEQuest2", IEQuest2());
                     })
               .Finally([this] {
                 isDoneMud = true;
                 // Without a brush there is no Hide to call back, so the level is won at once.
                 if (!brush) {
                   OnDoneLevel();
                   DoneGame();
                   return;
                 }
                 // Hide calls back later, when the manager may be gone; the lambda holds a Ref it
                 // can test instead of a bare this.
                 engine::Ref<C_Tum_BirdCageManager> self = this;
                 brush->Hide([self] {
                   if (!self) return;
                   self->OnDoneLevel();
                   self->DoneGame();
                   if (self->brush) self->brush->gameObject()->SetActive(false);
                 });
               });
}

void C_Tum_BirdCageManager::OnDestroy() {
  // Cleared only when it still points here, since another manager's Awake may already have taken
  // it over.
  if (instance.get() == this) instance.Reset();
}

void C_Tum_BirdCageManager::StartGame() {
  // A scrub delay left from an earlier round would otherwise arm the brush during the new trash
  // step.
  StopRoutine("IEQuest2");
  if (brush) {
    brush->gameObject()->SetActive(true);
    brush->ActiveGame();
  }
  // A working copy: each point drawn is erased from it, so no two pieces get the same entry, and
  // the layout's own list stays whole for the next round.
  l_Tum_Trash_startPos.assign(c_Tum_Trash_startTransform.begin(), c_Tum_Trash_startTransform.end());
  _countTrash = static_cast<int>(c_Tum_BirdCage.size());
  for (auto& piece : c_Tum_BirdCage) {
    if (!piece || l_Tum_Trash_startPos.empty()) continue;  // the checker refuses such a layout
    const int k = engine::Random::Range(0, static_cast<int>(l_Tum_Trash_startPos.size()));
    piece->gameObject()->SetActive(true);
    piece->StartGame(l_Tum_Trash_startPos[k].get());
    l_Tum_Trash_startPos.erase(l_Tum_Trash_startPos.begin() + k);
  }
  if (mudsTf)
    for (int i = 0; i < mudsTf->childCount(); ++i)
      if (Mud* m = mudsTf->GetChild(i)->gameObject()->GetComponent<Mud>()) m->ActiveGame();
  steps_.Reset();
  steps_.Start();  // "trash": numberQuest 0, its scenery
}

void C_Tum_BirdCageManager::ShowQuest() {
  if (allQuestObj.size() < 2 || !allQuestObj[0] || !allQuestObj[1]) return;
  engine::Transform* trash = allQuestObj[0]->transform();
  engine::Tweens::Kill(trash);  // a slide of an earlier round must not switch it off later
  if (numberQuest == 0) {
    allQuestObj[1]->SetActive(false);
    allQuestObj[0]->SetActive(true);
    // The slide of an earlier round left it at kSlideX, so x and y go back to 0; its depth is
    // kept.
    trash->SetLocalPosition({0, 0, trash->localPosition().z});
  } else if (numberQuest == 1) {
    allQuestObj[1]->SetActive(true);
    engine::Ref<engine::GameObject> scenery = allQuestObj[0];
    engine::DOLocalMoveX(trash, kSlideX, kSlideTime).OnComplete([scenery] {
      if (scenery) scenery->SetActive(false);
    });
  }
}

void C_Tum_BirdCageManager::AddCount() {
  // The old value is tested: with three pieces the calls see 3, 2 and 1, and the third finishes
  // the step. A further call sees 0 and does nothing.
  if (_countTrash-- == 1) steps_.Finish("trash");
}

engine::Routine C_Tum_BirdCageManager::IEQuest2() {
  // The pause is as long as the slide, 1 second each, so the brush starts about when the trash
  // scenery is out of the way.
  co_await engine::Seconds{kScrubDelay};
  StartQuest2();
}

void C_Tum_BirdCageManager::StartQuest2() {
  if (!mudsTf) return;
  // The count takes every child, so it relies on each one carrying a Mud, which the layout rule
  // checks. It is set before any spot starts, as the spots report through AddMud.
  mudCnt = mudsTf->childCount();
  std::vector<Mud*> spots;
  for (int i = 0; i < mudsTf->childCount(); ++i)
    if (Mud* m = mudsTf->GetChild(i)->gameObject()->GetComponent<Mud>()) {
      m->ActiveGame();
      spots.push_back(m);
    }
  if (brush) brush->StartGame(this);
  for (Mud* m : spots) m->StartGame(this);
}

void C_Tum_BirdCageManager::AddMud() {
  if (mudCnt-- == 1) steps_.Finish("scrub");
}

void C_Tum_BirdCageManager::DoneGame() { ShowLevelDone(nullptr); }

ENGINE_DERIVED_COMPONENT(C_Tum_BirdCageManager, LevelsManagerBase, allQuestObj, c_Tum_BirdCage,
                         c_Tum_Trash_startTransform, mudsTf, brush);
