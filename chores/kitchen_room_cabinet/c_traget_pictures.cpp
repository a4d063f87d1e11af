/*
 * Slides a row of frames along local x and opens them one after another. _pos is where each glide
 * ends: StarGame and DoneGame set it to 0, MoveTarget lowers it by one spacing, and Glide reads it
 * on starting. Each glide run by IEMove ends in EnableCollide, which opens the frame after _count.
 */
#include "chores/kitchen_room_cabinet/c_traget_pictures.h"

#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/physics/box_collider.h"
#include "house/toolkit/mover_kit.h"

void C_TragetPictures::Awake() { startX = transform()->localPosition().x; }

void C_TragetPictures::Open(int frame, bool open) {
  if (frame < 0 || frame >= static_cast<int>(mh_targetCollider.size())) return;
  engine::GameObject* f = mh_targetCollider[frame].get();
  if (!f) return;
  f->SetActive(open);
  // The search includes inactive children, since on closing the frame has just been switched off.
  if (auto* c = f->GetComponentInChildren<engine::BoxCollider>(true)) c->enabled = open;
}

void C_TragetPictures::StarGame() {
  for (int i = 0; i < static_cast<int>(mh_targetCollider.size()); ++i) Open(i, false);
  // The first two frames stand for the whole row, so even spacing is assumed. At x 0 and 3, disX
  // is 3 and successive shifts head for -3, -6 and so on. With fewer than two frames disX keeps
  // its value.
  if (mh_targetCollider.size() >= 2 && mh_targetCollider[0] && mh_targetCollider[1])
    disX = mh_targetCollider[1]->transform()->localPosition().x -
           mh_targetCollider[0]->transform()->localPosition().x;
  const engine::vec3 l = transform()->localPosition();
  transform()->SetLocalPosition({startX, l.y, l.z});
  _pos = 0;
  _count = 0;
  // Frame 0 opens at once; frame 1 follows when the opening glide ends, through EnableCollide.
  Open(0, true);
  StartRoutine("IEMove", IEMove());
}

engine::Routine C_TragetPictures::Glide(float rate) {
  // Starting from the present x avoids a jump when a glide begins away from its usual start.
  MoverKit::SetKey(ac_work, 0, 0, transform()->localPosition().x);
  MoverKit::SetKey(ac_work, 1, 1, _pos);
  co_await MoverKit::Motion(rate, [this](float t) {
    const engine::vec3 l = transform()->localPosition();
    transform()->SetLocalPosition({ac_work.Evaluate(t), l.y, l.z});
  });
}

engine::Routine C_TragetPictures::IEMove() {
  co_await Glide(kMoveRate);
  EnableCollide();
}

void C_TragetPictures::EnableCollide() {
  // Stops at the last frame: with four frames _count ends at 3. The cast comes before the
  // subtraction, so an empty list gives -1 and returns here too.
  if (_count >= static_cast<int>(mh_targetCollider.size()) - 1) return;
  ++_count;
  Open(_count, true);
}

void C_TragetPictures::MoveTarget() {
  _pos -= disX;
  StartRoutine("IEDelayedMove", IEDelayedMove());
}

engine::Routine C_TragetPictures::IEDelayedMove() {
  co_await engine::Seconds{kShiftDelay};
  StartRoutine("IEMove", IEMove());
}

void C_TragetPictures::DoneGame() {
  _pos = 0;
  StartRoutine("IEDoneGame", IEDoneGame());
}

// Uses Glide directly and not IEMove, so the way home opens no further frame.
engine::Routine C_TragetPictures::IEDoneGame() { co_await Glide(kHomeRate); }

ENGINE_COMPONENT(C_TragetPictures, mh_targetCollider, ac_work);
