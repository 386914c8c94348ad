// The pointer's way through a frame: the interface first, then the 3D object under it, then
// the game's own reading of the input in Update.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/WorldPressPass.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"

using namespace engine;

namespace {

// Everything that reacted to the pointer, with the frame step it happened in.
std::vector<std::string> gSeen;
const char* gStep = "";

// Named apart from other tests' helpers: GCC 12 gives the by-name call thunks of a class in
// an unnamed namespace weak linkage, so same-named classes of two files can share them.
class PipelineClicks : public Component {
  ENGINE_COMPONENT(PipelineClicks)
 public:
  void Ok() { gSeen.push_back(std::string("click@") + gStep); }
};
ENGINE_DEFINE_METHODS(PipelineClicks, Component, ENGINE_OP(PipelineClicks, Ok))

class Sign : public Component {
  ENGINE_COMPONENT(Sign)
 public:
  void Awake() override { WorldPressPass::Require(world()); }
  void OnMouseDown() override { gSeen.push_back(std::string("sign@") + gStep); }
};
ENGINE_DEFINE_NO_METHODS(Sign, Component)

// The game's tap and swipe reading.
class Track : public Component {
  ENGINE_COMPONENT(Track)
 public:
  void Update() override {
    if (Input::GetMouseButtonDown(0)) gSeen.push_back(std::string("down@") + gStep);
    if (Input::GetMouseButtonUp(0)) gSeen.push_back(std::string("up@") + gStep);
  }
};
ENGINE_DEFINE_NO_METHODS(Track, Component)

// The camera looks down +z at a 2-unit sign 10 units away: about 180 pixels square in the
// middle of the screen. The button covers the sign's middle, 220..320 x 430..530.
constexpr Vec2 kOnButton{270, 480}, kOnSignBeside{200, 480}, kNowhere{40, 900};

enum class Op { Down, Up, Hold, Tap, LoseFocus, Move };
struct Step {
  Op op;
  Vec2 at{};
};

class InputPipeline : public ::testing::Test {
 protected:
  void SetUp() override {
    gSeen.clear();
    world.onFrameStep = [](const char* s) { gStep = s; };
    GameObject* cam = world.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
    GameObject* sign = world.CreateObject("Sign");
    sign->transform().SetPosition({0, 0, 10});
    sign->AddComponent<Collider>()->size = {2, 2, 2};
    sign->AddComponent<Sign>();
    world.CreateObject("Track")->AddComponent<Track>();

    GameObject* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* o = canvas->CreateChild("OkButton");
    o->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {100, 100});
    o->AddComponent<Image>();
    ok = o->AddComponent<Button>();
    ok->AddListener(canvas->AddComponent<PipelineClicks>(), "Ok");
    Run({});  // starts
    gSeen.clear();
  }

  // One frame per step, the input as the platform fills it.
  void Run(const std::vector<Step>& steps) {
    for (const Step& s : steps) {
      InputState& in = world.input();
      switch (s.op) {
        case Op::Down: in.pointerWentDown = in.pointerHeld = true; break;
        case Op::Up:
          in.pointerCameUp = true;
          in.pointerHeld = false;
          break;
        case Op::Tap:
          in.pointerWentDown = in.pointerCameUp = true;
          in.pointerHeld = false;
          break;
        case Op::LoseFocus: in.pointerHeld = false; break;
        case Op::Move: in.pointerMoved = true; break;
        case Op::Hold: break;
      }
      if (s.op != Op::Hold && s.op != Op::LoseFocus) in.pointerPosition = s.at;
      world.Frame(1.0f / 60);
      in.BeginFrame();
    }
    if (steps.empty()) world.Frame(1.0f / 60);
  }

  World world;
  Button* ok = nullptr;
};

TEST_F(InputPipeline, APressTheInterfaceTakesGoesNoFurtherUntilItComesUp) {
  using S = std::vector<std::string>;
  struct Case {
    const char* what;
    std::vector<Step> steps;
    S seen;
  };
  const Case cases[] = {
      {"a tap on the button clicks it, in frame step 1",
       {{Op::Down, kOnButton}, {Op::Up, kOnButton}},
       {"click@events"}},
      {"a tap within one frame", {{Op::Tap, kOnButton}}, {"click@events"}},
      {"beside the button the sign has the press, then the game",
       {{Op::Down, kOnSignBeside}, {Op::Up, kOnSignBeside}},
       {"sign@events", "down@update", "up@update"}},
      {"a press on the button released on the track stays the interface's",
       {{Op::Down, kOnButton}, {Op::Hold, kNowhere}, {Op::Up, kNowhere}},
       {}},
      {"a press from the track released over the button is the game's",
       {{Op::Down, kNowhere}, {Op::Up, kOnButton}},
       {"down@update", "up@update"}},
      // Without its release the interface must not keep the next press's release.
      {"the window lost the pointer mid-press",
       {{Op::Down, kOnButton}, {Op::LoseFocus}, {Op::Down, kNowhere}, {Op::Up, kNowhere}},
       {"down@update", "up@update"}},
  };
  for (const Case& c : cases) {
    gSeen.clear();
    Run(c.steps);
    EXPECT_EQ(gSeen, c.seen) << c.what;
    EXPECT_FALSE(ok->isHeldDown()) << c.what;
  }
}

TEST_F(InputPipeline, TheHighlightFollowsThePointersMotion) {
  Run({{Op::Move, kOnButton}});
  EXPECT_EQ(ok->state(), Button::State::Highlighted);
  Run({{Op::Move, kNowhere}});
  EXPECT_EQ(ok->state(), Button::State::Normal);
  Run({{Op::Down, kOnButton}, {Op::Hold}});
  EXPECT_EQ(ok->state(), Button::State::Pressed);
  Run({{Op::Up, kOnButton}});
  EXPECT_EQ(ok->state(), Button::State::Highlighted);
  EXPECT_EQ(gSeen, std::vector<std::string>{"click@events"});
}

}  // namespace
