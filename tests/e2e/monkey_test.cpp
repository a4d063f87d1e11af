// The monkey: random presses, drags and releases over the whole game, most of them on what can
// be touched on screen (buttons, things with a collider), some anywhere. Now and then, in a
// chore, it lets the chore's own win play so the monkey gets through the house. It stops on an
// error or exception line and on a soft-lock: nothing on screen changed for three minutes of
// play, whatever it touched; it then reports what was on screen.
//
// ./test runs a short run. A long one: TIDY_MONKEY_SEEDS=1,2,3,4,5 TIDY_MONKEY_MINUTES=30
// build/asan/tests/tests_e2e --gtest_filter='Monkey.*'
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ads/ads_toast.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/physics/box_collider.h"
#include "engine/sdk/script.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "foundation/player_data.h"
#include "house/c_game_mananger.h"
#include "services/splash/build_list.h"
#include "tests/e2e/chore_play.h"
#include "tests/e2e/chore_wins.h"
#include "tests/e2e/house_play.h"
#include "tests/house/screens/screens_world.h"

using namespace engine;
using engine::testing::World;

namespace {

std::vector<unsigned> Seeds() {
  std::vector<unsigned> seeds;
  const char* env = std::getenv("TIDY_MONKEY_SEEDS");
  std::stringstream in(env && *env ? env : "1");
  for (std::string s; std::getline(in, s, ',');)
    if (!s.empty()) seeds.push_back(static_cast<unsigned>(std::stoul(s)));
  return seeds;
}

float Minutes() {
  const char* env = std::getenv("TIDY_MONKEY_MINUTES");
  return env && *env ? std::stof(env) : 2.0f;
}

class Monkey {
 public:
  explicit Monkey(unsigned seed) : rng_(seed), seed_(seed) {}

  World w{screens_test::Portrait()};
  ChorePlay play{w};

  // Plays until the time is up; the text of what went wrong, empty when nothing did.
  std::string Run(float minutes) {
    sdk::Script::Edit([](sdk::ScriptData& s) {
      s.ump.updates = {{.status = sdk::ump::ConsentStatus::Required}};
      s.ump.forms = {{.status = sdk::ump::ConsentStatus::Obtained}};
    });
    screens_test::ScriptRewards(std::vector<bool>(200, true));
    SceneManager::SetBuildList(startup::BuildList());
    SceneManager::LoadScene(0);
    const double end = w.simulatedSeconds() + minutes * 60.0;
    double lastChange = w.simulatedSeconds();
    double nextLook = lastChange;
    long long lastLook = 0;
    while (w.simulatedSeconds() < end) {
      Act();
      if (std::string bad = BadLine(); !bad.empty()) return "logged: " + bad;
      if (w.simulatedSeconds() >= nextLook) {
        nextLook = w.simulatedSeconds() + 1;
        const long long look = Look();
        if (look != lastLook) {
          lastLook = look;
          lastChange = w.simulatedSeconds();
        } else if (w.simulatedSeconds() - lastChange > 180) {
          return "soft-lock: nothing changed for 180 s; " + OnScreen();
        }
      }
    }
    std::printf(
        "monkey seed %u: %d actions, %zu chores opened, %d won by their plays, %.0f s played "
        "(%.0f s in chores, %.0f s in the house, %.0f s elsewhere)\n",
        seed_, actions_, opened_.size(), wins_, minutes * 60.0, inChores_, inHouse_, other_);
    return "";
  }

 private:
  std::mt19937 rng_;
  unsigned seed_;
  int actions_ = 0;
  int wins_ = 0;
  int inChore_ = 0;  // actions since the chore opened
  std::set<E_Level> opened_;
  double inChores_ = 0, inHouse_ = 0;  // seconds of play
  size_t logSeen_ = 0;

