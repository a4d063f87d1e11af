// The game's Input reads while an engine overlay captures the pointer: idle for every frame of
// a gesture that capture touched, through its release frame; the raw reads see it all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/input/input_capture.h"
#include "engine/testing/world.h"

using namespace engine;

namespace {
std::vector<std::string> g_reads;

// Writes each frame's reads: "D", "H", "U" or "-" for the game's, then the same for the raw.
class ReadProbe : public Behaviour {
 public:
  void Update() override {
    auto one = [](bool d, bool h, bool u) { return d ? "D" : u ? "U" : h ? "H" : "-"; };
    g_reads.push_back(
        std::string(one(Input::GetMouseButtonDown(0), Input::GetMouseButton(0),
                        Input::GetMouseButtonUp(0))) +
        one(Input::RawMouseButtonDown(0), Input::RawMouseButton(0), Input::RawMouseButtonUp(0)) +
        (Input::touchCount() ? "1" : "0"));
  }
};

struct InputBlocking : ::testing::Test {
  engine::testing::World w;
  int overlay = 0;
  InputBlocking() {
    g_reads.clear();
    GameObject::Create("Probe")->AddComponent<ReadProbe>();
    w.Frames(1);
    g_reads.clear();
  }
  std::vector<std::string> Take() {
    auto out = g_reads;
    g_reads.clear();
    return out;
  }
};
using Reads = std::vector<std::string>;

TEST_F(InputBlocking, TheGameReadsAnIdlePointerWhileCapturedTheRawReadsDoNot) {
  w.PressScreen({10, 10});
  w.Frames(1);
  w.Release();
  EXPECT_EQ(Take(), (Reads{"DD1", "HH1", "UU1"}));

  InputCapture::Set(&overlay);
  w.PressScreen({10, 10});
  w.Release();
  EXPECT_EQ(Take(), (Reads{"-D0", "-U0"}));
  EXPECT_TRUE(Input::Blocked());
  InputCapture::Release(&overlay);
  w.Frames(1);
  EXPECT_FALSE(Input::Blocked());
  w.PressScreen({10, 10});
  w.Release();
  EXPECT_EQ(Take(), (Reads{"--0", "DD1", "UU1"}));
}

TEST_F(InputBlocking, AGestureCaptureTouchedStaysTheOverlaysToItsEnd) {
  // Pressed on the overlay, which closes while the finger is down: the rest of that gesture,
  // release included, is not the game's.
  InputCapture::Set(&overlay);
  w.PressScreen({10, 10});
  InputCapture::Release(&overlay);
  w.Frames(1);
  w.Release();
  w.Frames(1);
  EXPECT_EQ(Take(), (Reads{"-D0", "-H0", "-U0", "--0"}));

  // Capture that begins during the game's own gesture takes the rest of it, even when it ends
  // before the finger lifts.
  w.PressScreen({10, 10});
  InputCapture::Set(&overlay);
  w.Frames(1);
  InputCapture::Release(&overlay);
  w.Frames(1);
  w.Release();
  EXPECT_EQ(Take(), (Reads{"DD1", "-H0", "-H0", "-U0"}));

  // The next gesture is the game's again.
  w.PressScreen({10, 10});
  w.Release();
  EXPECT_EQ(Take(), (Reads{"DD1", "UU1"}));
}

}  // namespace
