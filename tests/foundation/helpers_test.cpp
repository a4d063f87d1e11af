// The shared helpers: analytics ids, the squash pulse and the button press, transform, colour
// and sprite-size extensions, jump maths, count-downs, placeholder shapes and the UI test.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/sprite_renderer.h"
#include "engine/testing/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "foundation/click_sound.h"
#include "foundation/color_extend.h"
#include "foundation/data_manager.h"
#include "foundation/date_time_converter.h"
#include "foundation/game_util.h"
#include "foundation/movement_extend.h"
#include "foundation/object_pool.h"
#include "foundation/particle_lock_at.h"
#include "foundation/player_data.h"
#include "foundation/shape_transform.h"
#include "foundation/sprite_renderer_extend.h"
#include "foundation/string_extend.h"
#include "foundation/transform_extend.h"
#include "foundation/ui_util.h"

using engine::GameObject;
using engine::vec3;

namespace {
::testing::AssertionResult Near(vec3 got, vec3 want, float tol = 1e-4f) {
  // Compares axis by axis instead of by distance, so the tolerance holds for each component alone.
  // A NaN fails each comparison and so ends in the failure branch, which prints both vectors.
  vec3 d = glm::abs(got - want);
  if (d.x <= tol && d.y <= tol && d.z <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "(" << got.x << ", " << got.y << ", " << got.z << ") is not (" << want.x << ", "
         << want.y << ", " << want.z << ")";
}
}  // namespace

TEST(StringExtend, RegexToIdIsTheSameOnEveryDevice) {
  // Spaces and hyphens become underscores, dots and digits stay, and letters are lowered beyond
  // ASCII too. A byte that is not valid UTF-8 passes through unchanged. When adding a case, note
  // that a hex escape swallows all hex digits after it, so the next character must not be one.
  const std::pair<std::string, std::string> cases[] = {
      {"My-Event Name", "my_event_name"},
      {"", ""},
      {"LevelStart", "levelstart"},
      {"Game Over", "game_over"},
      {"ad-Inter Open", "ad_inter_open"},
      {"v1.2_Level 03", "v1.2_level_03"},
      {"INTER", "inter"},                          // no Turkish dotless i from a capital I
      {"\xC4\xB1nter", "inter"},                   // a dotless i already there becomes i
      {"\xC4\xB0stanbul", "istanbul"},             // capital I with dot
      {"\xC3\x89T\xC3\x89", "\xC3\xA9t\xC3\xA9"},  // ÉTÉ -> été
      {"\xD0\x9F\xD0\xA0\xD0\x98", "\xD0\xBF\xD1\x80\xD0\xB8"},  // ПРИ -> при
      {"bad\xFF byte", "bad\xFF_byte"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(StringExtend::RegexToId(in), want) << in;
}

TEST(GameUtil, DoScaleYoyoEndsWhereItStartedOrRunsOn) {
  engine::testing::World w;
  auto* tf = GameObject::Create("item")->transform();
  // The factors are x 1 and y 0.9, and 0.2 seconds is the length of one leg. Two loops are one leg
  // out and one leg back, 0.4 seconds in all.
  GameUtil::DoScale(tf, 1, 0.9f, 0.2f, 2);
  w.Advance(0.2f);
  EXPECT_TRUE(Near(tf->localScale(), {1, 0.9f, 1}, 1e-3f));
  w.Advance(0.2f);
  EXPECT_TRUE(Near(tf->localScale(), {1, 1, 1}));
  // A finished tween must leave the list of running ones.
  EXPECT_EQ(engine::Tweens::Count(), 0);

  auto* bowl = GameObject::Create("toilet")->transform();
  // A loop count of -1 has no end. After 5.1 seconds, more than 25 legs, the tween is still
  // active, so the caller has to keep the handle and kill it.
  engine::Tween endless = GameUtil::DoScale(bowl, 1.05f, 0.95f, 0.2f, -1);
  w.Advance(5.1f);
  EXPECT_TRUE(endless.IsActive());
  endless.Kill();
  EXPECT_FALSE(endless.IsActive());
}

TEST(GameUtil, ButtonDoScaleActsOncePerPressWithItsClick) {
  engine::testing::World w;
  std::vector<int> clicks;
  ClickSound::Register([&](int id) { clicks.push_back(id); });
  auto* button = engine::CreateUIObject("btn")->AddComponent<engine::Button>();
  // A start scale other than 1 shows that the press scales relative to the button's own size and
  // returns to it.
  button->transform()->SetLocalScale(vec3(2));
  int done = 0;
  GameUtil::ButtonDoScale(
      button, [&] { ++done; }, 0.2f, SoundClickDefine::btn_play);
  w.Advance(0.1f);
  GameUtil::ButtonDoScale(
      button, [&] { ++done; }, 0.2f, SoundClickDefine::sx_star);  // double tap
  // Now 0.2 seconds after the first press, the button is at its smallest: 0.8 of 2 is 1.6. Had the
  // second press restarted the movement, it would be only halfway there.
  w.Advance(0.1f);
  EXPECT_TRUE(Near(button->transform()->localScale(), vec3(1.6f), 1e-3f));
  EXPECT_FALSE(button->enabled());
  // At 0.35 seconds the button is still growing back, so the action has not run; the last 0.05
  // seconds complete the 0.4.
  w.Advance(0.15f);
  EXPECT_EQ(done, 0);
  w.Advance(0.05f);
  EXPECT_EQ(done, 1) << "complete runs once, after the scale is back";
  EXPECT_TRUE(button->enabled());
  EXPECT_TRUE(Near(button->transform()->localScale(), vec3(2)));
  // One id for two presses: the press that came while the button was disabled makes no sound
  // either.
  EXPECT_EQ(clicks, std::vector<int>{2});

  // Also drops the callback that holds a reference to the local list of clicks.
  ClickSound::Register(nullptr);
  GameUtil::ButtonDoScale(button, [&] { ++done; });  // no sound manager yet: silent, still works
  w.Advance(0.4f);
  EXPECT_EQ(done, 2);
}

TEST(TransformExtend, CoordinatesRotationsAndHierarchy) {
  engine::testing::World w;
  auto* parent = GameObject::Create("parent")->transform();
  // The offset makes world and local x differ, so a helper that mixes them up gives a wrong
  // number.
  parent->SetPosition({10, 0, 0});
  auto* t = GameObject::Create("child", parent)->transform();
  t->SetLocalPosition({1, 2, 3});
  TransformExtend::SetX(t, 4);
  EXPECT_TRUE(Near(t->position(), {4, 2, 3}));
  TransformExtend::SetLocalY(t, 5);
  TransformExtend::AddLocalZ(t, 1);
  // World x 4 under a parent at 10 is local -6; y was set to 5, and z went from 3 to 4.
  EXPECT_TRUE(Near(t->localPosition(), {-6, 5, 4}));
  TransformExtend::SetScaleY(t, 3);
  EXPECT_TRUE(Near(t->localScale(), {1, 3, 1}));

  TransformExtend::SetLocalRotation(t, {0, 0, 270});
  // The same turn reads differently: the three-axis getter gives a signed angle, -90, while the 2D
  // getter gives 270.
  EXPECT_NEAR(TransformExtend::GetLocalRotation(t).z, -90, 1e-3);
  EXPECT_NEAR(TransformExtend::GetLocalRotation2D(t), 270, 1e-3);
  TransformExtend::SetRotation2D(t, 45);
  EXPECT_NEAR(TransformExtend::GetRotation2D(t), 45, 1e-3);

  auto* a = GameObject::Create("a", parent)->transform();
  GameObject::Create("a1", a);
  // Only direct children are listed, in sibling order; "a1" below "a" is left out.
  EXPECT_EQ(TransformExtend::GetChilds(parent), (std::vector<engine::Transform*>{t, a}));
  TransformExtend::SetLayer(parent, 7);
  // The layer, unlike the list of children, reaches down to grandchildren.
  EXPECT_EQ(a->GetChild(0)->gameObject()->layer, 7);
  EXPECT_EQ(parent->gameObject()->layer, 7);
}

TEST(TransformExtend, ChildrenGoBackToTheBasePool) {
  engine::testing::World w;
  GameObject::Create("pool")->AddComponent<Base::ObjectPool>();
  GameObject* tmpl = GameObject::Create("puff");
  // Two objects are made in advance and both are spawned below, so a pooled count of 2 at the end
  // means that both came back.
  Base::ObjectPool::CreatePool(tmpl, 2);
  auto* holder = GameObject::Create("holder")->transform();
  GameObject* first = Base::ObjectPool::Spawn(tmpl, holder);
  Base::ObjectPool::Spawn(tmpl, holder);
  engine::Ref<GameObject> stranger = GameObject::Create("stranger", holder);
  EXPECT_EQ(TransformExtend::ClearChild(holder), holder);
  // Destruction takes effect during the frame, so the stranger can be checked only after it.
  w.Frames(1);
  EXPECT_EQ(holder->childCount(), 0);
  EXPECT_EQ(Base::ObjectPool::CountPooled(tmpl), 2);
  // The raw pointer is still usable here because a pooled object is switched off, not destroyed.
  EXPECT_FALSE(first->activeSelf());
  EXPECT_FALSE(stranger) << "an object the pool did not spawn is destroyed";
}

TEST(TransformExtend, RectScaleTweensKeepTheOtherAxes) {
  engine::testing::World w;
  auto* r = static_cast<engine::RectTransform*>(engine::CreateUIObject("r")->transform());
  // Three different values, so that an axis changed by mistake shows up.
  TransformExtend::SetLocalScale(r, vec3(1, 2, 3));
  int done = 0;
  TransformExtend::DOLocalScaleX(r, 4, 0.5f, engine::Ease::Linear, [&] { ++done; });
  // Halfway through a linear run from 1 to 4, x is 2.5.
  w.Advance(0.25f);
  EXPECT_NEAR(r->localScale().x, 2.5f, 0.05f);
  w.Advance(0.3f);
  EXPECT_TRUE(Near(r->localScale(), {4, 2, 3}));
  TransformExtend::DOLocalScale(r, 0.5f, 0.2f, engine::Ease::OutQuad, [&] { ++done; });
  w.Advance(0.25f);
  // The version that takes a single number sets x and y and leaves z at 3.
  EXPECT_TRUE(Near(r->localScale(), {0.5f, 0.5f, 3}));
  EXPECT_EQ(done, 2);
}

TEST(ColorExtend, AlphasAndColourText) {
  engine::testing::World w;
  using engine::Color;
  // A whole number is read on the scale of 0 to 255, so 51 gives 0.2, while a float is taken as
  // the alpha itself. The type of the literal picks the overload. A negative value of either type
  // gives full alpha.
  EXPECT_EQ(ColorExtend::SetAlpha(Color(1, 0, 0, 0.3f), 51).a, 0.2f);
  EXPECT_EQ(ColorExtend::SetAlpha(Color(1, 0, 0, 0.3f), -1).a, 1);
  EXPECT_EQ(ColorExtend::SetAlpha(Color(1, 0, 0, 0.3f), 0.5f), Color(1, 0, 0, 0.5f));
  EXPECT_EQ(ColorExtend::SetAlpha(Color(1, 0, 0, 0.3f), -0.5f).a, 1);
  // The result is red, green, blue and alpha in hex. The half green becomes 80, and the alpha
  // comes from the second argument, 128, in place of the colour's own 1.
  EXPECT_EQ(ColorExtend::ConverterColor(Color(1, 0.5f, 0, 1), 128), "FF800080");
  // The colour's alpha of 0.1 is ignored: the tag is written with FF.
  EXPECT_EQ(ColorExtend::ConvertStringColor("Hi", Color(0, 1, 0, 0.1f)),
            "<color=#00FF00FF>Hi</color>");

  auto* sr = GameObject::Create("s")->AddComponent<engine::SpriteRenderer>();
  sr->color = Color(0.2f, 0.4f, 0.6f, 1);
  EXPECT_EQ(ColorExtend::SetAlpha(sr, 0.25f), Color(0.2f, 0.4f, 0.6f, 0.25f));
  auto* img = engine::CreateUIObject("i")->AddComponent<engine::Image>();
  EXPECT_EQ(ColorExtend::SetColor(img, Color(0, 0, 1, 1)), Color(0, 0, 1, 1));
  // The cast selects the overload for graphics in general instead of one for images.
  EXPECT_EQ(ColorExtend::SetAlpha(static_cast<engine::Graphic*>(img), 0.1f).a, 0.1f);
}

TEST(SpriteRendererExtend, DrawModeSwitches) {
  engine::testing::World w;
  using M = engine::SpriteDrawMode;
  struct Case {
    M from;
    bool whole;  // SetSize, else SetSizeX
    M want;
  };
  // Setting the whole size ends in Sliced from either mode tried. Setting the width alone turns
  // Simple into Tiled and keeps a mode that is already Sliced or Tiled.
  const Case cases[] = {{M::Simple, true, M::Sliced},
                        {M::Tiled, true, M::Sliced},
                        {M::Simple, false, M::Tiled},
                        {M::Sliced, false, M::Sliced},
                        {M::Tiled, false, M::Tiled}};
  for (const Case& c : cases) {
    // A new renderer for each row, so no row starts from the mode the last one left.
    auto* sr = GameObject::Create("s")->AddComponent<engine::SpriteRenderer>();
    sr->drawMode = c.from;
    sr->size = {1, 1};
    if (c.whole)
      SpriteRendererExtend::SetSize(sr, 3, 4);
    else
      SpriteRendererExtend::SetSizeX(sr, 3);
    EXPECT_EQ(sr->drawMode, c.want);
    // With the width alone, the height stays at the 1 it was given above.
    EXPECT_EQ(sr->size, engine::vec2(3, c.whole ? 4 : 1));
  }
}

TEST(MovementExtend, JumpsLandWhereAsked) {
  // The arguments are the peak height, the height to end at and the time of that end, all measured
  // from the start of the jump.
  JumpData up = MovementExtend::CalculateJumpData(2, 0.5f, 1.5f);
  EXPECT_NEAR(JumpDataExtend::GetPositionAtTime(up, 1.5f), 0.5f, 1e-4) << "down to p at t";
  // Upward speed is used up after velocity divided by the pull of gravity. Gravity is negative
  // here, hence the sign, and the height at that moment must be the peak.
  float apexT = up.initialVelocity / -up.gravity;
  EXPECT_NEAR(JumpDataExtend::GetPositionAtTime(up, apexT), 2, 1e-4);

  float time = 0;
  vec3 start(1, 2, 3), end(4, 1, -3);
  // The flight time is an output, passed by reference and worked out from the height and the
  // gravity. Positions along the arc are relative to the start, so landing is compared with end -
  // start.
  JumpData3D arc = MovementExtend::CalculateJumpData(start, end, 1.5f, -9.8f, time);
  EXPECT_GT(time, 0);
  EXPECT_TRUE(Near(JumpDataExtend::GetPositionAtTime(arc, time), end - start));
  // There is no pull along z, so half the time covers half the way: -3 of -6.
  EXPECT_NEAR(JumpDataExtend::GetPositionAtTime(arc, time / 2).z, (end - start).z / 2, 1e-4);

  // Here the duration is given and each axis gets its own bulge. An axis with a bulge of 0 needs
  // no acceleration.
  JumpData3D bulge = MovementExtend::CalculateJumpData({0, 0, 0}, {2, 3, 1}, {3, 1, 0}, 2);
  EXPECT_TRUE(Near(JumpDataExtend::GetPositionAtTime(bulge, 2), {2, 3, 1}));
  EXPECT_EQ(bulge.gravity.z, 0) << "no offset: a straight run";

  vec3 p0(0), p1(1, 2, 0), p2(3, 0, 0);
  // The speed along a quadratic curve is twice the first leg at its start, here (2, 4, 0), and
  // twice the second leg at its end, (4, -4, 0). The parameter 5 is clamped to 1 and so gives the
  // end value.
  EXPECT_TRUE(Near(MovementExtend::CalculateQuadraticVelocity(0, p0, p1, p2), 2.f * (p1 - p0)));
  EXPECT_TRUE(Near(MovementExtend::CalculateQuadraticVelocity(5, p0, p1, p2), 2.f * (p2 - p1)));
}

TEST(DateTimeConverter, CountDownsAndDates) {
  engine::testing::World w;
  std::time_t now = engine::Clock::LocalNow();
  // Hours appear only when there are some. Whole days are dropped: one day, two hours and five
  // minutes show as 02:05:00. A moment that is now or past gives an empty text.
  const std::pair<long, std::string> spans[] = {{59, "00:59"},
                                                {3601, "01:00:01"},
                                                {86400 + 2 * 3600 + 5 * 60, "02:05:00"},
                                                {0, ""},
                                                {-30, ""}};
  for (const auto& [s, want] : spans) EXPECT_EQ(DateTimeConverter::ToCountDown(now + s), want) << s;

  std::time_t iso = DateTimeConverter::ToDateTime("2024-05-01 13:45:00");
  // Copied at once, because localtime returns a pointer to shared storage that a later call may
  // overwrite.
  std::tm t = *std::localtime(&iso);
  // The year field counts from 1900, so 124 is 2024 and the 99 below is 1999.
  EXPECT_EQ(t.tm_year, 124);
  EXPECT_EQ(t.tm_hour, 13);
  EXPECT_EQ(DateTimeConverter::ToDateTime("05/01/2024 01:45:00 PM"), iso);
  EXPECT_EQ(DateTimeConverter::ToDateTime("2024-05-01T13:45"), iso);
  std::time_t fallback = DateTimeConverter::ToDateTime("not a date");
  std::tm f = *std::localtime(&fallback);
  EXPECT_EQ(f.tm_year, 99);
  EXPECT_EQ(f.tm_mday, 1);
  EXPECT_EQ(f.tm_hour, 0);
  // 2023 has no 29 February; the text is refused instead of rolling over to 1 March.
  EXPECT_EQ(DateTimeConverter::ToDateTime("2023-02-29 10:00:00"), fallback);
  // Text left over after a valid date makes the whole input invalid.
  EXPECT_EQ(DateTimeConverter::ToDateTime("2024-05-01 13:45:00 tail"), fallback);
}

TEST(ShapeTransform, PlaceholdersAsFarAsBothListsReach) {
  engine::testing::World w;
  auto* shape = GameObject::Create("shape")->AddComponent<ShapeTransform>();
  for (int i = 0; i < 3; ++i) {
    auto* p = GameObject::Create("p", shape->transform())->transform();
    p->SetLocalPosition({float(i), 1, 0});
    shape->posList.push_back(p);
  }
  // Of the three placeholders the middle one is emptied, and of the four items the third is null.
  // That leaves the first pair as the only complete one, and neither gap may stop the call.
  shape->posList[1].Reset();
  std::vector<engine::Transform*> items;
  for (int i = 0; i < 4; ++i) items.push_back(GameObject::Create("item")->transform());
  items[2] = nullptr;
  EXPECT_EQ(shape->SetChildPos(items), shape);
  // Counts the slots, including the emptied one.
  EXPECT_EQ(shape->totalPos(), 3);
  EXPECT_TRUE(Near(items[0]->localPosition(), {0, 1, 0}));
  EXPECT_EQ(items[1]->localPosition(), vec3(0)) << "its placeholder is missing";
  EXPECT_EQ(items[3]->localPosition(), vec3(0)) << "beyond the placeholders";
}

TEST(UI_Util, PointerOverUIByLayer) {
  engine::testing::World w;
  GameObject* canvas = engine::CreateUIObject("Canvas");
  canvas->AddComponent<engine::Canvas>();
  auto* button = engine::CreateUIObject("button", canvas->transform());
  button->AddComponent<engine::Image>();
  auto* decor = engine::CreateUIObject("decor", canvas->transform());
  decor->AddComponent<engine::Image>();
  auto* dr = static_cast<engine::RectTransform*>(decor->transform());
  // Moved aside so that the pointer can be put over one graphic at a time.
  dr->SetAnchoredPosition({300, 0});
  decor->layer = 0;  // a graphic off the UI layer does not count

  const engine::vec2 centre(540, 960);
  w.MoveToScreen(centre);
  EXPECT_TRUE(UI_Util::IsPointerOverUIElement());
  w.MoveToScreen(centre + engine::vec2(300, 0));
  EXPECT_FALSE(UI_Util::IsPointerOverUIElement());
  // A corner with no graphic under it.
  w.MoveToScreen({5, 5});
  EXPECT_FALSE(UI_Util::IsPointerOverUIElement());
}

TEST(GameUtil, FirstPlayLevelIsOneOfTheChores) {
  engine::testing::World w;
  // Starts as a real chore, so the check for start below proves that the call resets its output
  // even when it answers false.
  E_Level level = E_Level::tv;
  EXPECT_FALSE(GameUtil::IsFTUE_Level(level)) << "no configuration before loading";
  EXPECT_EQ(level, E_Level::start);
  GameObject::Create("DataManager")->AddComponent<DataManager>();
  w.Frames(1);
  ASSERT_TRUE(DataManager::IsLoaded());
  GameConfig& config = *DataManager::GameConfig();

  // A chore can be given by name in any case or by number, as with "tv" and "5". The values start
  // and hause are no chores, whether written as names or as "0" and "253". Numbers outside the
  // chores, such as 37 and -1, and unknown words are refused too.
  const std::pair<const char*, E_Level> cases[] = {
      {"tv", E_Level::tv},       {"TV", E_Level::tv},       {"tUmTrAsH", E_Level::TumTrash},
      {"5", E_Level::tv},        {"36", E_Level::TumTrash}, {"", E_Level::start},
      {"hause", E_Level::start}, {"253", E_Level::start},   {"start", E_Level::start},
      {"0", E_Level::start},     {"37", E_Level::start},    {"99", E_Level::start},
      {"-1", E_Level::start},    {"telly", E_Level::start},
  };
  for (const auto& [text, want] : cases) {
    config.SetFTUE_Level(text);
    // Preset to a value that no row expects, so a call that leaves the output untouched fails.
    E_Level got = E_Level::hause;
    EXPECT_EQ(GameUtil::IsFTUE_Level(got), want != E_Level::start) << text;
    EXPECT_EQ(got, want) << text;
  }
  // A valid level is put back first, so the two refusals below can come only from the switch and
  // from the stored flag.
  config.SetFTUE_Level("tv");
  config.FTUE_Play = false;
  EXPECT_FALSE(GameUtil::IsFTUE_Level(level)) << "switched off remotely";
  config.FTUE_Play = true;
  PlayerData::SetFTUE_PLAY(true);
  EXPECT_FALSE(GameUtil::IsFTUE_Level(level)) << "already played";
}

TEST(GameUtil, PlayFxMovesAndPlaysOnlyWhenFree) {
  engine::testing::World w;
  GameObject* holder = GameObject::Create("holder");
  // Away from the origin, so that world and local positions differ in the checks below.
  holder->transform()->SetPosition({10, 10, 0});
  GameObject* g = GameObject::Create("fx", holder->transform());
  auto* ps = g->AddComponent<engine::ParticleSystem>();
  ps->playOnAwake = false;
  ps->Stop();
  g->transform()->SetPosition({0, 0, 5});
  g->SetActive(false);

  // The effect takes x and y from the target but keeps its own depth: asked for z 9, it stays at
  // 5. It is also switched on, having been inactive.
  GameUtil::PlayFx(ps, vec3(2, 3, 9), false);
  EXPECT_TRUE(Near(g->transform()->position(), {2, 3, 5}));
  EXPECT_TRUE(engine::Log::Contains("aaaaaaaaaa:(2.00, 3.00, 5.00)"));
  EXPECT_TRUE(g->activeSelf());
  EXPECT_TRUE(ps->isPlaying());
  GameUtil::PlayFx(ps, vec3(7, 7, 0), false);
  EXPECT_TRUE(Near(g->transform()->position(), {2, 3, 5})) << "a busy effect is left alone";
  // The last argument forces a restart, so even a playing effect is moved.
  GameUtil::PlayFx(ps, vec3(7, 7, 0), true);
  EXPECT_TRUE(Near(g->transform()->position(), {7, 7, 5}));

  // The number of lines is noted to show that the overload taking a transform logs nothing, unlike
  // the one taking a position.
  int lines = static_cast<int>(engine::Log::Captured().size());
  auto* origin = GameObject::Create("origin")->transform();
  GameUtil::PlayFx(ps, origin, true);
  EXPECT_TRUE(Near(g->transform()->position(), {7, 7, 5})) << "the origin does not move it";
  EXPECT_EQ(static_cast<int>(engine::Log::Captured().size()), lines);

  GameUtil::PlayFxLocalPos(ps, vec3(1, 2, 3), false);
  EXPECT_TRUE(Near(g->transform()->position(), {7, 7, 5})) << "still playing";
  // Clearing the live particles as well frees the effect at once; the next call may then move it.
  ps->Stop(true, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
  GameUtil::PlayFxLocalPos(ps, vec3(0), false);
  // The local version keeps the depth too: x and y become 0 under the holder while z remains 5.
  EXPECT_TRUE(Near(g->transform()->localPosition(), {0, 0, 5}));
  EXPECT_TRUE(ps->isPlaying());
}

TEST(ParticleLockAt, ParticlesFlyOntoTheTarget) {
  engine::testing::World w;
  GameObject* g = GameObject::Create("stars");
  // Kept inactive while the particle system is set up, so that the component wakes with the final
  // values and picks up the lifetime of 1.5.
  g->SetActive(false);
  auto* ps = g->AddComponent<engine::ParticleSystem>();
  ps->playOnAwake = false;
  ps->loop = false;
  // With no steady rate and no start speed, particles come only from the burst, and their movement
  // only from the component under test.
  ps->rateOverTime = 0;
  ps->startLifetime = engine::MinMaxValue(1.5f);
  ps->startSpeed = engine::MinMaxValue(0.f);
  ps->simulationSpace = engine::ParticleSystemSimulationSpace::World;
  auto* lock = g->AddComponent<ParticleLockAt>();
  g->SetActive(true);
  EXPECT_EQ(lock->particle.get(), ps);
  EXPECT_EQ(lock->startLifetime, 1.5f);
  EXPECT_GE(lock->mParticles.size(), 1000u);

  auto* from = GameObject::Create("from")->transform();
  from->SetPosition({-2, 1, 0});
  auto* counter = GameObject::Create("counter")->transform();
  counter->SetPosition({3, 4, 2});
  lock->lockAtTime = 1;
  int arrived = 0, first = 0;
  lock->OnEmitDone.Add([&](int) { ++arrived; });
  lock->OnTarget.Add([&](int) { ++first; });
  // A single burst of four at time 0.
  std::vector<engine::ParticleBurst> bursts{{0, 4}};
  lock->Emit(from, counter, &bursts, false);
  EXPECT_TRUE(Near(g->transform()->position(), {-2, 1, 0}));
  w.Frames(1);
  EXPECT_EQ(ps->particleCount(), 4);
  // Right after Emit the effect stood at the source's depth, 0; one frame later it has the
  // target's, 2. It has no parent, so local and world depth are the same.
  EXPECT_EQ(g->transform()->localPosition().z, 2) << "the effect follows the target's depth";
  // Longer than the lifetime of 1.5 seconds, so all four particles have ended, each reported once
  // as arrived.
  w.Advance(1.6f);
  EXPECT_EQ(arrived, 4);
  EXPECT_GE(first, 1);
  EXPECT_EQ(ps->particleCount(), 0);
}
