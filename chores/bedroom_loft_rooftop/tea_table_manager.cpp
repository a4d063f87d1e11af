/*
 * Runs the rooftop tea corner as a chain of five steps: chairs, vacuuming, the dirty cloth, the
 * clean cloth and the tea things. Awake builds the chain and StartGame resets the scene and starts
 * it. Each step's opening sets numberQuest from 0 to 4. Landed movers report through AddCount, and
 * Step reads numberQuest to decide what the landing counts for; cleaned spots report through
 * AddMud instead. Finishing a step by its name leads to the next one, and after the tea TableDone
 * slides the tray off and shows the win.
 */
#include "chores/bedroom_loft_rooftop/tea_table_manager.h"

#include "engine/core/time.h"
#include "engine/core/tween.h"
#include "engine/core/type_registry.h"
#include "engine/render/sprite_renderer.h"
#include "foundation/game_util.h"
#include "house/c_preloader.h"
#include "house/toolkit/c_particle.h"
#include "house/toolkit/mud.h"

using engine::vec3;

namespace {
// Hands a cloth its start point, then zeroes its local pose. The pose comes second so that it is
// measured from the parent the cloth has after StartGame.
void Put(C_Tum_TableTea_ObjectMove* m, engine::GameObject* at) {
  if (!m) return;
  m->StartGame(at);
  m->transform()->SetLocalPosition(vec3(0));
  m->transform()->SetLocalRotation(engine::quat(1, 0, 0, 0));
}
}  // namespace

engine::Ref<C_Tum_CleanTableTeaManager> C_Tum_CleanTableTeaManager::instance;

void C_Tum_CleanTableTeaManager::Awake() {
  instance = this;
  // The names are keys: Finish is called elsewhere with the same strings, so a name changed here
  // must change there too.
  steps_ = StepSequence()
               .Then("chairs", [this] { StartXepGhe(); })
               .Then("vacuum", [this] { StartQuest2(); })
               .Then("dirtyCloth",
                     [this] {
                       // Set at once, while the basket's entry waits for the delayed call. The Ref
                       // is tested when that call fires, in case the chore is gone by then.
                       numberQuest = 2;
                       engine::Ref<C_Tum_CleanTableTeaManager> self = this;
                       engine::DelayedCall(0, [self] {
                         if (self) self->StartXepKhan();
                       });
                     })
               .Then("cleanCloth", [this] { CleanClothComes(); })
               .Then("tea", [this] { TeaComes(); })
               .Finally([this] { TableDone(); });
}

void C_Tum_CleanTableTeaManager::OnDestroy() {
  // A newer manager may already have taken the slot, and it must not be cleared for it.
  if (instance.get() == this) instance = nullptr;
}

void C_Tum_CleanTableTeaManager::StartGame() {
  StopAllRoutines();
  if (mh_arm && handSprites)
    if (engine::SpriteRef sp = handSprites->PickedHand())
      if (auto* r = mh_arm->GetComponent<engine::SpriteRenderer>()) r->sprite = sp;
  if (mh_arm) {
    vec3 l = mh_arm->transform()->localPosition();
    mh_arm->transform()->SetLocalPosition({l.x, kArmDown, l.z});
  }
  if (vacuum) vacuum->gameObject()->SetActive(false);
  if (tagetKhanSach) tagetKhanSach->SetActive(false);
  if (mudsTf)
    for (engine::Transform* c : mudsTf->children())
      if (Mud* s = c->GetComponent<Mud>()) s->ActiveGame();
  for (size_t i = 0; i < c_Tum_khantraiban.size() && i < c_Tum_Khan_startTransform.size(); ++i)
    if (c_Tum_khantraiban[i])
      c_Tum_khantraiban[i]->ShowFirstObjectMove(c_Tum_Khan_startTransform[i].get());
  StartObjectQuest(0);
  numberQuest = 0;
  // The chairs on random points, each on its own.
  l_Tum_ghe_startPos = c_Tum_ghe_startTransform;
  _countGhe = static_cast<int>(c_Tum_ghe.size());
  for (auto& chair : c_Tum_ghe) {
    if (!chair || l_Tum_ghe_startPos.empty()) continue;
    // Drawn from a working copy that loses each point used, so two chairs cannot share one. The
    // index relies on Range leaving out its upper bound: with 4 points it must give 0 to 3.
    const int i = engine::Random::Range(0, static_cast<int>(l_Tum_ghe_startPos.size()));
    engine::GameObject* point = l_Tum_ghe_startPos[size_t(i)].get();
    chair->transform()->SetParent(point ? point->transform() : nullptr);
    chair->transform()->SetLocalPosition(vec3(0));
    chair->transform()->SetLocalRotation(engine::quat(1, 0, 0, 0));
    l_Tum_ghe_startPos.erase(l_Tum_ghe_startPos.begin() + i);
  }
  // Started last because StartXepGhe takes each chair's current parent as its start point, and the
  // loop above has just set those.
  steps_.Reset();
  steps_.Start();  // "chairs"
}

