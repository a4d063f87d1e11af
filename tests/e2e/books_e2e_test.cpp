// The books chore played through the pointer driver: books from the row onto their places on
// the bookcase, the row closing up and refilled, one book on its way at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "chores/kitchen_room_cabinet/c_book_mananger.h"
#include "chores/kitchen_room_cabinet/c_book_mover.h"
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
  explicit Player(World& w) : play(w) { m_ = play.Open<C_BookMananger>("books"); }
  C_BookMananger* manager() const { return m_; }
  std::vector<C_BookMover*> Row() const { return ChorePlay::Items(m_->l_usedBook); }
  static vec3 PlaceOf(const C_BookMover* b) {
    return b->c_target->transform()->Find(b->gameObject()->name)->position();
  }
  static bool Placed(const C_BookMover* b) {
    return ChorePlay::PlacedUnder(b, b->c_target->transform());
  }
  // The row is still: every book in it stands on the slot of its index and takes touches.
  bool RowSettled() const {
    auto row = Row();
    for (size_t i = 0; i < row.size(); ++i) {
      if (!row[i]->_activ) return false;
      if (std::abs(row[i]->transform()->position().x - m_->l_point[i]->position().x) > 1e-4f)
        return false;
    }
    return m_->moveDone;
  }
  bool WaitSettled() {
    return play.WaitFor([&] { return RowSettled(); }, 3);
  }

  ChorePlay play;

 private:
  C_BookMananger* m_ = nullptr;
};

class BooksChore : public ::testing::TestWithParam<uint32_t> {};

TEST_P(BooksChore, EveryBookOntoTheBookcase) {
  World w(ChorePlay::Seeded(GetParam()));
  Player p(w);
  ASSERT_NE(p.manager(), nullptr);
  ASSERT_TRUE(p.WaitSettled());
  const int total = static_cast<int>(p.manager()->c_book.size());
  std::set<C_BookMover*> seen;
  for (int placed = 0; placed < total; ++placed) {
    auto row = p.Row();
    // Four while books wait in reserve, then one fewer each time.
    EXPECT_EQ(row.size(), std::min<size_t>(4, total - placed));
    for (auto* b : row) seen.insert(b);
    // Any book of the row; take one from the middle when there is one.
    C_BookMover* b = row[row.size() / 2];
    p.play.Drag(b, Player::PlaceOf(b));
    ASSERT_TRUE(p.play.WaitFor([&] { return Player::Placed(b); }, 1)) << b->gameObject()->name;
    EXPECT_EQ(b->mh_spriteRenderer->sprite, b->ms_sprite[1]);
    if (placed + 1 < total) {
      ASSERT_TRUE(p.WaitSettled());
    }
  }
  EXPECT_EQ(static_cast<int>(seen.size()), total);
  EXPECT_EQ(p.manager()->_count, 0);
  EXPECT_TRUE(PlayerData::IsDoneLevel(E_Level::books));
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

// While one book glides back, the others take no touch; a book taken while it slides stops and,
// dropped short, glides to its new slot; a book dropped on another's place comes back.
TEST_P(BooksChore, OneBookAtATime) {
  World w(ChorePlay::Seeded(GetParam()));
  Player p(w);
  ASSERT_NE(p.manager(), nullptr);
  ASSERT_TRUE(p.WaitSettled());
  auto row = p.Row();
  C_BookMover* a = row[0];
  C_BookMover* other = row[1];

  p.play.Drag(a, Player::PlaceOf(other));  // the wrong place: a glides back
  EXPECT_FALSE(p.manager()->moveDone);
  const vec3 before = other->transform()->position();
  p.play.Drag(before, Player::PlaceOf(other));  // the gate is shut: nothing moves
  EXPECT_FALSE(other->targetActive);
  EXPECT_NEAR(other->transform()->position().x, before.x, 1e-5f);
  ASSERT_TRUE(p.WaitSettled());
  EXPECT_EQ(p.manager()->_count, 7);

  // Put slot 0's book away; slot 1's book slides to slot 0; take it on the way, drop it short.
  p.play.Drag(a, Player::PlaceOf(a));
  ASSERT_TRUE(p.play.WaitFor([&] { return Player::Placed(a); }, 1));
  ASSERT_EQ(p.Row()[0], other);
  p.play.Wait(0.3f);
  const float x = other->transform()->position().x;
  EXPECT_GT(x, p.manager()->l_point[0]->position().x + 0.05f);  // still on its way
  p.play.Drag(other->transform()->position(), vec3(0, -1.2f, 0));
  ASSERT_TRUE(p.WaitSettled());
  EXPECT_NEAR(other->transform()->position().x, p.manager()->l_point[0]->position().x, 1e-4f);
  EXPECT_NEAR(other->transform()->position().z, other->_zStart, 1e-5f);

  while (p.manager()->_count > 0) {
    C_BookMover* b = p.Row().back();
    p.play.Drag(b, Player::PlaceOf(b));
    ASSERT_TRUE(p.play.WaitFor([&] { return Player::Placed(b); }, 1));
    if (p.manager()->_count > 0) {
      ASSERT_TRUE(p.WaitSettled());
    }
  }
  EXPECT_TRUE(PlayerData::IsDoneLevel(E_Level::books));
  EXPECT_EQ(PlayerData::WinGameCount(), 1);
  EXPECT_EQ(ChorePlay::Errors(), 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, BooksChore, ::testing::Values(1u, 3u, 64u, 2024u));

TEST(BooksPicture, APlacedBookShowsItsSpine) {
  World w(ChorePlay::Portrait(1));
  Player p(w);
  ASSERT_NE(p.manager(), nullptr);
  ASSERT_TRUE(p.WaitSettled());
  ASSERT_TRUE(p.play.Shot("books_start.png"));
  C_BookMover* b = p.Row()[0];
  p.play.Drag(b, Player::PlaceOf(b));
  ASSERT_TRUE(p.play.WaitFor([&] { return Player::Placed(b); }, 1));
  p.play.Wait(0.6f);
  ASSERT_TRUE(p.play.Shot("books_one.png"));
  // The spine stands where its mark was: no more faded colour there.
  const vec3 at = b->c_target->mh_target->transform()->position();
  const Color c = ChorePlay::PixelAt(Renderer::frame(), at);
  EXPECT_GT(std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}), 0.15f);
}

}  // namespace
