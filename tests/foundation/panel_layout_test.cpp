// The panel, debug and screen components as a layout sets them: enums by name, references and
// scene-wired calls reach the registered fields and methods.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/loader.h"
#include "engine/testing/world.h"
#include "foundation/debug_mode.h"
#include "foundation/debug_mode_listenner.h"
#include "foundation/particle_lock_at.h"
#include "foundation/screen_process.h"
#include "foundation/screen_utils.h"
#include "foundation/shape_transform.h"
#include "foundation/ui_anim.h"
#include "foundation/ui_anim_manager.h"

// Builds a canvas tree from layout text, activates it, and checks that the values reached typed
// component fields before any frame has run. It then drives two chains of wired calls. In the
// first, a frame makes the screen component call the screen process. In the second, switching
// debug mode off shows the popup, and the end of its animation calls the screen process again.
// Both chains write the same camera size and canvas match, so the first results have to be checked
// before the second chain starts.
TEST(FoundationLayout, FieldsAndWiredCallsLoad) {
  engine::testing::World w;
  // References are paths that start at the root's own name, with #Type added to pick a component,
  // while a wired call gives target, type and method separately. Canvas and Popup both point at
  // Canvas/Process, which comes later in the text, so references can resolve only once the named
  // object exists. The Find calls below start under the root and leave "Canvas" out.
  const char* text = R"({
    "format": "tidyhouse-layout", "name": "Canvas", "rect": {},
    "components": [
      {"type": "Canvas"}, {"type": "CanvasScaler"}, {"type": "UIAnimManager"},
      {"type": "ScreenUtils", "canvasScaler": "Canvas#CanvasScaler",
       "deviceScreenRatioScales": [{"ratio": [16, 9], "scale": 0.3}],
       "is159": [{"target": "Canvas/Process", "type": "ScreenProcess", "method": "ProcessScreen43"}]}
    ],
    "children": [
      {"name": "Popup", "rect": {"sizeDelta": [400, 300]},
       "components": [{"type": "UIAnim", "navigation": "Popup", "easeIn": "OutBack",
                       "positionStart": "TopScreenEdge", "timeAnimationIn": 0.5,
                       "onShowCompleted": [{"target": "Canvas/Process", "type": "ScreenProcess", "method": "ProcessDressingUI"}]}]},
      {"name": "Process", "components": [{"type": "ScreenProcess", "cam": "Canvas/Camera#Camera",
                                          "scaler": "Canvas#CanvasScaler"}]},
      {"name": "Camera", "components": [{"type": "Camera"}]},
      {"name": "Debug", "components": [
        {"type": "DebugModeListenner", "debugIsOff": [{"target": "Canvas/Popup", "type": "UIAnim", "method": "SetShow"}]}]},
      {"name": "Shape", "components": [{"type": "ShapeTransform", "posList": ["Canvas/Camera"], "steps": 3}]},
      {"name": "Stars", "components": [{"type": "ParticleSystem", "playOnAwake": false},
                                       {"type": "ParticleLockAt", "target": "Canvas/Camera", "posZ": -1}]}
    ]
  })";
  engine::GameObject* root = engine::Loader::BuildLayout(
      engine::Loader::ParseDocument(text, "panels.json", engine::kLayoutFormat), "panels.json",
      nullptr);
  engine::Loader::Activate({root});
  auto* popup = root->transform()->Find("Popup")->gameObject()->GetComponent<UIAnim>();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->navigation, NavigationType::Popup);
  EXPECT_EQ(popup->easeIn, engine::Ease::OutBack);
  EXPECT_EQ(popup->positionStart, MovePosition::TopScreenEdge);
  auto* utils = root->GetComponent<ScreenUtils>();
  ASSERT_EQ(utils->deviceScreenRatioScales.size(), 1u);
  // The layout gives no name for this entry; it is built from the ratio pair, so [16, 9] becomes
  // "16:9".
  EXPECT_EQ(utils->deviceScreenRatioScales[0].name, "16:9");
  EXPECT_EQ(root->transform()->Find("Shape")->gameObject()->GetComponent<ShapeTransform>()->steps,
            3);
  EXPECT_EQ(root->transform()->Find("Stars")->gameObject()->GetComponent<ParticleLockAt>()->posZ,
            -1);

  w.Frames(1);  // the band event (1920 / 1080 sits in is159's band) calls the screen process
  auto* cam = root->transform()->Find("Camera")->gameObject()->GetComponent<engine::Camera>();
  EXPECT_EQ(cam->orthographicSize, 7.1f);
  EXPECT_EQ(root->GetComponent<engine::CanvasScaler>()->matchWidthOrHeight, 0.3f);

  DebugMode::SetIsOn(false);  // the listener shows the popup, whose end switches the UI match
  // The popup's timeAnimationIn is 0.5 s, so 0.6 s runs past its end and onShowCompleted has
  // fired. A step shorter than 0.5 s would leave the camera at 7.1.
  w.Advance(0.6f);
  EXPECT_EQ(popup->status(), UIAnimStatus::IsShow);
  EXPECT_EQ(cam->orthographicSize, 7.3f);
  EXPECT_EQ(root->GetComponent<engine::CanvasScaler>()->matchWidthOrHeight, 0);
}
