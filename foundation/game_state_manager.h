// GameStateManager: the game's coarse state with one static change event; GameStateListener
// runs scene-wired actions when its state is entered.
#pragma once
#include <any>
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/scene_manager.h"

enum class GameState : int {
  None = 0,
  Main = 1,
  Load = 2,
  Init = 3,
  Ready = 4,
  Play = 5,
  Pause = 6,
  ReviceContinue = 7,
  ReviceCheckPoint = 8,
  WaitGameOver = 9,
  GameOver = 10,
  WaitComplete = 11,
  Complete = 12,
  Restart = 13,
  Next = 14,
  Shop = 15,
  // None of the named transitions below enters this state; SetCurrentState can.
  Tutorial = 16,
  Other = 999,
};
std::string ToString(GameState s);

// The static functions act on the one live instance, so callers need no reference to it. The state
// itself lives in the instance's fields and goes with it.
class GameStateManager : public engine::Behaviour {
 public:
  static engine::Ref<GameStateManager> instance;
  // (current, last, data); Add gives the token Remove takes.
  static engine::SceneEvent<GameState, GameState, const std::any&> OnGameStateChanged;

  GameState last = GameState::None;
  // Change it through SetCurrentState: a direct write would skip last, the log line and the event.
  GameState current = GameState::None;
  // Payload of the latest transition that supplied one; it stays until another replaces it.
  std::any data;

  static GameState CurrentState();
  static void SetCurrentState(GameState s);
  static GameState Last();

  static void Main(bool force, std::any data);
  static void Load(std::any data);
  static void Init(std::any data);
  static void Ready(std::any data);
  static void Play(std::any data);
  static void Pause();
  // Chooses between two states: true enters ReviceCheckPoint, false ReviceContinue.
  static void Revice(bool isCheckpoint, std::any data);
  static void WaitGameOver(std::any data);
  static void GameOver(std::any data);
  static void WaitComplete(std::any data);
  static void Complete(std::any data);
  static void Restart(std::any data);
  static void Next(std::any data);
  static void Shop(std::any data);
  static void Other(std::any data);

  // Scene-bindable wrappers (event lists call these).
  void SetMain(bool force) { Main(force, {}); }
  // The empty braces make an any without a value, which also clears the payload of an earlier
  // transition.
  void SetLoad() { Load({}); }
  void SetInit() { Init({}); }
  // The payload is a std::string, so a subscriber must cast to exactly that type.
  void SetReady(std::string d) { Ready(d); }
  void SetPlay() { Play({}); }
  void SetRevice(bool isCheckpoint) { Revice(isCheckpoint, {}); }
  void SetGameOver() { GameOver({}); }
  void SetComplete() { Complete({}); }
  void SetRestart() { Restart({}); }

  void Awake() override;
  void OnDestroy() override;
};

// Reacts to entering its state, not to being in it: a listener created while the state already
// holds waits for the next entry.
class GameStateListener : public engine::Behaviour {
 public:
  GameState state = GameState::None;
  engine::EventList onStateChanged;
  bool listeningOnDisable = true;
  // Follows OnEnable and OnDisable; it matters only when listeningOnDisable is false.
  bool isActive = false;

  void Awake() override;
  void OnEnable() override { isActive = true; }
  void OnDisable() override { isActive = false; }
  void OnDestroy() override;

 private:
  // Identifies the subscription made in Awake, so that OnDestroy removes that one.
  int token_ = 0;
};
