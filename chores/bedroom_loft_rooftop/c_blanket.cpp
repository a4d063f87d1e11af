/*
 * Steps the blanket through its stages, one per tap, once the manager has armed it. The last tap
 * hides the arrow, wakes the pillows through the manager and stops taking taps.
 */
#include "chores/bedroom_loft_rooftop/c_blanket.h"

#include "chores/bedroom_loft_rooftop/c_bed_mananger.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "house/c_saund_mananger.h"
#include "house/toolkit/c_arrows.h"
#include "house/toolkit/c_particle.h"

void C_Blanket::Show(int stage) {
  // A stage without a picture or position leaves the current one as it is.
  if (mh_SpriteRenderer && stage < static_cast<int>(ms_sprite.size()))
    mh_SpriteRenderer->sprite = ms_sprite[stage];
  if (stage < static_cast<int>(_pos.size())) transform()->SetLocalPosition(_pos[stage]);
}

void C_Blanket::StartGame() {
  _id = 0;
  _activ = false;
  Show(0);
}

void C_Blanket::ActivGame() {
  if (C_Arrows::mc_this) C_Arrows::mc_this->f_ActivArrow(gameObject(), 1.2f, 2);
  _activ = true;
}

void C_Blanket::OnMouseDown() {
  if (!_activ || _id >= kSpread) return;
  // Counted up before showing: the taps show stages 1, 2 and 3, as StartGame has shown 0. Only the
  // third passes the test below.
  Show(++_id);
  if (_id != kSpread) {
    C_SaundMananger::f_SaundLevelClick(SoundDefine::Blanket, 1);
    return;
  }
  if (C_Arrows::mc_this) C_Arrows::mc_this->f_DiectivArrow();
  C_Particle::f_ActivParticle(transform()->position(), -0.5f, true);
  if (c_bedMananger) c_bedMananger->ActivPillow();
  _activ = false;
}

ENGINE_COMPONENT(C_Blanket, c_bedMananger, mh_SpriteRenderer, ms_sprite, _pos);
