/*
 * Drives the two stair tools, the hammer for marks of kind 0 and the screwdriver for kind 1, both
 * idle until Full() holds. Each follows the finger until its probe meets an unfinished mark of its
 * kind, then works on that mark. Taking one tool sets _activInstrument on the other, which locks
 * it until the first has glided home. Both keep their open marks in l_allMark, and a return that
 * finds the list empty closes the panel through the manager.
 */
#include "chores/bedroom_loft_rooftop/stairs_hammer_screwdriver.h"

#include <algorithm>
#include <cstdio>

#include "chores/bedroom_loft_rooftop/stairs_mananger.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "foundation/game_util.h"
#include "house/c_saund_mananger.h"

using engine::Input;
using engine::vec2;
using engine::vec3;

namespace {
// Removes every entry equal to x; a list without x stays as it is.
template <class T>
void Erase(std::vector<T*>& l, T* x) {
  l.erase(std::remove(l.begin(), l.end(), x), l.end());
}

// The mark under a ray's nearest collider when it carries that kind and is not done yet.
MoverKit::Match MarkOfKind(int idBolt) {
  // The kind is captured by value, because the returned match is used after this call has ended.
  return [idBolt](const engine::RaycastHit& h) {
    if (!h.gameObject || !h.gameObject->CompareTag(C_MarkTarget::kTag)) return false;
    auto* m = h.gameObject->GetComponent<C_MarkTarget>();
    return m && m->_idBolt == idBolt && !m->done();
  };
}

// The nearest collider under the finger, through the main camera, within reach.
bool UnderFinger(float reach, engine::RaycastHit* hit) {
  engine::Camera* cam = engine::Camera::main();
  if (!cam) return false;
  return engine::Physics::Raycast(cam->ScreenPointToRay(Input::mousePosition()), hit, reach);
}
}  // namespace

// ---- shared

bool StairsTool::Full() const {
  // A tool with no linked manager falls back to the shared instance. With neither, the answer is
  // false and Update does nothing.
  const C_StairsMananger* m =
      c_stairsMananger ? c_stairsMananger.get() : C_StairsMananger::instance.get();
  return m && m->IsFullNail();
}

bool StairsTool::PressedOnMe() const {
  engine::RaycastHit hit;
  // The tool must be the nearest collider under the finger, so a press on something in front of it
  // does not take it.
  return UnderFinger(kReach, &hit) && hit.gameObject == gameObject();
}

void StairsTool::Follow() {
  const vec2 p = MoverKit::PointerWorld();
  transform()->SetPosition({p.x, p.y, transform()->position().z});
}

void StairsTool::Picture(int i) {
  // A null result leaves the current picture in place.
  const engine::SpriteRef* s = StairsAt(ms_sprite, size_t(i), this, "ms_sprite");
  if (s && mh_usedSpriteRendere) mh_usedSpriteRendere->sprite = *s;
}

void StairsTool::ActivGame(engine::Transform* tf) {
  if (!tf) return;
  const vec3 w = tf->position();
  // The tool is first put at tf in world space, so that its local position can be read back as the
  // end of the way home. Its own depth is kept.
  transform()->SetPosition({w.x, w.y, transform()->position().z});
  const vec3 l = transform()->localPosition();
  MoverKit::SetKey(ac_returnX, 1, 1, l.x);
  MoverKit::SetKey(ac_returnY, 1, 1, l.y);
}

engine::Routine StairsTool::GlideHome() {
  co_await MoverKit::LocalGlide(transform(), ac_returnX, ac_returnY, kReturnRate);
}

// ---- the hammer

void C_Hammer::Awake() {
  boxCollider = GetComponent<engine::BoxCollider>();
  if (strikePs) strikePs->gameObject()->SetActive(false);
}

