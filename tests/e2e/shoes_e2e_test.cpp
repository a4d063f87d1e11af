// The shoes chore played through the pointer driver, as a child would: from the game scene and
// the level pool to the recorded win. Every position is read from the live objects.
#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "chores/kitchen_room_cabinet/c_shoes_mananger.h"
#include "chores/kitchen_room_cabinet/c_shoes_mover.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/raster/png.h"
#include "engine/render/renderer.h"
#include "engine/testing/world.h"
#include "foundation/event_dispatcher.h"
#include "foundation/player_data.h"
#include "house/c_saund_mananger.h"
#include "house/dev_level.h"

using namespace engine;
using engine::testing::World;
using engine::testing::WorldOptions;

namespace {

WorldOptions Seeded(uint32_t seed) {
  WorldOptions o;
  o.seed = seed;
  return o;
}

// A hand that plays the shoes chore.
class Player {
 public:
  Player(World& w) : w_(w) { m_ = dynamic_cast<C_ShoesMananger*>(DevLevel::Start("shoes")); }
  C_ShoesMananger* manager() const { return m_; }
  std::vector<C_ShoesMover*> Shoes() const {
    std::vector<C_ShoesMover*> out;
    for (auto& s : m_->c_shoesMover) out.push_back(s.get());
    return out;
  }
  // The slot collider that carries the shoe's name, under the shoe's own place.
  static vec3 SlotOf(const C_ShoesMover* s) {
    Transform* slot = s->c_target->transform()->Find(s->gameObject()->name);
    return slot ? slot->position() : vec3(NAN);
  }
  bool WaitReady() {
    return w_.WaitUntil(
        [&] {
          for (auto* s : Shoes())
            if (!s->_activ) return false;
          return true;
        },
        3);
  }
  // Press the shoe where it lies, carry it to `to` in a few frames, let go.
  void Drag(C_ShoesMover* s, vec3 to) {
    w_.Press(s->transform()->position());
    w_.MoveTo(to, 8);
    w_.Release();
  }
  bool Placed(const C_ShoesMover* s) const {
    return s->transform()->parent() == s->c_target->transform() && !s->_activ;
  }

