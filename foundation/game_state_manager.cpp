/*
 * Holds the current game state and tells subscribers when it changes. The named transitions mostly
 * go through Enter, which stores the data and then calls SetCurrentState; that records the
 * previous state, logs the change and raises OnGameStateChanged. Listeners subscribe in Awake,
 * filter for their own state and run their scene-wired actions. The static calls work on the one
 * manager that Awake has published, and they differ in what happens without it: some throw, others
 * do nothing.
 */
#include "foundation/game_state_manager.h"

#include <map>
#include <stdexcept>

#include "engine/core/engine.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"

engine::Ref<GameStateManager> GameStateManager::instance;

namespace {
const char* kMissing =
    "GameStateManager could not find the GameStateManager object. Please ensure you have added "
    "the Base/GameStateManager Prefab to your scene.";

// Turns a missing manager into an exception with a setup hint, where a plain dereference would
// have no object to work on.
GameStateManager& Require() {
  if (!GameStateManager::instance) throw std::runtime_error(kMissing);
  return *GameStateManager::instance;
}
void Enter(GameState s, std::any data) {
  // Stored before the change because the event hands this data to its subscribers. If the state is
  // already s, the data is still replaced but no event follows.
  Require().data = std::move(data);
  GameStateManager::SetCurrentState(s);
}
}  // namespace

ENGINE_STATIC_RESET(GameStateManager, {
  GameStateManager::instance.Reset();
  GameStateManager::OnGameStateChanged.Clear();
});

std::string ToString(GameState s) {
  switch (s) {
    case GameState::None:
      return "None";
    case GameState::Main:
      return "Main";
    case GameState::Load:
      return "Load";
    case GameState::Init:
      return "Init";
    case GameState::Ready:
      return "Ready";
    case GameState::Play:
      return "Play";
    case GameState::Pause:
      return "Pause";
    case GameState::ReviceContinue:
      return "ReviceContinue";
    case GameState::ReviceCheckPoint:
      return "ReviceCheckPoint";
    case GameState::WaitGameOver:
      return "WaitGameOver";
    case GameState::GameOver:
      return "GameOver";
    case GameState::WaitComplete:
      return "WaitComplete";
    case GameState::Complete:
      return "Complete";
    case GameState::Restart:
      return "Restart";
    case GameState::Next:
      return "Next";
    case GameState::Shop:
      return "Shop";
    case GameState::Tutorial:
      return "Tutorial";
    case GameState::Other:
      return "Other";
  }
  // Reached for a number without an enumerator: 42 gives "42".
  return std::to_string(static_cast<int>(s));
}

engine::SceneEvent<GameState, GameState, const std::any&> GameStateManager::OnGameStateChanged;

GameState GameStateManager::CurrentState() {
  // Without a manager this answers None, whereas Last throws.
  return instance ? instance->current : GameState::None;
}
GameState GameStateManager::Last() { return Require().last; }

void GameStateManager::SetCurrentState(GameState s) {
  GameStateManager* m = instance.get();
  // Setting the present state again changes nothing, so last keeps the state before it and
  // subscribers aren't called twice.
  if (!m || m->current == s) return;
  m->last = m->current;
  m->current = s;
  engine::Log::Info("StateChanged: " + ToString(m->last) + " --> " + ToString(m->current));
  // Raised after both fields are updated, so a subscriber that asks CurrentState or Last sees the
  // new pair.
  OnGameStateChanged.Raise(m->current, m->last, m->data);
}

void GameStateManager::Main(bool force, std::any d) {
  Require();
  // Going through None makes entering Main from Main count as a change. Subscribers then get two
  // events, Main to None with the old data and None to Main with the new, and last ends as None.
  if (force) SetCurrentState(GameState::None);
  Enter(GameState::Main, std::move(d));
}
void GameStateManager::Load(std::any d) { Enter(GameState::Load, std::move(d)); }
void GameStateManager::Init(std::any d) { Enter(GameState::Init, std::move(d)); }
void GameStateManager::Ready(std::any d) {
  if (!instance) return;  // no instance check: without a manager nothing happens
  // As in Enter, the data must be in place before the event is raised.
  instance->data = std::move(d);
  SetCurrentState(GameState::Ready);
}
void GameStateManager::Play(std::any d) { Enter(GameState::Play, std::move(d)); }
// Leaves data untouched, so subscribers get what the previous transition stored. Without a manager
// it does nothing.
void GameStateManager::Pause() { SetCurrentState(GameState::Pause); }
void GameStateManager::Revice(bool cp, std::any d) {
  Enter(cp ? GameState::ReviceCheckPoint : GameState::ReviceContinue, std::move(d));
}
void GameStateManager::WaitGameOver(std::any d) { Enter(GameState::WaitGameOver, std::move(d)); }
void GameStateManager::GameOver(std::any d) { Enter(GameState::GameOver, std::move(d)); }
void GameStateManager::WaitComplete(std::any d) { Enter(GameState::WaitComplete, std::move(d)); }
void GameStateManager::Complete(std::any d) { Enter(GameState::Complete, std::move(d)); }
void GameStateManager::Restart(std::any d) { Enter(GameState::Restart, std::move(d)); }
void GameStateManager::Next(std::any d) { Enter(GameState::Next, std::move(d)); }
void GameStateManager::Shop(std::any d) { Enter(GameState::Shop, std::move(d)); }
void GameStateManager::Other(std::any d) { Enter(GameState::Other, std::move(d)); }

void GameStateManager::Awake() {
  if (instance && instance.get() != this) {
    // A second manager removes its whole game object and never becomes the instance, so the state
    // carries over from the first.
    engine::Destroy(gameObject());
    return;
  }
  instance = this;
  engine::DontDestroyOnLoad(gameObject());
}

void GameStateManager::OnDestroy() {
  // The test keeps a discarded duplicate from clearing the live manager.
  if (instance.get() == this) instance.Reset();
}

void GameStateListener::Awake() {
  // The callback holds a Ref instead of a bare this, so it can tell that the listener is gone and
  // return.
  engine::Ref<GameStateListener> self = this;
  token_ = GameStateManager::OnGameStateChanged.Add(
      [self](GameState current, GameState, const std::any&) {
        GameStateListener* l = self.get();
        if (!l || current != l->state) return;
        // A disabled listener still acts if listeningOnDisable is set. This works because the
        // subscription lasts from Awake to OnDestroy, not just while enabled.
        if (l->isActive || l->listeningOnDisable) l->onStateChanged.Invoke();
      });
}

void GameStateListener::OnDestroy() { GameStateManager::OnGameStateChanged.Remove(token_); }

ENGINE_COMPONENT(GameStateManager, last, current);
ENGINE_METHODS(GameStateManager, SetMain, SetLoad, SetInit, SetReady, SetPlay, SetRevice,
               SetGameOver, SetComplete, SetRestart);
ENGINE_COMPONENT(GameStateListener, state, onStateChanged, listeningOnDisable);
