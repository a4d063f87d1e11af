/*
 * Opens a chore either alone or from a booted house, and builds whole gestures out of single
 * pointer steps. The gestures run through the world this object was given and use up simulated
 * frames. The static probes instead read shared state, such as the sound manager, the log, the
 * player data and a rendered frame, and report it as it stands at the call. A test must therefore
 * let frames pass before it asks about anything that takes time.
 */
#include "tests/e2e/chore_play.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "foundation/data_manager.h"
#include "foundation/in_game_data.h"
#include "foundation/player_data.h"
#include "house/c_player_level_done.h"
#include "house/c_return_button.h"
#include "house/c_saund_mananger.h"
#include "house/dev_level.h"
#include "house/house_links.h"
#include "house/toolkit/layout_rules.h"
#include "tests/e2e/house_play.h"

using engine::vec3;

LevelsManagerBase* ChorePlay::Open(const std::string& level) {
  LevelsManagerBase* m = DevLevel::Start(level);
  // A chore is played alone here: the end-of-level screen (and the ads it offers) has tests of
  // its own, played from the house.
  if (dynamic_cast<C_PlayerLevelDone*>(HouseLinks::LevelDoneScreen()))
    HouseLinks::SetLevelDoneScreen(nullptr);
  return m;
}

LevelsManagerBase* ChorePlay::OpenFromTheHouse(engine::testing::World& w, RoomId room,
                                               E_Level level) {
  // Player data is loaded first, then the room and the owned items are set, all ahead of the boot,
  // so the house comes up with them already in place.
  DevLevel::LoadPlayerData();
  DataManager::GameConfig()->FTUE_Room = ToString(room);
  for (DessingType t : {DessingType::Hat, DessingType::Glass, DessingType::Shirt})
    for (auto& item : InGameData::instance.GetDressingDatas(t)) item->SetUnlocked(true);
  if (!house_play::BootHouse(w)) return nullptr;
  house_play::UseReturningEndScreen();
  if (!house_play::OpenFromSpot(w, level)) return nullptr;
  Level* l = house_play::OpenLevel(level);
  return l ? l->mananger.get() : nullptr;
}

// Waits for the button to exist as well as to be active, since a tap sent earlier would be lost.
bool ChorePlay::LeaveThroughTheReturnButton(engine::testing::World& w) {
  if (!w.WaitUntil([] { return C_ReturnButton::mc_thic && C_ReturnButton::mc_thic->_activ; }, 3))
    return false;
  house_play::TapUI(w, C_ReturnButton::mc_thic->btnReturn.get());
  return w.WaitUntil(house_play::Interactive, 8);
}

// Samples the state once without waiting, so call it after LeaveThroughTheReturnButton has
// returned true.
bool ChorePlay::LeftHalfDone(E_Level level) {
  C_Level* spot = house_play::Spot(level);
  return spot && !spot->_clean && !PlayerData::IsDoneLevel(level) &&
         house_play::OpenLevel(level) == nullptr && !AnyChoreVoicePlaying();
}

// NaN makes a later near-check fail, where a zero vector could pass by chance.
vec3 ChorePlay::ColliderAt(engine::GameObject* root, const std::string& name) {
  auto found = LayoutRules::CollidersNamed(root, name);
  return found.empty() ? vec3(NAN) : found[0]->transform()->position();
}

engine::testing::WorldOptions ChorePlay::Portrait(uint32_t seed) {
  engine::testing::WorldOptions o;
  o.seed = seed;
  o.screenWidth = 540;
  o.screenHeight = 960;
  return o;
}

void ChorePlay::Drag(vec3 from, vec3 to, int frames) {
  Press(from);
  Carry(to, frames);
  Release();
}

// An empty path does nothing and a single point is just press and release. Four points at the
// default 4 frames per leg make three legs, 12 frames.
void ChorePlay::Scrub(const std::vector<vec3>& path, int framesPerLeg) {
  if (path.empty()) return;
  Press(path.front());
  for (size_t i = 1; i < path.size(); ++i) Carry(path[i], framesPerLeg);
  Release();
}

void ChorePlay::Hold(vec3 from, vec3 at, float seconds, int frames) {
  Press(from);
  Carry(at, frames);
  w_.Advance(seconds);  // the finger stays down: every frame is a drag frame
  Release();
}

void ChorePlay::Tap(vec3 at, int times) {
  for (int i = 0; i < times; ++i) {
    if (i > 0) w_.Frames(1);
    w_.Tap(at);
  }
}

std::string ChorePlay::WorkLoop() {
  C_SaundMananger* s = C_SaundMananger::mc_this.get();
  auto* v = s ? s->mh_LevelsSaundLong_0.get() : nullptr;
  return v && v->isPlaying() && v->clip ? v->clip->name : "";
}

int ChorePlay::Errors() {
  return engine::Log::Count(engine::LogLevel::Error) +
         engine::Log::Count(engine::LogLevel::Exception);
}

bool ChorePlay::AnyChoreVoicePlaying() {
  C_SaundMananger* s = C_SaundMananger::mc_this.get();
  if (!s) return false;
  for (auto* v : {&s->mh_LevelsSaundClick_0, &s->mh_LevelsSaundClick_1, &s->mh_LevelsSaundLong_0,
                  &s->keepInLevelFromActive})
    if (*v && (*v)->isPlaying()) return true;
  return false;
}

bool ChorePlay::Shot(const std::string& name) const {
  // A variable that is set but empty counts as unset.
  const char* dir = std::getenv("TIDY_SCREENSHOT_DIR");
  return engine::Renderer::Screenshot((dir && *dir ? std::string(dir) : w_.dataDir()) + "/" + name);
}

// Screen pixels have their origin bottom-left; frame rows run from the top.
engine::Color ChorePlay::PixelAt(const engine::raster::Image& frame, vec3 world) {
  // The y axis is flipped for the frame: with 960 rows, a screen y of 100 reads row 860.
  vec3 s = engine::Camera::main()->WorldToScreenPoint(world);
  return frame.ReadPixel(int(std::floor(s.x)), int(std::floor(float(frame.Height()) - s.y)));
}

int ChorePlay::Differing(const engine::raster::Image& frame, vec3 at, const engine::Color& c,
                         float half) {
  // Samples every 0.05 world units, not every pixel, so the default half size gives about 11
  // points a side. The three channel differences are summed: 0.05 in each gives 0.15 and counts,
  // 0.03 in each gives 0.09 and does not. Alpha is ignored.
  int n = 0;
  for (float dx = -half; dx <= half; dx += 0.05f)
    for (float dy = -half; dy <= half; dy += 0.05f) {
      engine::Color p = PixelAt(frame, at + vec3(dx, dy, 0));
      if (std::fabs(p.r - c.r) + std::fabs(p.g - c.g) + std::fabs(p.b - c.b) > 0.12f) ++n;
    }
  return n;
}
