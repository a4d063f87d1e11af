// ToolSurface: what a cleaning tool works on: a dirt spot, a soap bubble, a web, dust on a
// floor, water on a pillow. The tool applies an amount per stroke; the surface keeps its own
// state, says how far it is and when it is clean, and does its own reporting when it gets
// there. A surface is a component's second base, so a probe's hit finds it with
// `ToolSurface::Of(hit.gameObject)`.
//
//   class C_Web : public engine::Behaviour, public ToolSurface {
//     float left = 1;
//     bool Apply(float a) override {
//       if (IsClean()) return false;
//       left -= a;
//       if (!IsClean()) return false;
//       gameObject()->SetActive(false);  // and tell the chore
//       return true;
//     }
//     float Progress() const override { return FadeProgress(left, 0.2f); }
//     bool IsClean() const override { return left < 0.2f; }
//   };
#pragma once
namespace engine {
class GameObject;
}

class ToolSurface {
 public:
  virtual ~ToolSurface() = default;
  // One stroke of the given amount; true only for the stroke that made the surface clean.
  virtual bool Apply(float amount) = 0;
  virtual float Progress() const = 0;  // 0 untouched, 1 clean
  virtual bool IsClean() const = 0;
  // Which puff pool of the tool goes with this surface (0: none).
  virtual int PuffKind() const { return 0; }

  // The surface carried by an object (the first component that is one), or null.
  static ToolSurface* Of(const engine::GameObject* g);
};

// How far a fading surface is: its level falls from 1 and it is clean below `cleanBelow`.
float FadeProgress(float level, float cleanBelow);