  float Uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng_); }
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  vec2 Screen() const {
    return {static_cast<float>(screens_test::Portrait().screenWidth),
            static_cast<float>(screens_test::Portrait().screenHeight)};
  }
  bool OnScreen(vec2 p) const {
    return p.x >= 0 && p.y >= 0 && p.x < Screen().x && p.y < Screen().y;
  }

  // Screen points of what can be touched now: the centres of buttons that take clicks and of
  // the things with a collider in view.
  std::vector<vec2> Touchable() const {
    std::vector<vec2> out;
    for (Button* b : FindObjectsOfType<Button>())
      if (b->IsActive() && b->IsInteractable())
        if (auto* rt = dynamic_cast<RectTransform*>(b->transform())) {
          vec3 c[4];
          rt->GetWorldCorners(c);
          const vec2 p((c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2);
          if (OnScreen(p)) out.push_back(p);
        }
    for (BoxCollider* c : FindObjectsOfType<BoxCollider>())
      if (c->gameObject()->activeInHierarchy()) {
        const vec2 p = w.ToScreen(c->transform()->position());
        if (OnScreen(p)) out.push_back(p);
      }
    return out;
  }

  vec2 Anywhere() { return {Uniform(0, Screen().x), Uniform(0, Screen().y)}; }

  vec2 Somewhere(const std::vector<vec2>& touchable) {
    return !touchable.empty() && Pick(10) < 8 ? touchable[size_t(Pick(int(touchable.size())))]
                                              : Anywhere();
  }

  void Act() {
    ++actions_;
    C_GameMananger* gm = house_play::Controller();
    const bool chore = gm && IsChoreLevel(static_cast<int>(gm->e_level)) && gm->isDoneLoadLevel;
    inChore_ = chore ? inChore_ + 1 : 0;
    const double before = w.simulatedSeconds();
    if (chore) opened_.insert(gm->e_level);
    if (chore && inChore_ > 25 && Pick(8) == 0) return LetTheChoreWin(gm->e_level);
    const std::vector<vec2> touchable = Touchable();
    const vec2 from = Somewhere(touchable);
    switch (Pick(10)) {
      case 0:
      case 1:
      case 2:
      case 3:
      case 4:  // a tap
        w.PressScreen(from);
        w.Release();
        break;
      case 5:
      case 6:
      case 7: {  // a drag, to another touchable thing or anywhere
        w.PressScreen(from);
        w.MoveToScreen(Somewhere(touchable), 2 + Pick(30));
        if (Pick(4) == 0) w.Advance(Uniform(0, 1));
        w.Release();
        break;
      }
      case 8: {  // scrubbing back and forth
        w.PressScreen(from);
        for (int i = 0; i < 6 + Pick(20); ++i)
          w.MoveToScreen(from + vec2(Uniform(-60, 60), Uniform(-60, 60)), 1 + Pick(3));
        w.Release();
        break;
      }
      default:  // a long press
        w.PressScreen(from);
        w.Advance(Uniform(0.2f, 3));
        w.Release();
    }
    w.Advance(Uniform(0, 0.8f));
    (chore                             ? inChores_
     : gm && house_play::Interactive() ? inHouse_
                                       : other_) += w.simulatedSeconds() - before;
  }
  double other_ = 0;

  // The chore's own win, its failures kept to itself: the monkey has left the chore in some
  // state the win may not expect.
  void LetTheChoreWin(E_Level level) {
    inChore_ = 0;
    const chore_wins::Win* win = chore_wins::Find(level);
    if (!win) return;
    ::testing::TestPartResultArray ignored;
    ::testing::ScopedFakeTestPartResultReporter quiet(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &ignored);
    if ((*win)(w)) ++wins_;
  }

  std::string BadLine() {
    const auto lines = Log::Captured();
    for (; logSeen_ < lines.size(); ++logSeen_)
      if (lines[logSeen_].level >= LogLevel::Error) return lines[logSeen_].text;
    return "";
  }

  // A fingerprint of the screen: the state, what is shown and where.
  long long Look() const {
    double sum = 0;
    long long count = 0;
    for (Transform* t : FindObjectsOfType<Transform>()) {
      const vec3 p = t->position();
      const vec3 s = t->localScale();
      sum += p.x * 3 + p.y * 7 + p.z * 11 + s.x * 13 + s.y * 17;
      ++count;
    }
    C_GameMananger* gm = house_play::Controller();
    return static_cast<long long>(std::llround(sum * 1000)) + count * 1000003LL +
           (gm ? static_cast<long long>(gm->e_level) * 7919LL : 0) +
           PlayerData::StarAmount() * 104729LL;
  }

  std::string OnScreen() {
    std::string s;
    C_GameMananger* gm = house_play::Controller();
    s += "state " + (gm ? ToString(gm->e_level) : std::string("none"));
    s += "; buttons:";
    for (Button* b : FindObjectsOfType<Button>())
      if (b->IsActive()) s += " " + b->gameObject()->name + (b->IsInteractable() ? "" : "(off)");
    const std::string shot = "monkey_" + std::to_string(seed_) + ".png";
    if (play.Shot(shot)) s += "; picture " + shot;
    return s;
  }
};

TEST(Monkey, RandomTouchesOverTheWholeGameBreakNothing) {
  for (unsigned seed : Seeds()) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Monkey m(seed);
    const std::string wrong = m.Run(Minutes());
    EXPECT_EQ(wrong, "");
  }
}

}  // namespace
