// A hand that plays the window chore through the pointer driver: the sponge swiped over the
// spots until its 25 bubbles stand, then the rag over every bubble. Used by the window's own
// tests and by the house's.
#pragma once
#include <algorithm>

#include "chores/kitchen_room_cabinet/c_window_mananger.h"
#include "chores/kitchen_room_cabinet/c_window_tools.h"
#include "engine/render/camera.h"
#include "engine/testing/world.h"
#include "tests/e2e/chore_play.h"

class WindowHand {
 public:
  // Opens the chore on the --level path, or plays one already open.
  explicit WindowHand(engine::testing::World& w, C_WindowMananger* open = nullptr)
      : w_(w), play_(w), m_(open) {
    if (!m_) m_ = play_.Open<C_WindowMananger>("window");
  }
  ChorePlay& play() { return play_; }
  C_WindowMananger* m() const { return m_; }
  C_WashingWindow* sponge() const { return m_->c_washingWindow.get(); }
  C_RegWindow* rag() const { return m_->c_regWindow.get(); }

  // Swipe the sponge to and fro over one spot, `strokes` times: quick swipes long enough to be
  // a step, a pause between them long enough for a bubble. The probe point, not the finger,
  // goes over the spot.
  void Soap(engine::GameObject* spot, int strokes) {
    const engine::vec3 offset = sponge()->mh_ray->position() - sponge()->transform()->position();
    const engine::vec3 at = spot->transform()->position() - engine::vec3(offset.x, offset.y, 0);
    w_.Press(sponge()->transform()->position());
    w_.MoveTo(at - engine::vec3(0.55f, 0, 0), 10);
    for (int i = 0; i < strokes; ++i) {
      w_.MoveTo(at + engine::vec3(i % 2 ? -0.55f : 0.55f, 0, 0), 1);
      w_.Frames(14);
    }
  }
  // The sponge soaps until it is done, spot by spot, letting go now and then as a child does.
  bool SoapAll() {
    for (int round = 0; round < 24 && sponge()->_count < 25; ++round) {
      if (!w_.WaitUntil([&] { return sponge()->_activ; }, 3)) return false;
      Soap(m_->mh_mud[round % 4].get(), 4);
      w_.Release();
    }
    return sponge()->_count == 25;
  }
  C_BubleWindow* NextBubble() const {
    for (auto& b : sponge()->c_buble)
      if (!b->IsClean()) return b.get();
    return nullptr;
  }
  // The finger stays on the screen: a bubble left by the sponge near an edge is reached with
  // the rag's outer probe points.
  static engine::vec3 OnScreen(engine::vec3 at) {
    const engine::Camera* c = engine::Camera::main();
    const float h = c->orthographicSize, w = h * c->aspect();
    return {std::clamp(at.x, -w + 0.3f, w - 0.3f), std::clamp(at.y, -h + 0.3f, h - 0.3f), 0};
  }
  // The rag wipes bubble after bubble until none is left (or it gives up).
  bool WipeAll() {
    if (!w_.WaitUntil([&] { return rag()->_activ; }, 4)) return false;
    w_.Press(rag()->transform()->position());
    for (int guard = 0; guard < 400; ++guard) {
      C_BubleWindow* b = NextBubble();
      if (!b) break;
      const engine::vec3 at = OnScreen(b->transform()->position());
      w_.MoveTo(at - engine::vec3(0.3f, 0, 0), 1);
      w_.MoveTo(at + engine::vec3(0.3f, 0, 0), 1);
    }
    w_.Release();
    return NextBubble() == nullptr;
  }

 private:
  engine::testing::World& w_;
  ChorePlay play_;
  C_WindowMananger* m_ = nullptr;
};
