// tweens_500: one tween pass over 500 running tweens of the kinds the game keeps running
// (squash pulses, arrow bobbing, wobbles, fades, a few sequences), in µs per advance.
#include <string>

#include "bench/bench.h"
#include "engine/core/engine.h"
#include "engine/core/tween.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/tween_sprite.h"
#include "engine/testing/world.h"

using namespace engine;

BENCH_FIGURE(tweens_500) {
  engine::testing::World w;
  for (int i = 0; i < 500; ++i) {
    GameObject* g = GameObject::Create("tweened " + std::to_string(i));
    Transform* t = g->transform();
    switch (i % 6) {
      case 0:
        DOScale(t, vec3(1.05f, 0.95f, 1), 0.2f).SetLoops(-1, LoopType::Yoyo);
        break;
      case 1:
        DOLocalMoveY(t, -0.2f, 0.7f).SetLoops(-1, LoopType::Yoyo);
        break;
      case 2:
        DOLocalRotate(t, {0, 0, 30}, 0.3f).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::Linear);
        break;
      case 3:
        DOFade(g->AddComponent<SpriteRenderer>(), 0.2f, 0.4f).SetLoops(-1, LoopType::Yoyo);
        break;
      case 4:
        DOMove(t, {3, 1, 0}, 0.6f).SetLoops(-1, LoopType::Restart);
        break;
      case 5: {
        Sequence s = Tweens::Sequence();
        s.Append(DOMoveX(t, 2, 0.6f)).Join(DOMoveY(t, 1, 0.3f)).Append(DOMoveY(t, 0, 0.3f));
        s.SetLoops(-1, LoopType::Restart);
        break;
      }
    }
  }
  w.Frames(2);  // all started
  constexpr int kPerRep = 20;
  double ms = bench::MedianMs(200, [] {
    for (int i = 0; i < kPerRep; ++i) Tweens::Advance();
  });
  bench::Print("tweens_500", ms * 1000 / kPerRep, "us");
}
