/*
 * Applies the progress rules for this start, settles which character is played, then waits for the
 * game scene before unloading its own. A first-time player with selection enabled gets music and a
 * timed pick, and the hand-off begins when the cheer animation ends. In the other cases the
 * character comes from stored or configured data and the hand-off begins at once. A click and the
 * timer both end in Pick, where touched lets only the first one through.
 */
#include "house/select_character.h"

#include <algorithm>
#include <cctype>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "foundation/data_manager.h"
#include "foundation/dressing_data.h"
#include "foundation/in_game_data.h"
#include "foundation/level_ids.h"
#include "foundation/player_data.h"

namespace {
// The order must match the idles list in Awake, because tokens_ is indexed by it in both places.
void Slots(const SelectCharacter& s, engine::SkeletonGraphic* out[3]) {
  out[0] = s.kitten.get();
  out[1] = s.panda.get();
  out[2] = s.shiba.get();
}

bool ParseRoom(const std::string& name, RoomId& out) {
  auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  const std::string want = lower(name);
  for (auto& [n, v] : engine::EnumTable<RoomId>().values)
    if (lower(n) == want) {
      out = static_cast<RoomId>(v);
      return true;
    }
  return false;
}

GameConfig& StartConfig() {
  static GameConfig defaults;  // the shipped values, when the game runs without its data
  if (GameConfig* c = DataManager::GameConfig()) return *c;
  // Reset on each call without a config, so changes made through the returned reference do not
  // carry over to the next call.
  defaults = GameConfig();
  return defaults;
}
}  // namespace

void SelectCharacter::Awake() {
  bgAudioClip = engine::Resources::Load<engine::AudioClip>("Saund/Ogg/ms_select");
  clickAudioClip = engine::Resources::Load<engine::AudioClip>("Saund/Ogg/sx_select");
  const std::pair<engine::SkeletonGraphic*, const char*> idles[] = {
      {kitten.get(), "C_Char"}, {panda.get(), "L_Idle"}, {shiba.get(), "L_Like"}};
  int i = 0;
  for (auto [slot, anim] : idles) {
    if (slot && slot->state()) {
      slot->state()->SetAnimation(0, anim, true);
      tokens_[i] = slot->state()->Complete.Add([this](engine::TrackEntry* e) { OnComplete(e); });
    }
    // Counted even for a missing slot, which keeps each token at its slot's index for OnDestroy.
    ++i;
  }
  // The kitten slot gives the rabbit character, as the catalogue names it.
  if (kittenBtn) kittenBtn->onClick.AddListener([this] { Pick(kitten.get(), "Rabbit"); });
  if (pandaBtn) pandaBtn->onClick.AddListener([this] { Pick(panda.get(), "Panda"); });
  if (shibaBtn) shibaBtn->onClick.AddListener([this] { Pick(shiba.get(), "Shiba"); });
}

void SelectCharacter::OnDestroy() {
  engine::SkeletonGraphic* slots[3];
  Slots(*this, slots);
  for (int i = 0; i < 3; ++i)
    if (slots[i] && slots[i]->valid()) slots[i]->state()->Complete.Remove(tokens_[i]);
}

void SelectCharacter::Start() {
  engine::Application::targetFrameRate = 60;
  InGameData::instance.Init();
  ApplyStartProgress();

  GameConfig& config = StartConfig();
  if (config.FTUE_CharacterSelect()) {
    if (PlayerData::IsFirstChooseCharacter()) {
      PlayMusic();
      StartRoutine("IEAutoPick", IEAutoPick());
      return;  // the hand-off follows the chosen slot's cheer
    }
  } else {
    const std::string ftue = config.FTUE_Character();
    // The flag is cleared only if the configured id is accepted; otherwise it stays set and the
    // next check falls back to the panda.
    if (!ftue.empty() && PlayerData::IsFirstChooseCharacter() &&
        DressingData::SetPickedCharacter(ftue))
      PlayerData::SetIsFirstChooseCharacter(false);
    if (PlayerData::IsFirstChooseCharacter()) {
      DressingData::SetPickedCharacter("Panda");
      PlayerData::SetIsFirstChooseCharacter(false);
    }
  }
  StartRoutine("WaitSceneGameLoaded", WaitSceneGameLoaded());
}

