// WorkLoopHold: a work loop a component put on itself. The loop voice plays one loop at a time
// and anyone may stop it, so a component stops it only when its own call put it on, and says
// so once: when its work ends, when it is switched off, when its chore is left.
//
//   WorkLoopHold water_;
//   water_.Start(WorkLoop::Water);   // on, if the voice was idle
//   water_.Stop();                   // off, if this hold put it on
#pragma once
#include "house/c_saund_mananger.h"
#include "house/sound_define.h"

class WorkLoopHold {
 public:
  void Start(WorkLoop loop, float volume = 1) {
    if (C_SaundMananger::f_SaundLevelLong(loop, volume)) on_ = true;
  }
  void Stop() {
    if (!on_) return;
    on_ = false;
    C_SaundMananger::f_SaundLongDone();
  }
  bool on() const { return on_; }

 private:
  bool on_ = false;
};
