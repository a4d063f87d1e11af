/*
 * Plays a room character's idle and pointing animations and passes a tap on it to a spot of the
 * house. C_Level calls f_ActivAnimation with its spot number, which is kept in _id.
 * OnMouseUpAsButton uses that number to find the spot and runs the same ActiveLevel as a direct
 * tap.
 */
#include "house/c_player.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "house/c_level.h"
#include "house/house_links.h"

void C_Player::Awake() {
  if (!anim) return;
  anim->Initialize();
  if (engine::AnimationState* state = anim->state()) {
    engine::Ref<C_Player> self = this;
    completeToken_ = state->Complete += [self](engine::TrackEntry* e) {
      if (!self || !e || e->animationName() != likeAnim || !self->likeAnimDoneAction) return;
      // Moved out and emptied before the call, so it runs once and may itself set a new action
      // without losing it.
      auto done = std::move(self->likeAnimDoneAction);
      self->likeAnimDoneAction = nullptr;
      done();
    };
    state->SetAnimation(0, idleAnimName, true);
  }
}

void C_Player::OnDestroy() {
  if (anim && completeToken_)
    if (engine::AnimationState* state = anim->state()) state->Complete -= completeToken_;
}

void C_Player::OnMouseUpAsButton() {
  // Spot numbers start at 1: _id 2 opens c_level[1], and 0 opens nothing.
  if (_id > 0 && _id <= static_cast<int>(c_level.size()) && c_level[_id - 1])
    c_level[_id - 1]->ActiveLevel();
}

void C_Player::f_ActivAnimation(int id) {
  _id = id;
  if (!anim || !anim->state()) return;
  const std::string* names[] = {&_iddle_0, &_iddle_1, &_iddle_2, &_iddle_3, &_iddle_4};
  // Without a name in _iddle_0 the numbered animations are not used, and the character picks Wave
  // or idle at random.
  if (_iddle_0.empty()) {
    anim->state()->SetAnimation(0, engine::Random::Range(0, 2) == 0 ? "Wave" : idleAnimName, true);
  } else if (id >= 0 && id <= 4) {
    anim->state()->SetAnimation(0, *names[id], true);
  }
}

void C_Player::f_DiactivAnimation() {
  if (anim && anim->state()) anim->state()->SetAnimation(0, idleAnimName, true);
}

void C_Player::f_DiactivPlaer(bool activ) { gameObject()->SetActive(activ); }

void C_Player::SetSkin() {
  if (anim && anim->skeleton()) HouseLinks::BuildSkin(anim.get());
}

std::string C_Player::GetAnim(int id) const {
  switch (id) {
    case 1:
      return _iddle_1;
    case 2:
      return _iddle_2;
    case 3:
      return _iddle_3;
    case 4:
      return _iddle_4;
    default:
      return "";
  }
}

ENGINE_COMPONENT(C_Player, anim, c_level, _iddle_0, _iddle_1, _iddle_2, _iddle_3, _iddle_4);
