/*
 * Wears down or pulls in floor items as the vacuum is dragged over them, and brings the vacuum in
 * and out of the scene. For each hit object the vacuum looks up its C_TrashFloor and, by tag,
 * either fades it or draws it toward the probe. An item that vanishes reports once to its chore,
 * which may answer within the same call by setting the vacuum's _done. The vacuum reads that flag
 * after its next glide home, to choose between working on and sliding out.
 */
#include "chores/bedroom_loft_rooftop/c_floor_tools.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "foundation/game_util.h"
#include "house/c_saund_mananger.h"
#include "house/toolkit/c_particle.h"
#include "house/toolkit/mover_kit.h"

using engine::vec3;

// ---- a floor item ----

void C_TrashFloor::StartGame() {
  _color = engine::Color(1, 1, 1, 1);
  if (mh_spriteRenderer) mh_spriteRenderer->color = _color;
  _zRot = 0;
  transform()->SetLocalRotation(engine::quat(1, 0, 0, 0));
  // A layout started again shows what an earlier play took up (nothing could be cleared
  // otherwise, and the chore would never end).
  gone_ = false;
  gameObject()->SetActive(true);
}

bool C_TrashFloor::Apply(float amount) {
  if (gone_) return false;
  // The test comes before the wear, so the hit that reaches the limit does not yet remove the
  // spot. From alpha 1, about sixteen hits of 0.05 bring it to 0.2, and a further hit makes it
  // vanish.
  if (_color.a > kGoneAt) {
    _color.a -= amount;
    if (mh_spriteRenderer) mh_spriteRenderer->color = _color;
    return false;
  }
  return Vanish();
}

bool C_TrashFloor::Clear(vec3 pos) {
  if (gone_) return false;
  const vec3 p = transform()->position();
  if (glm::length(engine::vec2(p - pos)) <= kReach) return Vanish();
  // The wobble clock moves per call, not per second: one sweep of the curve takes about fifty hits
  // at any frame rate.
  _zRot += 0.02f;
  if (_zRot > 1) _zRot = 0;
  // With w fixed at 1 the quaternion has to be normalized to be a pure rotation. A curve value of
  // 0.1 turns the paper by about 11 degrees.
  transform()->SetLocalRotation(
      glm::normalize(engine::quat(1, 0, 0, ac_rotete.Evaluate(_zRot))));  // (w, x, y, z)
  // The paper covers a share of the remaining distance each hit: 6 percent at a frame time of 0.02
  // s. The clamp keeps a long frame from throwing it past the probe. Its own z is kept, so the
  // pull is flat.
  const float f = std::clamp(3 * engine::Time::deltaTime, 0.0f, 1.0f);
  transform()->SetPosition(p + (vec3(pos.x, pos.y, p.z) - p) * f);
  return false;
}

bool C_TrashFloor::Vanish() {
  // Set before the report, so that any further hit returns early and the item is counted once.
  gone_ = true;
  if (IFloorCount* m = c_floorMananger.get()) m->AddCount();
  C_Particle::f_ActivParticle(transform()->position(), -0.1f, false);
  C_SaundMananger::f_SaundLevelClick(soundDefine, 1);
  gameObject()->SetActive(false);
  return true;
}

float C_TrashFloor::Progress() const {
  if (gone_) return 1;
  return gameObject()->CompareTag("TrashPaper") ? 0 : FadeProgress(_color.a, kGoneAt);
}

// ---- the vacuum ----

C_Vacuum::C_Vacuum()
    : ScrubTool({.minStep = 0, .tag = "Mud", .moreTags = {"TrashPaper"}, .cast = Cast::FirstAny}) {}

void C_Vacuum::StartGame() {
  if (dust1) dust1->gameObject()->SetActive(false);
  if (dust2) dust2->gameObject()->SetActive(false);
  _activ = false;
  _done = false;
  _time = 0;
  ClearOverlay(mh_spriteRenderer.get());
  // Stopped before the slide starts: a return left over from an earlier play could otherwise move
  // the vacuum as well and switch _activ on too soon.
  StopAllRoutines();
  StartRoutine("IEStartGame", IEStartGame());
}

engine::Routine C_Vacuum::IEStartGame() {
  co_await SlideX(ac_startGame, kSlideRate);
  _activ = true;
}

void C_Vacuum::ProbePoints(std::vector<engine::Transform*>& out) {
  for (auto& t : mh_rays) out.push_back(t.get());
}

void C_Vacuum::OnDragFrame() {
  StartLoop(WorkLoop::Vacuum);
  // After the last item the vacuum may still be held, so the overlay is emptied here instead of
  // being animated until the release.
  if (_done)
    ClearOverlay(mh_spriteRenderer.get());
  else
    FlipBook(_time, mh_spriteRenderer.get(), ms_sprite, engine::Time::deltaTime);
}

ScrubTool::Stroke C_Vacuum::OnHit(engine::GameObject* hit, engine::Transform* probe, vec3 at) {
  auto* item = hit->GetComponent<C_TrashFloor>();
  if (!item) return Stroke::Ignored;
  if (hit->CompareTag("Mud")) {
    const int kind = item->id;
    item->Clear();
    if (kind == 2) GameUtil::PlayFx(dust2.get(), probe, false);
    if (kind == 1) GameUtil::PlayFx(dust1.get(), probe, false);
  } else {
    item->Clear(probe ? probe->position() : at);
  }
  return Stroke::Ignored;  // no wobble
}

void C_Vacuum::OnReleased() {
  ClearOverlay(mh_spriteRenderer.get());
  StartRoutine(kReturn, IEReturn());
}

void C_Vacuum::OnDisable() {
  // Hidden while held: its loop stops with it (the core does), and the overlay empties.
  ScrubTool::OnDisable();
  ClearOverlay(mh_spriteRenderer.get());
}

engine::Routine C_Vacuum::IEReturn() {
  _activ = false;
  ClearOverlay(mh_spriteRenderer.get());
  co_await GlideAlong(ac_returnX, ac_returnY, kReturnRate);
  // Read after the glide, so the choice rests on the state at its end: with items left the vacuum
  // becomes usable again, otherwise it goes on to leave.
  if (!_done) {
    _activ = true;
    co_return;
  }
  co_await MoverKit::Motion(1, [](float) {});  // a second's pause
  co_await SlideX(ac_startGame, kSlideRate, true);
  _activ = false;
}

ENGINE_COMPONENT(C_TrashFloor, c_floorMananger, mh_spriteRenderer, ac_rotete, soundDefine, id);
ENGINE_COMPONENT(C_Vacuum, mh_rays, mh_spriteRenderer, ms_sprite, ac_startGame, ac_returnX,
                 ac_returnY, dust1, dust2);
