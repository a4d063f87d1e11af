// SpriteRenderer: draws a sprite at its object's transform. Draw order: sorting layer, order
// in layer, then farther z first (the camera looks along +z), stable by creation.
#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/enum_names.h"
#include "engine/core/math.h"
#include "engine/render/sprite.h"

namespace engine {

enum class SpriteDrawMode { Simple, Sliced, Tiled };
ENGINE_ENUM(SpriteDrawMode, Simple, Sliced, Tiled);

class SpriteRenderer : public Component {
 public:
  SpriteRef sprite;
  Color color = Color::white();
  bool flipX = false;
  bool flipY = false;
  SpriteDrawMode drawMode = SpriteDrawMode::Simple;
  vec2 size{1, 1};  // world size for sliced and tiled drawing
  std::string sortingLayerName = "Default";
  int sortingOrder = 0;
  bool enabled = true;

  SpriteRenderer();
  ~SpriteRenderer() override;

  // The sorting layers in draw order; unknown names sort as "Default".
  static int SortingLayerIndex(const std::string& name);
  static void SetSortingLayers(std::vector<std::string> names);
  // World-space bounds of what it draws (for culling, tests and probes).
  Rect WorldBounds() const;
  // The drawn rectangle in the object's own space: placed by the pivot, mirrored by the flips.
  Rect LocalRect() const;

  // Every live sprite renderer, in no particular order (instance ids give creation order).
  static const std::vector<SpriteRenderer*>& All();

 private:
  size_t slot_;
};

}  // namespace engine
