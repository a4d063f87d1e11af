// GameUtil: the shared squash pulse of chore objects, the press animation of buttons with their
// click, and the first-play level test.
#pragma once
#include <functional>

#include "engine/core/transform.h"
#include "engine/core/tween.h"
#include "engine/render/particle_system.h"
#include "engine/ui/selectable.h"
#include "foundation/click_sound.h"
#include "foundation/level_ids.h"

class GameUtil {
 public:
  // Local scale to (slX, sclY, 1) and back, loop yoyo loops (-1: until killed).
  static engine::Tween DoScale(engine::Transform* tf, float slX, float sclY, float time, int loop);
  // A disabled button does nothing, so a double tap acts once. Else: the click, the button
  // disabled and pressed to 0.8 of its scale and back over 2 x time, then enabled again and
  // complete called.
  static void ButtonDoScale(engine::Button* tf, std::function<void()> complete = {},
                            float time = 0.2f,
                            SoundClickDefine soundClickDefine = SoundClickDefine::btn_play);
  // Play an effect at a place: its x and y move there (its z kept) unless the place is the
  // origin. An effect still playing is left alone unless playNow.
  static void PlayFx(engine::ParticleSystem* ps, engine::Transform* tf, bool playNow);
  static void PlayFx(engine::ParticleSystem* ps, engine::vec3 tf, bool playNow);
  // The same with a local position, the origin included.
  static void PlayFxLocalPos(engine::ParticleSystem* ps, engine::vec3 tf, bool playNow);
  // Whether the first-time tutorial chore is due, and which one.
  static bool IsFTUE_Level(E_Level& eLevel);
};
