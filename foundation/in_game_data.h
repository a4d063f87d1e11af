// InGameData: the dressing catalogue. Characters come from the "DressingData" assets of
// Resources/Character; hats, glasses and shirts are made from the icons of
// Resources/DressingIcon, whose names say kind and id ("top_12" a hat, "mid_3" glasses,
// "body_7" a shirt).
#pragma once
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "foundation/dressing_data.h"

class InGameData {
 public:
  using Items = std::vector<std::shared_ptr<DressingData>>;

  static InGameData instance;

  // Builds the catalogue anew, so the items' cached flags start from the stored values.
  void Init();
  // The kind's shared list; builds the catalogue first when there is none.
  Items& GetDressingDatas(DessingType dessingType);
  // Some hat, glasses or shirt is still locked (reading may unlock free and default items).
  bool HasData();

  void Clear() { dressingDatasByType.reset(); }  // the engine's reset

 private:
  // In insertion order: Hat, Character, Glass, Shirt.
  std::optional<std::vector<std::pair<DessingType, Items>>> dressingDatasByType;
};