void C_Hammer::StartGame() {
  // A glide still running would move the hammer off its home again and run the unlock at its end,
  // so it stops before the reset.
  StopRoutine("IEReturn");
  loop_.Stop();
  if (strikePs) strikePs->gameObject()->SetActive(false);
  transform()->SetLocalPosition(kHome);
  _activ = _activInstrument = _usedInstrument = false;
  _usedTarget = nullptr;
  _time = 0;
  l_allMark.clear();
  Picture(0);
  if (mh_molotokSpriteRenderer) mh_molotokSpriteRenderer->sprite = nullptr;
}

void C_Hammer::ShowArrows() {
  for (auto* m : l_allMark) m->ActiveArrow();
}

void C_Hammer::HideArrows() {
  for (auto* m : l_allMark) m->DeactiveArrow();
}

void C_Hammer::RemuveMark(C_MarkTarget* mark) { Erase(l_allMark, mark); }

RayProbe C_Hammer::StrikeProbe() const {
  // The probe is centred on mh_ray where that is set, and otherwise on the hammer itself.
  const vec3 c = mh_ray ? mh_ray->position() : transform()->position();
  const vec2 box = boxCollider ? vec2(boxCollider->size) : vec2(0);
  return RayProbe::Five(c, box, transform()->forward(), MarkOfKind(0));
}

void C_Hammer::Update() {
  if (!Full()) return;
  if (!_activ) {
    // A press while it rests hides the arrows over the nails, on it or not. It is not taken
    // while it flies home: the flight's end unlocks the screwdriver.
    if (!_activInstrument && Input::GetMouseButtonDown(0)) {
      HideArrows();
      if (!returning() && PressedOnMe()) {
        C_SaundMananger::f_SaundLevelClick(SoundDefine::TakeItems, 1);
        if (c_screwdriver) c_screwdriver->_activInstrument = true;
        // There is no return after this, so the hammer already follows the finger in the frame of
        // the press.
        _activ = true;
        _time = 0;
        for (auto* m : l_allMark) m->ActivBolt();
      }
    }
    if (!_activ) return;
  }
  if (_activInstrument) return;
  // While it is on a nail the release below is not read; f_DoneWork makes up for it when the nail
  // is finished.
  if (_usedInstrument) {
    Strike();
    return;
  }
  if (Input::GetMouseButton(0)) {
    Follow();
    engine::RaycastHit hit;
    if (StrikeProbe().Cast(&hit) >= 0) {
      // The probe's match accepts only objects with a C_MarkTarget, so the component is there.
      _usedTarget = hit.gameObject->GetComponent<C_MarkTarget>();
      _newPos = hit.transform->position();
      Picture(1);
      _usedInstrument = true;
    }
  }
  // Let go away from a nail: the blow's scale, pictures and sound are cleared before the glide
  // home.
  if (Input::GetMouseButtonUp(0)) {
    loop_.Stop();
    _time = 0;
    if (mh_molotok) mh_molotok->SetLocalScale({1, 1, 1});
    Picture(0);
    if (mh_molotokSpriteRenderer) mh_molotokSpriteRenderer->sprite = nullptr;
    StartRoutine("IEReturn", IEReturn());
  }
}

