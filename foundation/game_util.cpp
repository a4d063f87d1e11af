/*
 * Plays short tweens and particle effects and tells which tutorial chore is due, through static
 * methods that keep no state of their own. The two PlayFx overloads share one path: a Transform is
 * turned into its position, and a null one into the origin, which leaves the effect where it is.
 * ButtonDoScale uses the button's enabled flag as its lock from the tap until the tween completes.
 * IsFTUE_Level reads the game config and the player's data and hands the level back through its
 * reference argument.
 */
#include "foundation/game_util.h"

#include <cstdio>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "foundation/data_manager.h"
#include "foundation/player_data.h"

engine::Tween GameUtil::DoScale(engine::Transform* tf, float slX, float sclY, float time,
                                int loop) {
  return engine::DOScale(tf, engine::vec3(slX, sclY, 1), time)
      .SetLoops(loop, engine::LoopType::Yoyo);
}

void GameUtil::ButtonDoScale(engine::Button* tf, std::function<void()> complete, float time,
                             SoundClickDefine soundClickDefine) {
  if (!tf || !tf->enabled()) return;
  ClickSound::Play(soundClickDefine);
  tf->SetEnabled(false);
  // The callback holds this Ref and tests it, since the button may be gone when the tween ends.
  engine::Ref<engine::Button> button = tf;
  engine::DOScale(tf->transform(), tf->transform()->localScale() * 0.8f, time)
      .SetLoops(2, engine::LoopType::Yoyo)
      .OnComplete([button, complete] {
        if (button) button->SetEnabled(true);
        if (complete) complete();
      });
}

void GameUtil::PlayFx(engine::ParticleSystem* ps, engine::Transform* tf, bool playNow) {
  PlayFx(ps, tf ? tf->position() : engine::vec3(0), playNow);
}

void GameUtil::PlayFx(engine::ParticleSystem* ps, engine::vec3 tf, bool playNow) {
  if (!ps || (!playNow && !ps->isStopped())) return;
  // The squared length is tested, so 1e-10 stands for a distance of 0.00001 from the origin.
  if (glm::dot(tf, tf) >= 1e-10f) {
    engine::vec3 p(tf.x, tf.y, ps->transform()->position().z);
    ps->transform()->SetPosition(p);
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", p.x, p.y, p.z);
    engine::Log::Info(std::string("aaaaaaaaaa:") + buf);
  }
  ps->gameObject()->SetActive(true);
  ps->Play();
}

void GameUtil::PlayFxLocalPos(engine::ParticleSystem* ps, engine::vec3 tf, bool playNow) {
  if (!ps || !(playNow || ps->isStopped())) return;
  engine::vec3 local = ps->transform()->localPosition();
  ps->transform()->SetLocalPosition({tf.x, tf.y, local.z});
  ps->gameObject()->SetActive(true);
  ps->Play();
}

bool GameUtil::IsFTUE_Level(E_Level& eLevel) {
  // Set before the early returns, so a false result comes with start.
  eLevel = E_Level::start;
  const GameConfig* config = DataManager::GameConfig();
  if (!config || !config->FTUE_Play || PlayerData::FTUE_PLAY()) return false;
  std::string text = config->FTUE_Level();
  if (text.empty()) return false;
  std::optional<E_Level> level = ParseLevel(text, true);
  // Only the 36 chores: neither the start state, the house states nor any other number.
  if (!level || !IsChoreLevel(static_cast<int>(*level))) return false;
  eLevel = *level;
  return true;
}
