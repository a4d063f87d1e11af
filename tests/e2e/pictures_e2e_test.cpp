// The pictures chore played through the pointer driver: each picture into the frame made for
// it while the wall of frames shifts along, in the best order and in the worst one (the first
// frame last, when the wall has shifted furthest).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "chores/kitchen_room_cabinet/c_pictures_mananger.h"
#include "chores/kitchen_room_cabinet/c_pictures_mover.h"
#include "chores/kitchen_room_cabinet/c_traget_pictures.h"
#include "engine/render/renderer.h"
#include "engine/testing/world.h"
#include "foundation/player_data.h"
#include "tests/e2e/chore_play.h"

using namespace engine;
using engine::testing::World;
using engine::testing::WorldOptions;

namespace {

class Player {
 public:
  explicit Player(World& w) : play(w) { m_ = play.Open<C_PicturesMananger>("pictures"); }
  C_PicturesMananger* manager() const { return m_; }
  C_TragetPictures* wall() const { return m_->c_targetPictures.get(); }
  C_PicturesMover* Picture(int i) const { return m_->c_picturesMover[i].get(); }
  GameObject* Frame(int i) const { return wall()->mh_targetCollider[i].get(); }
  vec3 FrameAt(int i) const {
    return Frame(i)->transform()->Find(Picture(i)->gameObject()->name)->position();
  }
  static bool Hung(const C_PicturesMover* p) {
    return !p->_activ && !p->IsRoutineRunning("IEUsed") && p->transform()->parent() &&
           p->transform()->parent()->gameObject()->name == p->gameObject()->name;
  }
  // The wall has stopped and every picture waiting is home.
  bool Settled() const {
    for (auto& p : m_->c_picturesMover)
      if (!Hung(p.get()) && !p->_activ) return false;
    return !wall()->IsRoutineRunning("IEMove") && !wall()->IsRoutineRunning("IEDelayedMove");
  }
  bool WaitSettled() {
    return play.WaitFor([&] { return Settled(); }, 4);
  }
  int OpenFrames() const {
    int n = 0;
    for (auto& f : wall()->mh_targetCollider) n += f->activeSelf();
    return n;
  }
  // Picture i carried onto its frame and let go; whether it hangs there.
  bool Hang(int i) {
    play.Drag(Picture(i)->transform()->position(), FrameAt(i));
    return play.WaitFor([&] { return Hung(Picture(i)); }, 1);
  }

  ChorePlay play;

 private:
  C_PicturesMananger* m_ = nullptr;
};

struct Order {
  const char* name;
  std::vector<int> pictures;
};

class PicturesChore : public ::testing::TestWithParam<Order> {};

TEST_P(PicturesChore, EveryPictureIntoItsFrame) {
  // The narrow screen: every frame still to fill must be on it.
  World w(ChorePlay::Portrait(1));
  Player p(w);
  ASSERT_NE(p.manager(), nullptr);
  ASSERT_TRUE(p.WaitSettled());
  // Picture i on start point i; frames 0 and 1 open.
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(p.Picture(i)->transform()->parent()->gameObject(),
              p.manager()->mh_pointStart[i].get());
  EXPECT_EQ(p.OpenFrames(), 2);
  const float halfWidth = 5.0f * 540 / 960;
  int hung = 0;
  for (int i : GetParam().pictures) {
    EXPECT_LT(std::abs(p.FrameAt(i).x), halfWidth - 0.3f) << "frame " << i << " out of reach";
    ASSERT_TRUE(p.Hang(i)) << "picture " << i;
    ++hung;
    EXPECT_EQ(p.manager()->_count, 4 - hung);
    if (hung < 4) {
      ASSERT_TRUE(p.WaitSettled());
      EXPECT_EQ(p.OpenFrames(), std::min(4, hung + 2));
      EXPECT_FALSE(PlayerData::IsDoneLevel(E_Level::pictures));
    }
  }
  // Booked 0.4 s after the last landing, not at it.
  EXPECT_FALSE(PlayerData::IsDoneLevel(E_Level::pictures));
  ASSERT_TRUE(p.play.WaitFor([] { return PlayerData::IsDoneLevel(E_Level::pictures); }, 0.6f));
  p.play.Wait(2.2f);
  EXPECT_NEAR(p.wall()->transform()->localPosition().x, 0, 1e-4f);  // home
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

INSTANTIATE_TEST_SUITE_P(Orders, PicturesChore,
                         ::testing::Values(Order{"InOrder", {0, 1, 2, 3}},
                                           Order{"FirstFrameLast", {1, 2, 3, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A picture dropped on another's frame, on a frame not open yet, or beside the wall glides back
// to half size at its point; it is taken again only once home.
TEST(PicturesMistakes, MissesGoHome) {
  World w;
  Player p(w);
  ASSERT_NE(p.manager(), nullptr);
  ASSERT_TRUE(p.WaitSettled());
  C_PicturesMover* sun = p.Picture(0);
  p.play.Drag(sun->transform()->position(), p.FrameAt(1));
  EXPECT_FALSE(sun->_activ);
  EXPECT_NEAR(sun->transform()->localScale().x, C_PicturesMover::kWaitScale, 1e-5f);
  p.play.Press(sun->transform()->position());  // on its way home: not taken
  p.play.Release();
  ASSERT_TRUE(p.play.WaitFor([&] { return sun->_activ; }, 1));
  EXPECT_NEAR(sun->transform()->localPosition().x, 0, 1e-5f);
  // The house picture's frame is not open yet.
  C_PicturesMover* home = p.Picture(2);
  p.play.Drag(home->transform()->position(),
              p.Frame(1)->transform()->position() + vec3(1.2f, 0, 0));
  ASSERT_TRUE(p.play.WaitFor([&] { return home->_activ; }, 1));
  EXPECT_EQ(p.manager()->_count, 4);
  for (int i : {0, 1, 2, 3}) {
    ASSERT_TRUE(p.Hang(i));
    if (i < 3) {
      ASSERT_TRUE(p.WaitSettled());
    }
  }
  ASSERT_TRUE(p.play.WaitFor([] { return PlayerData::IsDoneLevel(E_Level::pictures); }, 1));
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

TEST(PicturesPicture, TheFramesAndTheHungPictures) {
  World w(ChorePlay::Portrait(1));
  Player p(w);
  ASSERT_NE(p.manager(), nullptr);
  ASSERT_TRUE(p.WaitSettled());
  ASSERT_TRUE(p.play.Shot("pictures_start.png"));
  ASSERT_TRUE(p.Hang(1));
  ASSERT_TRUE(p.WaitSettled());
  ASSERT_TRUE(p.play.Shot("pictures_one.png"));
  // The cat hangs in its frame: its pink card where the frame's faint outline was.
  const Color c = ChorePlay::PixelAt(Renderer::frame(),
                                     p.Picture(1)->transform()->position() + vec3(0.4f, 0.4f, 0));
  EXPECT_GT(c.r, 0.9f);
  EXPECT_LT(c.g, 0.92f);
}

}  // namespace
