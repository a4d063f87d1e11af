// Game state manager, singleton bases and object pools.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/testing/world.h"
#include "foundation/game_state_manager.h"
#include "foundation/object_pool.h"
#include "foundation/singleton.h"

using engine::GameObject;

// One manager instance serves static calls such as Play and Main. The test records the current
// state, the last state and the data of each event as one string, so a single vector shows both
// the order of transitions and what each carried.
TEST(GameState, TransitionsEventsAndListeners) {
  engine::testing::World w;
  // No manager component exists yet, so there is no instance to act on and the static call throws
  // instead of doing nothing.
  EXPECT_THROW(GameStateManager::Play({}), std::runtime_error);
  GameObject::Create("gsm")->AddComponent<GameStateManager>();
  std::vector<std::string> seen;
  GameStateManager::OnGameStateChanged.Add([&](GameState c, GameState l, const std::any& d) {
    // The data may be empty, and any_cast on an empty std::any throws, so has_value is asked
    // first.
    seen.push_back(ToString(c) + "<" + ToString(l) +
                   (d.has_value() ? ":" + std::any_cast<std::string>(d) : ""));
  });
  GameStateManager::Play(std::string("x"));
  GameStateManager::Play(std::string("y"));  // same state: only the data changes
  EXPECT_EQ(std::any_cast<std::string>(GameStateManager::instance->data), "y");
  // With true the manager passes through None on its way to Main. The None event still carries the
  // earlier data "y"; "m" arrives with the Main event.
  GameStateManager::Main(true, std::string("m"));
  EXPECT_EQ(seen, (std::vector<std::string>{"Play<None:x", "None<Play:y", "Main<None:m"}));
  GameStateManager::instance->SetRevice(true);
  EXPECT_EQ(GameStateManager::CurrentState(), GameState::ReviceCheckPoint);

  auto* g = GameObject::Create("listener");
  auto* quiet = g->AddComponent<GameStateListener>();
  quiet->state = GameState::GameOver;
  quiet->listeningOnDisable = false;
  auto* loud = g->AddComponent<GameStateListener>();
  loud->state = GameState::GameOver;
  int calls = 0;
  // The two weights tell the listeners apart in one sum: 10 means loud alone ran, 1 quiet alone,
  // 11 both.
  quiet->onStateChanged.AddListener([&] { calls += 1; });
  loud->onStateChanged.AddListener([&] { calls += 10; });
  quiet->SetEnabled(false);
  loud->SetEnabled(false);
  GameStateManager::GameOver({});
  EXPECT_EQ(calls, 10) << "a disabled listener runs only when listening on disable";
}

namespace {
class LazyThing : public LazySingleton<LazyThing> {};
class PersistentThing : public PersistentLazySingleton<PersistentThing> {};
class SimpleThing : public SimpleSingleton<SimpleThing> {};
}  // namespace

TEST(Singletons, LazyPersistentAndSimple) {
  engine::testing::World w;
  LazyThing* a = LazyThing::Instance();
  EXPECT_EQ(LazyThing::Instance(), a);
  // Instance() made this object itself and named it after the type, with the namespace included.
  EXPECT_EQ(a->gameObject()->name, "(anonymous namespace)::LazyThing");
  // A Ref turns empty when its object is destroyed, which a raw pointer could not show.
  engine::Ref<GameObject> extra = GameObject::Create("extra");
  extra->AddComponent<LazyThing>();
  auto* p = PersistentThing::Instance();
  extra->AddComponent<PersistentThing>();
  w.Frames(1);
  EXPECT_FALSE(extra) << "a second lazy instance takes its object with it";

  // The object extra went because of its LazyThing, so it proves nothing about the persistent
  // kind. This host carries a PersistentThing alone.
  GameObject* host = GameObject::Create("host");
  host->AddComponent<PersistentThing>();
  w.Frames(1);
  EXPECT_EQ(host->GetComponent<PersistentThing>(), nullptr) << "only the component goes";
  EXPECT_EQ(PersistentThing::Instance(), p);

  // Once its object is gone the lazy singleton is not made again: both calls below return null and
  // log one warning each. The count covers the whole test, so the duplicates above must have
  // logged none.
  engine::Destroy(a->gameObject());
  w.Frames(1);
  EXPECT_EQ(LazyThing::Instance(), nullptr);
  EXPECT_EQ(LazyThing::Instance(), nullptr);
  EXPECT_EQ(engine::Log::Count(engine::LogLevel::Warning), 2);

  SimpleThing* s1 = SimpleThing::Instance();
  // The simple kind settles duplicates the other way round: the newest component becomes the
  // instance.
  auto* s2 = GameObject::Create("newer")->AddComponent<SimpleThing>();
  EXPECT_NE(s1, s2);
  EXPECT_EQ(SimpleThing::Instance(), s2);
}

