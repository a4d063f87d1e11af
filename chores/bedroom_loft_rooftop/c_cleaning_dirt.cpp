/*
 * Wears dirt away stroke by stroke until it vanishes, and pulses the scale of a set of parts.
 * Apply lowers one stored value, the alpha of a patch or the scale of a web, and copies it to the
 * picture; once that value is low enough, Vanish reports to the chore and deactivates the object.
 * Being inactive is what counts as clean, so StartGame alone does not bring a thing back.
 */
#include "chores/bedroom_loft_rooftop/c_cleaning_dirt.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "house/toolkit/c_particle.h"
#include "house/toolkit/mover_kit.h"

namespace {

// Gone: the star burst with its sound, the chore told, the thing hidden.
void Vanish(engine::Behaviour* b, const Receiver<ICleaningCount>& chore) {
  C_Particle::f_ActivParticle(b->transform()->position(), -0.1f, true);
  if (ICleaningCount* m = chore.get()) m->AddCount();
  b->gameObject()->SetActive(false);
}

}  // namespace

void C_MudCleaning::StartGame() {
  _color = engine::Color::white();
  if (mh_spriteRenderer) mh_spriteRenderer->color = _color;
}

// True comes back only from the stroke that makes the patch vanish.
bool C_MudCleaning::Apply(float amount) {
  if (!gameObject()->activeSelf()) return false;  // swept already: counted once
  if (_color.a > kGone) {
    _color.a -= amount;
    if (mh_spriteRenderer) mh_spriteRenderer->color = _color;
    return false;
  }
  Vanish(this, c_cleaningMananger);
  return true;
}

float C_MudCleaning::Progress() const { return IsClean() ? 1 : FadeProgress(_color.a, kGone); }

bool C_MudCleaning::IsClean() const { return !gameObject()->activeSelf(); }

void C_Spiderweb::StartGame() {
  _scale = _startScale;
  if (mh_spiderweb) mh_spiderweb->SetLocalScale({_scale, _scale, 1});
}

bool C_Spiderweb::Apply(float amount) {
  if (!gameObject()->activeSelf()) return false;
  if (_scale > kGone) {
    _scale -= amount;
    if (mh_spiderweb) mh_spiderweb->SetLocalScale({_scale, _scale, 1});
    return false;
  }
  Vanish(this, c_cleaningMananger);
  return true;
}

float C_Spiderweb::Progress() const {
  if (IsClean()) return 1;
  // A start scale of 0.2 or less would make the divisor zero or negative, so 1 is used instead.
  // From 1, a scale of 0.6 gives 0.4 / 0.8 = 0.5.
  const float from = _startScale > kGone ? _startScale : 1;
  return std::clamp((from - _scale) / (from - kGone), 0.0f, 1.0f);
}

bool C_Spiderweb::IsClean() const { return !gameObject()->activeSelf(); }

engine::Routine PulseParts(std::vector<engine::Transform*> parts,
                           const engine::AnimationCurve& curve, float rate) {
  // Each ref is tested again at every step, so an empty one is skipped. The curve is held by
  // reference and must outlive the routine.
  std::vector<engine::Ref<engine::Transform>> alive(parts.begin(), parts.end());
  co_await MoverKit::Motion(rate, [&alive, &curve](float t) {
    const float s = curve.Evaluate(t);
    for (auto& p : alive)
      if (p) p->SetLocalScale({s, s, 1});
  });
}

ENGINE_COMPONENT(C_MudCleaning, c_cleaningMananger, mh_spriteRenderer, id);
ENGINE_COMPONENT(C_Spiderweb, c_cleaningMananger, mh_spiderweb, _startScale);