// On the nail: pulled onto it, a blow every N / 4 s; the release waits for the nail.
void C_Hammer::Strike() {
  const float dt = engine::Time::deltaTime;
  const vec3 p = transform()->position();
  const vec3 goal{_newPos.x, _newPos.y - kBelowNail, p.z};
  // The hammer covers a share of the remaining way each frame: with a share of 0.25 and 2 units
  // left it moves 0.5. The clamp keeps a long frame from carrying it past the nail.
  transform()->SetPosition(glm::mix(p, goal, std::clamp(kApproach * dt, 0.0f, 1.0f)));
  _time += kClock * dt;
  if (mh_molotok) {
    // The blow picture grows a little every frame until the next blow sets it back to 1.
    const vec3 s = mh_molotok->localScale();
    mh_molotok->SetLocalScale({s.x + kFlashGrow * dt, s.y + kFlashGrow * dt, 1});
  }
  const float n = float(ms_molotokSprite.size());
  // The number of blow pictures also sets the rhythm. With 3, a blow falls once _time passes 3;
  // its picture then stays until _time passes 1 and is hidden until the next blow.
  if (_time > n) {
    if (mh_molotok) mh_molotok->SetLocalScale({1, 1, 1});
    if (mh_molotokSpriteRenderer && !ms_molotokSprite.empty())
      mh_molotokSpriteRenderer->sprite =
          ms_molotokSprite[engine::Random::Range(0, int(ms_molotokSprite.size()))];
    C_MarkTarget* mark = _usedTarget;
    const bool done = mark && mark->UsedBolt();
    _time = 0;
    const auto now = engine::Clock::LocalDateTime();
    engine::Log::Info("timee:" + std::to_string(now.tm.tm_sec) + "." +
                      std::to_string(now.millisecond));
    // The finishing blow leaves here, so the work sound is not started again for a nail that is
    // done.
    if (done || !mark) return;
    loop_.Start(WorkLoop::Hammer);
    StairsPulse(StairsUp(mark->transform(), 3), 1.05f, 0.95f);
    GameUtil::PlayFx(strikePs.get(), mark->transform(), true);
  } else if (_time > 1 && _time < n) {
    if (mh_molotokSpriteRenderer) mh_molotokSpriteRenderer->sprite = nullptr;
  }
}

// Frees the hammer from the nail but leaves _activ on. With the finger still down it goes straight
// on to follow towards the next nail; with the finger already up, the release that Strike held
// back is carried out here.
void C_Hammer::f_DoneWork() {
  loop_.Stop();
  _usedTarget = nullptr;
  _usedInstrument = false;
  Picture(0);
  if (mh_molotok) mh_molotok->SetLocalScale({1, 1, 1});
  if (mh_molotokSpriteRenderer) mh_molotokSpriteRenderer->sprite = nullptr;
  _time = 0;
  if (!Input::GetMouseButton(0)) StartRoutine("IEReturn", IEReturn());
}

engine::Routine C_Hammer::IEReturn() {
  C_SaundMananger::f_SaundLevelClick(SoundDefine::ReturnItem, 1);
  _activ = false;
  for (auto* m : l_allMark) m->DiactivBolt();
  co_await GlideHome();
  // Unlocked only after the glide, so the screwdriver cannot be taken while the hammer is still on
  // its way.
  if (c_screwdriver) c_screwdriver->_activInstrument = false;
  if (l_allMark.empty()) {
    _activ = false;
    if (c_stairsMananger) c_stairsMananger->DiactivPanel(1);
  }
  // Brings back the arrows that the press had hidden, over the nails that are left.
  ShowArrows();
}

// ---- the screwdriver

void C_Screwdriver::StartGame() {
  StopRoutine("IEReturn");
  // A glide onto a screw sets _used at its end, which would undo the reset below if it were left
  // running.
  StopRoutine("IEUsed");
  loop_.Stop();
  transform()->SetLocalPosition(kHome);
  _usedTarget = nullptr;
  _activ = _activInstrument = _used = false;
  l_allMark.clear();
  Picture(0);
}

void C_Screwdriver::RemuveMark(C_MarkTarget* mark) {
  Picture(0);
  Erase(l_allMark, mark);
  _usedTarget = nullptr;
  _used = false;
  // IEUsed had switched _activ off. Switching it on again lets a finger that is still down carry
  // the screwdriver to the next screw, and the next release sends it home.
  _activ = true;
}

RayProbe C_Screwdriver::TurnProbe() const {
  RayProbe p;
  // Each ray transform that is set gives one origin, and unset entries are skipped.
  for (auto& r : mh_rays)
    if (r) p.origins.push_back(r->position());
  p.direction = transform()->forward();
  p.match = MarkOfKind(1);
  return p;
}

