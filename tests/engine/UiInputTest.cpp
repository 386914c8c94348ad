/*
 * Feeds pointer events straight into UiPointer and checks which buttons click, which sprite they
 * show and which object receives the pointer. The fixture builds one canvas with two buttons whose
 * listeners write to a shared log, so a test sends events and then compares that log. Press state
 * lives in the world between calls, so the order of events matters and a press must be followed by
 * its release before the next scenario starts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiInput.h"

using namespace engine;

namespace {

class Clicks : public Component {
  ENGINE_COMPONENT(Clicks)
 public:
  std::vector<std::string> log;
  void Ok() { log.push_back("Ok"); }
  void Back() { log.push_back("Back"); }
};
ENGINE_DEFINE_METHODS(Clicks, Component, ENGINE_OP(Clicks, Ok), ENGINE_OP(Clicks, Back))

// One pointer event per frame, as the platform sends them.
enum class Ev { Down, Hold, Up, Move };

class UiInput : public ::testing::Test {
 protected:
  // The click recorder must exist before the buttons, because MakeButton registers it as their
  // listener. Clearing the global log lets a test expect an exact error count.
  void SetUp() override {
    GlobalLog().Clear();
    GameObject* root = world.CreateObject("Canvas");
    root->AddComponent<Canvas>();
    clicks = root->AddComponent<Clicks>();
    ok = MakeButton(root, "OkButton", "Ok", {0, 0});           // 220..320 x 430..530
    back = MakeButton(root, "BackButton", "Back", {0, -200});  // 220..320 x 230..330
  }

  // The position is an offset from the canvas centre at (270, 480). For example {0, -200} centres
  // the button at (270, 280), and its size of 100 gives 230..330 vertically.
  Button* MakeButton(GameObject* parent, const char* name, const char* method, Vec2 pos) {
    GameObject* o = parent->CreateChild(name);
    o->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, pos, {100, 100});
    o->AddComponent<Image>();
    auto* b = o->AddComponent<Button>();
    b->AddListener(clicks, method);
    b->SetSprites("N", "H", "P", "D");
    return b;
  }

  // The flags passed on are down, up and held. Down already counts as held and Up no longer does.
  // Move reuses held_, so it is a drag after Down and a free hover after Up. The result tells
  // whether the interface has the pointer.
  bool Send(Ev e, Vec2 p) {
    switch (e) {
      case Ev::Down: held_ = true; return UiPointer(world, true, false, true, p);
      case Ev::Hold: return UiPointer(world, false, false, true, p);
      case Ev::Up: held_ = false; return UiPointer(world, false, true, false, p);
      case Ev::Move: return UiPointer(world, false, false, held_, p);
    }
    return false;
  }
  static std::string SpriteOf(Button* b) { return b->GetComponent<Image>()->sprite; }

  World world;
  Clicks* clicks = nullptr;
  Button* ok = nullptr;
  Button* back = nullptr;
  bool held_ = false;
};

// The first two points are the button centres; the third lies outside both buttons.
constexpr Vec2 kOk{270, 480}, kBack{270, 280}, kNowhere{40, 900};

TEST_F(UiInput, AClickHappensOnReleaseOverTheButtonItStartedOn) {
  struct Step {
    Ev ev;
    Vec2 at;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::vector<std::string> clicked;
  };
  const Case cases[] = {
      {"down and up inside", {{Ev::Down, kOk}, {Ev::Hold, kOk}, {Ev::Up, kOk}}, {"Ok"}},
      {"down outside, up inside", {{Ev::Down, kNowhere}, {Ev::Hold, kOk}, {Ev::Up, kOk}}, {}},
      {"down inside, up outside", {{Ev::Down, kOk}, {Ev::Hold, kNowhere}, {Ev::Up, kNowhere}}, {}},
      {"slides off and back on", {{Ev::Down, kOk}, {Ev::Hold, kNowhere}, {Ev::Hold, kOk}, {Ev::Up, kOk}}, {"Ok"}},
      {"down on one, up on another", {{Ev::Down, kOk}, {Ev::Hold, kBack}, {Ev::Up, kBack}}, {}},
      {"two taps", {{Ev::Down, kBack}, {Ev::Up, kBack}, {Ev::Down, kOk}, {Ev::Up, kOk}}, {"Back", "Ok"}},
      {"hovering clicks nothing", {{Ev::Move, kOk}, {Ev::Move, kBack}, {Ev::Up, kBack}}, {}},
  };
  for (const Case& c : cases) {
    clicks->log.clear();
    for (const Step& s : c.steps) Send(s.ev, s.at);
    EXPECT_EQ(clicks->log, c.clicked) << c.what;
    // A free move to an empty spot ends any hover, so the next case starts with both buttons at
    // rest.
    Send(Ev::Move, kNowhere);
  }
  // A tap inside one frame (down and up together) is a click too.
  clicks->log.clear();
  UiPointer(world, true, true, false, kOk);
  EXPECT_EQ(clicks->log, std::vector<std::string>{"Ok"});
}

TEST_F(UiInput, TheButtonShowsPressedWhileHeldOnItAndHighlightedUnderAFreePointer) {
  Send(Ev::Move, kOk);
  EXPECT_EQ(ok->state(), Button::State::Highlighted);
  EXPECT_EQ(SpriteOf(ok), "H");
  Send(Ev::Down, kOk);
  EXPECT_EQ(SpriteOf(ok), "P");
  // Leaving the pressed button shows its normal sprite, yet the press is remembered: returning
  // brings the pressed sprite back without a new Down.
  Send(Ev::Hold, kBack);  // the press stays with Ok; Back does not light up meanwhile
  EXPECT_EQ(SpriteOf(ok), "N");
  EXPECT_EQ(SpriteOf(back), "N");
  Send(Ev::Hold, kOk);
  EXPECT_EQ(SpriteOf(ok), "P");
  Send(Ev::Up, kOk);
  EXPECT_EQ(SpriteOf(ok), "H");
  Send(Ev::Move, kBack);
  EXPECT_EQ(SpriteOf(ok), "N");
  EXPECT_EQ(SpriteOf(back), "H");
}

TEST_F(UiInput, ADisabledButtonClicksNothingAndShowsDisabled) {
  ok->interactable = false;
  Send(Ev::Down, kOk);
  EXPECT_EQ(ok->state(), Button::State::Disabled);
  Send(Ev::Up, kOk);
  EXPECT_TRUE(clicks->log.empty());
  EXPECT_EQ(GlobalLog().ErrorCount(), 0u) << "no press is tried";

  // Disabled while held: the release does nothing either.
  ok->interactable = true;
  Send(Ev::Down, kOk);
  // Being interactable at Down is not enough; the state at release decides too.
  ok->interactable = false;
  Send(Ev::Up, kOk);
  EXPECT_TRUE(clicks->log.empty());
}

TEST_F(UiInput, AButtonHiddenMidPressIsNotClickedAndComesBackAtRest) {
  Send(Ev::Down, kOk);
  // Hiding the button drops the press. After it is shown again, its state and sprite must be
  // normal before another pointer event arrives.
  ok->gameObject()->SetActive(false);
  Send(Ev::Up, kOk);
  EXPECT_TRUE(clicks->log.empty());
  ok->gameObject()->SetActive(true);
  EXPECT_EQ(ok->state(), Button::State::Normal);
  EXPECT_EQ(SpriteOf(ok), "N");
}

TEST_F(UiInput, TheTopmostTargetTakesThePointer) {
  // A later sibling over Ok, and a panel on a canvas sorted above both.
  GameObject* root = world.Find("Canvas");
  // It spans 250..350 horizontally, so x = 300 lies in both buttons while x = 230 hits only Ok.
  Button* over = MakeButton(root, "Over", "Back", {30, 0});  // covers Ok's right part
  auto tapAt = [&](Vec2 p) {
    clicks->log.clear();
    Send(Ev::Down, p);
    Send(Ev::Up, p);
    return clicks->log;
  };
  using L = std::vector<std::string>;
  EXPECT_EQ(tapAt({300, 480}), L{"Back"});
  EXPECT_EQ(tapAt({230, 480}), L{"Ok"});

  // A disabled button on top still blocks the one below it.
  over->interactable = false;
  EXPECT_EQ(tapAt({300, 480}), L{});

  GameObject* top = world.CreateObject("Modal");
  // The higher order puts this canvas above the first one, and its stretched panel covers the
  // whole screen, including points where no button lies.
  top->AddComponent<Canvas>()->sortingOrder = 1;
  GameObject* panel = top->CreateChild("Panel");
  panel->AddComponent<RectTransform>()->Stretch();
  auto* image = panel->AddComponent<Image>();
  EXPECT_EQ(tapAt({230, 480}), L{});
  EXPECT_TRUE(UiPointer(world, false, false, false, kNowhere)) << "the panel has the pointer";
  image->raycastTarget = false;  // decoration lets the pointer through
  EXPECT_EQ(tapAt({230, 480}), L{"Ok"});
  EXPECT_FALSE(UiPointer(world, false, false, false, kNowhere));
  EXPECT_EQ(UiRaycast(world, kBack), back->gameObject());
}

TEST_F(UiInput, ALabelOnAButtonPassesTheTapToIt) {
  GameObject* label = ok->gameObject()->CreateChild("Label");
  // The inset of 10 leaves the label over the button's centre, so the tap lands on a child that
  // has an Image but no Button and must reach the parent.
  label->AddComponent<RectTransform>()->Stretch(10);
  label->AddComponent<Image>();  // an icon drawn over the button
  Send(Ev::Down, kOk);
  Send(Ev::Up, kOk);
  EXPECT_EQ(clicks->log, std::vector<std::string>{"Ok"});
}

}  // namespace
