// C_TumTrash_ObjMove: a piece of rooftop trash. It takes touches once it has grown in; held, a
// hint arrow bobs over its bin and its shadow ("bong") is hidden; dropped over the bin it flies
// in over the bin's rim and is gone.
#pragma once
#include "chores/bedroom_loft_rooftop/tum_mover.h"
#include "house/toolkit/receiver.h"

class C_TumTrash_ObjMove : public TumMover {
 public:
  Receiver<ITumCount> c_tableCabinetMananger;
  float vol = 1;                          // the drop sound's volume
  engine::Ref<engine::Transform> bongTf;  // the child named "bong": its shadow

  void Awake() override;
  void StartGame(engine::GameObject* parenObj);

  static constexpr float kFlightRate = 1;
  static constexpr float kOverGoal = 2;  // the arc's peak above the bin's own origin

 protected:
  void OnGrab() override;
  const char* Tag() const override { return "TumTrash"; }
  void BeforeLetGo() override;
  float FlightRate() const override { return kFlightRate; }
  float ApexOver(engine::vec3 from) const override;
  float FlightZ(float t, float startZ) const override { return t < 0.5f ? startZ : _pos.z; }
  void OnLanding() override;
  void OnLanded() override;
  void OnReturned() override { ShowShadow(true); }

 private:
  void ShowShadow(bool on);
};
