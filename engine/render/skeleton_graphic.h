// SkeletonGraphic: the skeletal-animation stand-in drawn in the UI (the dressing room's
// character, the selection screen's three). Same core as SkeletonAnimation (SkeletonInstance);
// the UI renderer draws CurrentPose with data.size fitted into the rect (FitScale).
#pragma once
#include <string>
#include <vector>

#include "engine/render/skeleton.h"
#include "engine/ui/graphic.h"

namespace engine {

class SkeletonGraphic : public Graphic {
 public:
  std::shared_ptr<const SkeletonData> skeletonDataAsset;
  std::string initialSkinName;
  std::string animationName;  // started on track 0 when the skeleton is made
  bool loop = false;
  float timeScale = 1;

  void Initialize(bool overwrite = false);
  bool valid() const { return instance_.valid(); }
  AnimationState* state();  // initialised on first use; null without data
  Skeleton* skeleton();
  std::vector<SkeletonPart> CurrentPose() const { return instance_.CurrentPose(); }
  const SkeletonInstance& instance() const { return instance_; }
  // Rect units per skeleton unit: the figure's box fitted inside the rect, keeping its shape.
  float FitScale() const;

  void Awake() override;
  void Update() override;  // scaled time × timeScale

  static void DescribeFields(TypeBuilder<SkeletonGraphic>& b);

 private:
  SkeletonInstance instance_;
  bool tried_ = false;
};

}  // namespace engine
