// DessingPanel: the dressing room scene ("DessingRoom"). The character as a skeleton wearing
// the picked items, a row of tabs and a page of eight cells for the current tab; items are
// bought with stars or, in the fourth and eighth cell of a page, with a rewarded video.
#pragma once
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/render/particle_system.h"
#include "engine/render/skeleton_graphic.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "house/dessing_tab.h"
#include "house/dressing_item_view.h"

class DessingPanel : public engine::Behaviour {
 public:
  static engine::Ref<DessingPanel> instance;
  static constexpr int kCellsPerPage = 8;
  static inline const std::string SCENE_NAME = "DessingRoom";

  std::vector<engine::Ref<DessingTab>> dessingTabs;
  engine::Ref<engine::RectTransform> container;
  engine::Ref<engine::GameObject> dressingItemViewPf;
  engine::Ref<engine::Text> starAmountTxt;
  engine::Ref<engine::Button> leftPageBtn, rightPageBtn;
  engine::Ref<engine::Text> pageAmountTxt;
  engine::Ref<engine::SkeletonGraphic> skeletonGraphic;
  engine::Ref<engine::Button> moreStarBtn;
  engine::Ref<engine::Button> backBtn;
  engine::Ref<engine::ParticleSystem> highLightPs;

  std::vector<engine::Ref<DressingItemView>> dressingItemViews;
  engine::Ref<DressingItemView> pickedItemView;
  engine::Ref<DessingTab> curTab;
  int32_t curPage = 1;
  bool endCAnim = false;
  bool backBtnClicked = false;

  // Dresses the house's characters again on the way out: the house manager's unless set.
  static std::function<void()> rebuildHouseSkins;

  void TabClicked(DessingType dressingType, int page);
  void LoadTab(DessingTab* tab, int page) { TabClicked(tab->dessingType, page); }
  void EnablePageBtns(int page, int maxPage);
  void BuildAnim(const std::string& charan = "", const std::string& hatan = "",
                 const std::string& glassan = "", const std::string& shirtan = "");
  void PlayAnim(DessingType dressingType);
  void BackBtnOnClicked();
  int pageCount() const { return pageCount_; }
  static bool IsVideoCell(int k) { return k == 3 || k == 7; }
  // The catalogue list of a kind, picked first, then unlocked, then locked.
  static std::vector<std::shared_ptr<DressingData>> Ordered(DessingType type);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void AnimCompleteHandle(engine::TrackEntry* entry);
  void ChangeStarAmountEvent(engine::Component* sender, const std::any& param);
  void PickedDressingItemViewEvent(engine::Component* sender, const std::any& param);
  void OnTab(DessingTab* tab);
  void OnMoreStar();
  engine::Routine IEUnload();
  int pageCount_ = 0;
  int completeToken_ = 0;
};