TEST(Pools, GamePoolHandsOutInCreationOrder) {
  engine::testing::World w;
  GameObject* tmpl = GameObject::Create("puff");
  tmpl->SetActive(false);
  auto* poolObj = GameObject::Create("pool");
  // The pool is switched off before the component is added, so Awake waits until prefAmounts is
  // filled in. Awake on an active object would run inside AddComponent, with an empty list.
  poolObj->SetActive(false);
  auto* pool = poolObj->AddComponent<ObjectPool>();
  pool->prefAmounts = {{tmpl, 3}};
  poolObj->SetActive(true);  // Awake makes the copies
  ASSERT_EQ(pool->CountOf(tmpl), 3u);
  std::vector<GameObject*> got;
  for (int i = 0; i < 3; ++i)
    got.push_back(pool->GetGameObject(tmpl, {i, 0, 0}, engine::quat(1, 0, 0, 0)));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(got[i], poolObj->transform()->GetChild(i)->gameObject());
  // All three copies are out, so the pool makes a fourth. It comes back active although the
  // template is switched off.
  GameObject* fourth = pool->GetGameObject(tmpl, {}, engine::quat(1, 0, 0, 0));
  EXPECT_EQ(pool->CountOf(tmpl), 4u);
  EXPECT_TRUE(fourth->activeSelf());
  // A dead copy in front of a free one is dropped, and the free one is handed out.
  pool->ReleaseObject(got[1]);
  // Four entries stand in the pool: got[0] dead, got[1] free, two in use. The search drops the
  // first and returns the second, which leaves 3.
  engine::DestroyImmediate(got[0]);
  EXPECT_EQ(pool->GetGameObject(tmpl, {}, engine::quat(1, 0, 0, 0)), got[1]);
  EXPECT_EQ(pool->CountOf(tmpl), 3u);
  pool->ReleaseAll();
  for (auto* t : poolObj->transform()->children()) EXPECT_FALSE(t->gameObject()->activeSelf());
}

TEST(Pools, BasePoolTracksSpawnedCopies) {
  engine::testing::World w;
  GameObject* tmpl = GameObject::Create("item");
  Base::ObjectPool::CreatePool(tmpl, 2);
  EXPECT_TRUE(tmpl->activeSelf()) << "the template's flag is restored";
  EXPECT_EQ(Base::ObjectPool::CountPooled(tmpl), 2);
  // Spawn takes a waiting copy. Had it made a new one, the pooled count after the recycle below
  // would be 3, not 2.
  GameObject* a = Base::ObjectPool::Spawn(tmpl, nullptr, {1, 2, 0});
  EXPECT_TRUE(Base::ObjectPool::IsSpawned(a));
  EXPECT_EQ(Base::ObjectPool::CountSpawned(tmpl), 1);
  Base::Recycle(a);
  EXPECT_EQ(Base::ObjectPool::CountPooled(tmpl), 2);
  EXPECT_FALSE(a->activeSelf());
  engine::Ref<GameObject> stranger = GameObject::Create("stranger");
  Base::ObjectPool::Recycle(stranger.get());
  w.Frames(1);
  EXPECT_FALSE(stranger) << "an object the pool did not spawn is destroyed";
}
