// ChorePlay: a child's hand for the end-to-end tests of any chore. It opens the chore the way
// the level controller does and plays it through the world's pointer driver, in world
// coordinates, in simulated time.
//
//   World w;
//   ChorePlay play(w);
//   auto* m = play.Open<C_ShoesMananger>("shoes");
//   play.WaitFor([&] { return shoe->_activ; }, 3);
//   play.Drag(shoe->transform()->position(), slot);         // press, carry, let go
//   play.Scrub({a, b, c, a});                               // a brush along a path
//   play.Hold(can->transform()->position(), flower, 2.5f);  // carried there, held 2.5 s
//   play.Tap(button);
//   play.Shot("tv_end.png");                                // kept with TIDY_SCREENSHOT_DIR
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/raster/image.h"
#include "engine/testing/world.h"
#include "foundation/level_ids.h"
#include "house/house_links.h"
#include "house/levels_manager_base.h"

// The end-of-level screen as a chore sees it: the room and level it was run with, and when.
class RecordingScreen : public engine::Behaviour, public ILevelDoneScreen {
 public:
  int room = -1, level = -1;
  float startedAt = -1;  // Time::time when the chore ran it
  engine::Routine IEActivAnimation(int rId, C_Level*, int lId) override {
    room = rId;
    level = lId;
    startedAt = engine::Time::time;
    co_return;
  }
  bool started() const { return startedAt >= 0; }
};

class ChorePlay {
 public:
  explicit ChorePlay(engine::testing::World& w) : w_(w) {}

  // The game scene, then the chore by its level name, switched on and begun; null (the test
  // should fail) when it does not open or its manager is of another type.
  LevelsManagerBase* Open(const std::string& level);
  template <class M>
  M* Open(const std::string& level) {
    return dynamic_cast<M*>(Open(level));
  }

  // The finger: down at a point, carried to another over some frames, lifted.
  void Press(engine::vec3 at) { w_.Press(at); }
  void Carry(engine::vec3 to, int frames = 8) { w_.MoveTo(to, frames); }
  void Release() { w_.Release(); }
  // Press at from, carry to to, let go.
  void Drag(engine::vec3 from, engine::vec3 to, int frames = 8);
  // A thing pressed where it lies, carried to `to`, let go.
  void Drag(const engine::Component* thing, engine::vec3 to, int frames = 8) {
    Drag(thing->transform()->position(), to, frames);
  }
  // Press at the first point, carry through every later one (frames per leg), let go.
  void Scrub(const std::vector<engine::vec3>& path, int framesPerLeg = 4);
  // Press at from, carry to at, keep the finger there for the time, let go.
  void Hold(engine::vec3 from, engine::vec3 at, float seconds, int frames = 8);
  // Taps at a point, with a frame between taps.
  void Tap(engine::vec3 at, int times = 1);

  // Frames until the condition holds, at most timeout seconds; whether it held.
  bool WaitFor(const std::function<bool()>& condition, float timeout) {
    return w_.WaitUntil(condition, timeout);
  }
  void Wait(float seconds) { w_.Advance(seconds); }

  // The things of a manager's list, as plain pointers.
  template <class T>
  static std::vector<T*> Items(const std::vector<engine::Ref<T>>& list) {
    std::vector<T*> out;
    for (auto& r : list) out.push_back(r.get());
    return out;
  }
  // Every thing takes the finger: the toolkit's items by `active`, the chores' movers by
  // `_activ`; a missing one does not.
  template <class List>
  static bool AllActive(const List& things) {
    return std::all_of(things.begin(), things.end(), [](const auto& t) {
      if constexpr (requires { t->active; })
        return t && t->active;
      else
        return t && t->_activ;
    });
  }
  // Frames until every thing takes the finger, at most timeout seconds.
  template <class List>
  bool WaitAllActive(const List& things, float timeout = 3) {
    return WaitFor([&] { return AllActive(things); }, timeout);
  }
  // A mover let go of for good: it hangs under its holder and takes the finger no more.
  template <class T>
  static bool PlacedUnder(const T* mover, const engine::Transform* holder) {
    return mover->transform()->parent() == holder && !mover->_activ;
  }

  // The house booted with the room shown and every dressing item owned (so no gift dialog comes
  // between chores), the returning end-of-level screen in place, then the chore opened from its
  // spot: its manager, or null. For the chores' from-the-house cases.
  static LevelsManagerBase* OpenFromTheHouse(engine::testing::World& w, RoomId room, E_Level level);
  template <class M>
  static M* OpenFromTheHouse(engine::testing::World& w, RoomId room, E_Level level) {
    return dynamic_cast<M*>(OpenFromTheHouse(w, room, level));
  }
  // The return button tapped once it is in place; true once the house takes taps again.
  static bool LeaveThroughTheReturnButton(engine::testing::World& w);
  // The end-of-level screen replaced by a recording one (after Open).
  static RecordingScreen* RecordEndScreen() {
    auto* s = engine::GameObject::Create("EndScreen")->AddComponent<RecordingScreen>();
    HouseLinks::SetLevelDoneScreen(s);
    return s;
  }
  // After a chore was left half done: its spot still dirty, nothing stored, its layout gone and
  // nothing of it heard in the house.
  static bool LeftHalfDone(E_Level level);
  // A phone held upright: 540 x 960 (with a seed).
  static engine::testing::WorldOptions Portrait(uint32_t seed = 0);
  // A run of its own seed on the harness's screen, for the cases over several deals.
  static engine::testing::WorldOptions Seeded(uint32_t seed) {
    engine::testing::WorldOptions o;
    o.seed = seed;
    return o;
  }

  // Error and exception lines logged so far.
  static int Errors();
  // The clip on the work-loop voice while it plays, else "".
  static std::string WorkLoop();
  // A chore's voice still sounds: a one-shot, the work loop or the kept sound.
  static bool AnyChoreVoicePlaying();

  // Where the collider of that name lies under root (the first one), NaN when none does.
  static engine::vec3 ColliderAt(engine::GameObject* root, const std::string& name);

  // The frame to a PNG named so: into TIDY_SCREENSHOT_DIR when set, else the world's data
  // folder; whether it was written.
  bool Shot(const std::string& name) const;
  // The last frame's pixel under a world point (through the main camera).
  static engine::Color PixelAt(const engine::raster::Image& frame, engine::vec3 world);
  // How many pixels of a square of half size `half` around a world point differ from a colour.
  static int Differing(const engine::raster::Image& frame, engine::vec3 at,
                       const engine::Color& colour, float half = 0.25f);

 private:
  engine::testing::World& w_;
};