 private:
  World& w_;
  C_ShoesMananger* m_ = nullptr;
};

class ShoesChore : public ::testing::TestWithParam<uint32_t> {};

TEST_P(ShoesChore, PlaysToItsRecordedWin) {
  World w(Seeded(GetParam()));
  Player p(w);
  ASSERT_NE(p.manager(), nullptr);
  std::vector<std::string> posted;
  EventDispatcherExtension::RegisterListener(nullptr, EventID::OnClick,
                                             EventCallback::Of([&](Component*, const std::any& a) {
                                               posted.push_back(std::any_cast<std::string>(a));
                                             }));
  ASSERT_TRUE(p.WaitReady());
  const int before = PlayerData::MiniGameCount();
  int placed = 0;
  for (C_ShoesMover* s : p.Shoes()) {
    ASSERT_FALSE(PlayerData::IsDoneLevel(E_Level::shoes));
    p.Drag(s, Player::SlotOf(s));
    ASSERT_TRUE(w.WaitUntil([&] { return p.Placed(s); }, 1)) << s->gameObject()->name;
    ++placed;
    EXPECT_EQ(p.manager()->_count, 6 - placed);
    w.Advance(0.5f);  // the cabinet's bounce is over before the next shoe is taken
    // It sits where its place's ghost stood.
    vec3 ghost = s->c_target->mh_target->transform()->position();
    EXPECT_NEAR(s->transform()->position().x, ghost.x, 1e-4f);
    EXPECT_NEAR(s->transform()->position().y, ghost.y, 1e-4f);
    EXPECT_NEAR(s->transform()->position().z, ghost.z, 1e-4f);
  }
  EXPECT_TRUE(PlayerData::IsDoneLevel(E_Level::shoes));
  EXPECT_EQ(PlayerData::MiniGameCount(), before + 1);
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  EXPECT_EQ(posted, std::vector<std::string>(6, "shoes"));
  w.Advance(1);
  EXPECT_EQ(Log::Count(LogLevel::Error) + Log::Count(LogLevel::Exception), 0);
}

TEST_P(ShoesChore, AMissGlidesBackThenTheChoreIsWon) {
  World w(Seeded(GetParam()));
  Player p(w);
  ASSERT_NE(p.manager(), nullptr);
  ASSERT_TRUE(p.WaitReady());
  auto shoes = p.Shoes();
  C_ShoesMover* first = shoes[0];
  Transform* home = first->transform()->parent();
  const vec3 start = home->position();

  // Into another shoe's compartment: the slot there carries another name.
  p.Drag(first, Player::SlotOf(shoes[1]));
  EXPECT_FALSE(first->_activ);
  auto* sound = C_SaundMananger::mc_this.get();
  auto onVoice = [](const Ref<AudioSource>& v) { return v->isPlaying() ? v->clip->name : ""; };
  EXPECT_TRUE(onVoice(sound->mh_LevelsSaundClick_0) == "Saund/OtherSaund/ReturnItem" ||
              onVoice(sound->mh_LevelsSaundClick_1) == "Saund/OtherSaund/ReturnItem");
  w.Advance(0.25f);
  const vec3 mid = first->transform()->position();
  EXPECT_LT(glm::distance(vec2(mid), vec2(start)),
            glm::distance(vec2(Player::SlotOf(shoes[1])), vec2(start)));
  EXPECT_GT(glm::distance(vec2(mid), vec2(start)), 0.05f);
  ASSERT_TRUE(w.WaitUntil([&] { return first->_activ; }, 1));
  EXPECT_EQ(first->transform()->parent(), home);
  EXPECT_NEAR(first->transform()->position().x, start.x, 1e-5f);
  EXPECT_NEAR(first->transform()->position().y, start.y, 1e-5f);
  EXPECT_EQ(p.manager()->_count, 6);

  for (C_ShoesMover* s : shoes) {
    p.Drag(s, Player::SlotOf(s));
    ASSERT_TRUE(w.WaitUntil([&] { return p.Placed(s); }, 1)) << s->gameObject()->name;
  }
  EXPECT_EQ(p.manager()->_count, 0);
  EXPECT_TRUE(PlayerData::IsDoneLevel(E_Level::shoes));
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Seeds, ShoesChore, ::testing::Values(1u, 7u, 42u, 2024u));

// Screen pixels have their origin bottom-left; frame rows run from the top.
Color WorldPixel(const raster::Image& f, vec3 w) {
  vec3 s = Camera::main()->WorldToScreenPoint(w);
  return f.ReadPixel(int(std::floor(s.x)), int(std::floor(float(f.Height()) - s.y)));
}
// How many pixels of a small square around a point differ from a colour.
int Differing(const raster::Image& f, vec3 at, const Color& c, float half = 0.25f) {
  int n = 0;
  for (float dx = -half; dx <= half; dx += 0.05f)
    for (float dy = -half; dy <= half; dy += 0.05f) {
      Color p = WorldPixel(f, at + vec3(dx, dy, 0));
      if (std::fabs(p.r - c.r) + std::fabs(p.g - c.g) + std::fabs(p.b - c.b) > 0.12f) ++n;
    }
  return n;
}

// TIDY_SCREENSHOT_DIR=dir keeps the pictures; otherwise they go with the world's data folder.
std::string ShotPath(const World& w, const std::string& name) {
  const char* dir = std::getenv("TIDY_SCREENSHOT_DIR");
  return (dir && *dir ? std::string(dir) : w.dataDir()) + "/" + name;
}

TEST(ShoesPicture, TheShoesAreWhereTheLayoutPutsThem) {
  WorldOptions o;
  o.screenWidth = 540;
  o.screenHeight = 960;
  World w(o);
  Player p(w);
  ASSERT_NE(p.manager(), nullptr);
  ASSERT_TRUE(p.WaitReady());
  ASSERT_TRUE(Renderer::Screenshot(ShotPath(w, "shoes_start.png")));
  const raster::Image start = Renderer::frame();
  ASSERT_FALSE(start.Empty());
  auto* m = p.manager();
  // The rug's colour, read where no shoe can be: between the rows of start points.
  const Color floor = WorldPixel(start, vec3(0, -3.33f, 0));
  int occupied = 0;
  for (auto& pt : m->mh_startTransform) {
    const bool holds = pt->transform()->childCount() > 0;
    const int diff = Differing(start, pt->transform()->position(), floor);
    if (holds) {
      ++occupied;
      EXPECT_GT(diff, 10) << pt->name << " should show its shoe";
    } else {
      EXPECT_EQ(diff, 0) << pt->name << " should show the bare rug";
    }
  }
  EXPECT_EQ(occupied, 6);

  // One shoe held over its compartment (its ghost blinks), and the burst as it lands.
  C_ShoesMover* held = p.Shoes()[0];
  w.Press(held->transform()->position());
  w.MoveTo(Player::SlotOf(held) + vec3(0.3f, -0.2f, 0), 20);
  ASSERT_TRUE(Renderer::Screenshot(ShotPath(w, "shoes_held.png")));
  w.Release();
  w.Advance(0.3f);
  ASSERT_TRUE(Renderer::Screenshot(ShotPath(w, "shoes_landed.png")));
  for (C_ShoesMover* s : p.Shoes()) {
    if (s != held) p.Drag(s, Player::SlotOf(s));
    ASSERT_TRUE(w.WaitUntil([&] { return p.Placed(s); }, 1));
  }
  w.Advance(1.5f);  // the stars fade
  ASSERT_TRUE(Renderer::Screenshot(ShotPath(w, "shoes_end.png")));
  const raster::Image& end = Renderer::frame();
  const Color cell = WorldPixel(end, m->tugiayTf->position() + vec3(-1.55f, 3.225f + 0.6f, 0));
  for (C_ShoesMover* s : p.Shoes()) {
    EXPECT_GT(Differing(end, s->c_target->mh_target->transform()->position(), cell), 10)
        << s->gameObject()->name << " should show in its compartment";
    EXPECT_EQ(Differing(end, s->c_target->transform()->position() + vec3(0, 0.6f, 0), cell, 0.1f),
              0)
        << "above " << s->gameObject()->name << " the cell is empty";
  }
  for (auto& pt : m->mh_startTransform)
    EXPECT_EQ(Differing(end, pt->transform()->position(), floor), 0) << pt->name;
}

}  // namespace