// Switches the sceneries off before turning one on, so two are not shown together. An index
// outside the list leaves them all off.
void C_Tum_CleanTableTeaManager::StartObjectQuest(int _quest) {
  for (auto& q : allQuest)
    if (q) q->SetActive(false);
  if (_quest >= 0 && size_t(_quest) < allQuest.size() && allQuest[size_t(_quest)])
    allQuest[size_t(_quest)]->SetActive(true);
}

void C_Tum_CleanTableTeaManager::StartXepGhe() {
  numberQuest = 0;
  _countGhe = static_cast<int>(c_Tum_ghe.size());
  // Moving the first point's parent moves the whole set, as the layout rule demands that the chair
  // points share one parent.
  if (!c_Tum_ghe_startTransform.empty() && c_Tum_ghe_startTransform[0])
    if (engine::Transform* p = c_Tum_ghe_startTransform[0]->transform()->parent())
      p->SetLocalPosition({0, 0, kChairsZ});
  for (auto& chair : c_Tum_ghe)
    if (chair && chair->transform()->parent())
      chair->StartGame(chair->transform()->parent()->gameObject());
}

// Step is put off to a delayed call, so numberQuest is read when that call fires and not at the
// moment of the landing.
void C_Tum_CleanTableTeaManager::AddCount() {
  engine::Ref<C_Tum_CleanTableTeaManager> self = this;
  engine::DelayedCall(0, [self] {
    if (self) self->Step();
  });
}

void C_Tum_CleanTableTeaManager::Step() {
  switch (numberQuest) {
    case 0:
      // Compares the value before the decrement: with 3 chairs the reports see 3, 2 and 1, and the
      // third finishes the step. A further report sees 0 or less, so it cannot finish twice.
      if (_countGhe-- == 1) steps_.Finish("chairs");
      break;
    case 2:
      steps_.Finish("dirtyCloth");
      break;
    case 3: {
      C_Tum_TableTea_ObjectMove* clean =
          c_Tum_khantraiban.size() > 1 ? c_Tum_khantraiban[1].get() : nullptr;
      // Moved under its place before the arm goes down, so the arm does not take the cloth along.
      // The step ends when the arm has arrived.
      if (clean && tagetKhanSach) clean->transform()->SetParent(tagetKhanSach->transform());
      engine::Ref<C_Tum_CleanTableTeaManager> self = this;
      ArmTo(kArmDown, kArmTime, [self] {
        if (self) self->steps_.Finish("cleanCloth");
      });
      break;
    }
    case 4:
      if (_countTea-- == 1) steps_.Finish("tea");
      break;
    default:  // a landing while vacuuming: not this step's
      break;
  }
}

void C_Tum_CleanTableTeaManager::StartQuest2() {
  numberQuest = 1;
  if (vacuum) vacuum->gameObject()->SetActive(true);
  // Counted before the spots start, so that no report comes ahead of the count. It takes in every
  // child of mudsTf, so each must be a Mud that will report.
  mudCnt = mudsTf ? static_cast<int>(mudsTf->children().size()) : 0;
  if (vacuum) vacuum->StartGame();
  if (mudsTf)
    for (engine::Transform* c : mudsTf->children())
      if (Mud* s = c->GetComponent<Mud>()) s->StartGame(this);
}

// Counts down as Step does: the spot that finds 1 left ends the vacuuming, and earlier or later
// reports return at once.
void C_Tum_CleanTableTeaManager::AddMud() {
  if (mudCnt-- != 1) return;
  isDoneMud = true;
  if (vacuum) vacuum->WaiteVacuum();
  steps_.Finish("vacuum");
}

void C_Tum_CleanTableTeaManager::StartXepKhan() {
  if (!gioban) return;
  engine::Transform* basket = gioban->transform();
  vec3 l = basket->localPosition();
  // Put outside first so that the slide has its full length. The cloth is started when the basket
  // has arrived, since its goal is in place just then.
  basket->SetLocalPosition({kBasketOut, l.y, l.z});
  engine::Ref<C_Tum_CleanTableTeaManager> self = this;
  engine::DOLocalMoveX(basket, kBasketIn, 0.7f).SetEase(engine::Ease::Linear).OnComplete([self] {
    if (self && !self->c_Tum_khantraiban.empty() && !self->c_Tum_Khan_startTransform.empty())
      Put(self->c_Tum_khantraiban[0].get(), self->c_Tum_Khan_startTransform[0].get());
  });
}