void SelectCharacter::ApplyStartProgress() {
  if (StartConfig().restartOnOpenGame) {
    PlayerData::RestartGameOnOpen();
    return;
  }
  if (!PlayerData::IsDoneAllLevel()) return;
  RoomId room;
  if (!ParseRoom(PlayerData::LastPlayRoomID(), room)) {
    PlayerData::RestartGameOnOpen();
    return;
  }
  PlayerData::RemoveDoneRoomIds(room);
  const int r = static_cast<int>(room);
  // The room with value r owns levels 4r+1 to 4r+4. For r = 2, levels 9 to 12 keep their done mark
  // and the others up to the limit are cleared, which fits the done count of one room set below.
  for (int level = 1; level <= Config::MAX_ROOM_ID; ++level)
    if (level < 4 * r + 1 || level > 4 * r + 4)
      PlayerData::ClearDoneLevel(static_cast<E_Level>(level));
  PlayerData::SetDoneRoomCnt(1);
}

engine::Routine SelectCharacter::IEAutoPick() {
  co_await engine::Seconds{kAutoPickSeconds};
  engine::Button* buttons[] = {kittenBtn.get(), pandaBtn.get(), shibaBtn.get()};
  // Goes through the button's own click, so if the player has already picked, Pick returns early
  // and nothing changes.
  if (engine::Button* b = buttons[engine::Random::Range(0, 3)]) b->onClick.Invoke();
}

void SelectCharacter::Pick(engine::SkeletonGraphic* slot, const char* id) {
  if (touched) return;
  PlayClick();
  touched = true;
  if (slot && slot->state()) slot->state()->SetAnimation(0, "L_Happy", false);
  DressingData::SetPickedCharacter(id);
  PlayerData::SetIsFirstChooseCharacter(false);
  // Without an animation state no completion event will come, so the hand-off has to start here.
  if (!slot || !slot->state()) StartRoutine("WaitSceneGameLoaded", WaitSceneGameLoaded());
}

void SelectCharacter::OnComplete(engine::TrackEntry* entry) {
  // The looping idles report completion here too, at the end of each pass; only the cheer may
  // begin the hand-off.
  if (!entry || entry->animationName() != "L_Happy") return;
  if (!IsRoutineRunning("WaitSceneGameLoaded"))
    StartRoutine("WaitSceneGameLoaded", WaitSceneGameLoaded());
}

void SelectCharacter::PlayMusic() {
  if (!PlayerData::Music() || !bgAudioSource) return;
  bgAudioSource->clip = bgAudioClip;
  bgAudioSource->Play();
}

void SelectCharacter::PlayClick() {
  if (!PlayerData::Sound() || !clickAudioSource) return;
  clickAudioSource->clip = clickAudioClip;
  clickAudioSource->Play();
  StartRoutine("DecreaseBgSound", DecreaseBgSound());
}

engine::Routine SelectCharacter::DecreaseBgSound() {
  co_await engine::Seconds{0.1f};
  while (bgAudioSource && bgAudioSource->volume() > 0) {
    // The volume falls by one unit per second, so from 1 the music is gone in about a second. The
    // clamp at 0 is what ends the loop.
    bgAudioSource->SetVolume(std::max(0.0f, bgAudioSource->volume() - engine::Time::deltaTime));
    co_await engine::NextFrame{};
  }
}

engine::Routine SelectCharacter::WaitSceneGameLoaded() {
  for (;;) {
    engine::Scene* game = engine::SceneManager::GetSceneByBuildIndex(kGameBuildIndex);
    // The scene can be known before it has finished loading, so isLoaded is tested as well; this
    // scene stays up until then.
    if (game && game->isLoaded) break;
    co_await engine::NextFrame{};
  }
  engine::SceneManager::UnloadSceneAsync(kOwnBuildIndex);
}

ENGINE_COMPONENT(SelectCharacter, kitten, panda, shiba, kittenBtn, pandaBtn, shibaBtn,
                 bgAudioSource, clickAudioSource, touched);