void C_Screwdriver::Update() {
  if (!Full()) return;
  // _used keeps a screwdriver that stands on a screw from being picked up anew. Lifting the finger
  // there does not send it home; it waits on the screw for more turning.
  if (!_activ && !_activInstrument && Input::GetMouseButtonDown(0) && !returning() && !_used &&
      PressedOnMe()) {
    C_SaundMananger::f_SaundLevelClick(SoundDefine::TakeItems, 1);
    // Locks the hammer until IEReturn has brought the screwdriver home.
    if (c_hammer) c_hammer->_activInstrument = true;
    _activ = true;
    for (auto* m : l_allMark) m->ActivBolt();
  }
  if (_activ && !_activInstrument && !_used) {
    if (Input::GetMouseButton(0)) {
      Follow();
      engine::RaycastHit hit;
      if (TurnProbe().Cast(&hit) >= 0) {
        Picture(1);
        _usedTarget = hit.gameObject->GetComponent<C_MarkTarget>();
        // The contact itself already counts as one use of the screw, before any rubbing.
        _usedTarget->UsedBolt();
        const vec3 at = transform()->position(), goal = _usedTarget->transform()->position();
        // The keys are written before the routine starts, because IEUsed only plays them back.
        MoverKit::SetKey(ac_usedX, 0, 0, at.x);
        MoverKit::SetKey(ac_usedX, 1, 1, goal.x);
        MoverKit::SetKey(ac_usedY, 0, 0, at.y);
        MoverKit::SetKey(ac_usedY, 1, 1, goal.y);
        StartRoutine("IEUsed", IEUsed());
      }
    } else if (Input::GetMouseButtonUp(0)) {
      loop_.Stop();
      StartRoutine("IEReturn", IEReturn());
    }
    return;
  }
  // On a screw: every frame the finger rubs over the pad in both x and y turns it.
  if (_used && _usedTarget && Input::GetMouseButton(0)) {
    engine::RaycastHit hit;
    if (UnderFinger(kReach, &hit) && hit.gameObject->CompareTag(kTurnTag)) {
      loop_.Start(WorkLoop::Screwdriver);
      const vec2 p = MoverKit::PointerWorld();
      // From (1, 1), a move to (2, 1) does not turn the screw because y is the same, while a move
      // to (2, 1.1) does.
      if (p.x != pos_0.x && p.y != pos_0.y) _usedTarget->UsedBolt();
      // Stored after the comparison and even without a turn, so a finger that rests on the pad
      // compares equal in the next frame.
      pos_0 = vec3(p, 0);
    }
  }
}

engine::Routine C_Screwdriver::IEUsed() {
  // With _activ off and _used not yet on, Update neither follows the finger nor turns the screw
  // during the glide.
  _activ = false;
  co_await MoverKit::Motion(kOntoRate, [this](float t) {
    transform()->SetPosition(
        {ac_usedX.Evaluate(t), ac_usedY.Evaluate(t), transform()->position().z});
  });
  _used = true;
}

engine::Routine C_Screwdriver::IEReturn() {
  C_SaundMananger::f_SaundLevelClick(SoundDefine::ReturnItem, 1);
  loop_.Stop();
  _activ = false;
  Picture(0);
  for (auto* m : l_allMark) m->DiactivBolt();
  co_await GlideHome();
  // As with the hammer, the other tool is unlocked only once this one is home.
  if (c_hammer) c_hammer->_activInstrument = false;
  // The list is read after the glide; when the last screw is gone, this return closes the panel.
  if (l_allMark.empty()) {
    _activ = false;
    if (c_stairsMananger) c_stairsMananger->DiactivPanel(1);
  }
}

ENGINE_COMPONENT(C_Hammer, c_stairsMananger, c_screwdriver, mh_ray, mh_molotok,
                 mh_usedSpriteRendere, ms_sprite, mh_molotokSpriteRenderer, ms_molotokSprite,
                 ac_returnX, ac_returnY, strikePs);
ENGINE_COMPONENT(C_Screwdriver, c_stairsMananger, c_hammer, mh_rays, mh_usedSpriteRendere,
                 ms_sprite, ac_returnX, ac_returnY, ac_usedX, ac_usedY);