// The dirty cloth is in the basket: the basket squashes and leaves, then the arm comes up
// with the clean cloth.
void C_Tum_CleanTableTeaManager::CleanClothComes() {
  numberQuest = 3;
  if (!gioban) return;
  engine::Transform* basket = gioban->transform();
  // Rides out with the basket as its child.
  if (!c_Tum_khantraiban.empty() && c_Tum_khantraiban[0])
    c_Tum_khantraiban[0]->transform()->SetParent(basket);
  GameUtil::DoScale(basket, 1, 0.9f, 0.2f, 2);
  engine::Ref<C_Tum_CleanTableTeaManager> self = this;
  engine::DelayedCall(0.6f, [self] {
    if (!self || !self->gioban) return;
    engine::DOLocalMoveX(self->gioban->transform(), kBasketOut, 1).OnComplete([self] {
      if (!self) return;
      // The clean cloth's place stays hidden until the basket has gone, and is on before the cloth
      // can be dragged to it.
      if (self->tagetKhanSach) self->tagetKhanSach->SetActive(true);
      // A time of 0 sets the arm down at once, so the rise starts from the bottom wherever the arm
      // was.
      self->ArmTo(kArmDown, 0, nullptr);
      self->ArmTo(kArmUp, kArmTime, [self] {
        if (self && self->c_Tum_khantraiban.size() > 1 &&
            self->c_Tum_Khan_startTransform.size() > 1)
          Put(self->c_Tum_khantraiban[1].get(), self->c_Tum_Khan_startTransform[1].get());
      });
    });
  });
}

// Needs mh_arm: without it the call returns and then is not run. With a time of 0 or less, then
// runs before ArmTo returns; otherwise it runs at the tween's end.
void C_Tum_CleanTableTeaManager::ArmTo(float y, float time, std::function<void()> then) {
  if (!mh_arm) return;
  engine::Transform* arm = mh_arm->transform();
  if (time <= 0) {
    vec3 l = arm->localPosition();
    arm->SetLocalPosition({l.x, y, l.z});
    if (then) then();
    return;
  }
  engine::DOLocalMoveY(arm, y, time).SetEase(engine::Ease::Linear).OnComplete(std::move(then));
}

void C_Tum_CleanTableTeaManager::TeaComes() {
  numberQuest = 4;
  engine::Ref<C_Tum_CleanTableTeaManager> self = this;
  engine::DelayedCall(0, [self] {
    if (self) self->StartRoutine("LoadNextQuest", self->LoadNextQuest());
  });
}

// The sceneries are swapped between the two preloader waits. The tea group slides in after the
// second, from x 14 to 6 in one second.
engine::Routine C_Tum_CleanTableTeaManager::LoadNextQuest() {
  if (C_Particle* fx = C_Particle::mc_thic.get()) co_await fx->IENextLevel();
  co_await C_Preloader::IEActivPreloader(false);
  StartQuest3();
  co_await C_Preloader::IEDiactivPreloader();
  if (moveTea) {
    vec3 l = moveTea->localPosition();
    moveTea->SetLocalPosition({14, l.y, l.z});
    engine::DOLocalMoveX(moveTea.get(), 6, 1);
  }
}

void C_Tum_CleanTableTeaManager::StartQuest3() {
  if (vacuum) vacuum->gameObject()->SetActive(false);
  // The close-up scenery is off in the layout, so it is switched on before its tea things are
  // started.
  StartObjectQuest(1);
  l_Tum_Tea_startPos = c_Tum_Tea_startTransform;
  _countTea = static_cast<int>(c_Tum_Tea.size());
  for (auto& tea : c_Tum_Tea) {
    if (!tea || l_Tum_Tea_startPos.empty()) continue;
    // Points go out in list order, not at random; a null tea entry uses none up. The copy leaves
    // the original list whole for another game.
    tea->StartGame(l_Tum_Tea_startPos.front().get());
    l_Tum_Tea_startPos.erase(l_Tum_Tea_startPos.begin());
  }
}

// The last tea thing is on the table: sparkles, the tray slides away, the win.
void C_Tum_CleanTableTeaManager::TableDone() {
  if (parkPs) {
    parkPs->gameObject()->SetActive(true);
    parkPs->Play();
  }
  engine::Ref<C_Tum_CleanTableTeaManager> self = this;
  if (!khaydung) {
    OnDoneLevel();
    DoneGame();
    return;
  }
  // The win waits for the slide to end. Tea things must hang from a parent off the tray by now, or
  // they would slide away with it.
  engine::DOLocalMoveX(khaydung.get(), 10, 1).OnComplete([self] {
    if (!self) return;
    self->OnDoneLevel();
    self->DoneGame();
  });
}

void C_Tum_CleanTableTeaManager::DoneGame() { ShowLevelDone(nullptr); }

ENGINE_DERIVED_COMPONENT(C_Tum_CleanTableTeaManager, LevelsManagerBase, allQuest, gioban,
                         c_Tum_khantraiban, handSprites, mh_arm, tagetKhanSach,
                         c_Tum_Khan_startTransform, c_Tum_ghe, c_Tum_ghe_startTransform, mudsTf,
                         vacuum, c_Tum_Tea, c_Tum_Tea_startTransform, moveTea, khaydung, parkPs);
