// The autoplay bot's picture of the runner, held against the runner itself: from one look
// at the start, the picture must follow the real run frame by frame through lane changes,
// jumps, rolls (in the air too), a ramp, a roof, a crossing to the next roof and the drop
// off its end.
#include <gtest/gtest.h>

#include <map>

#include "game/bot/RunnerModel.h"
#include "game/bot/TrackView.h"
#include "tests/game/RunSceneFixture.h"

using namespace brisko;
using brisko::bot::BotCommand;

namespace {

class RampsBesideACentreTrain : public brisko::testing::RunScene {
  void BeforeLoad() override {
    std::vector<BlockLayout> layouts;
    std::string error;
    // An empty block under the start, then the ramps' (the same either way round).
    ASSERT_TRUE(
        ParseBlockLayouts("None | None | None\n"
                          "SlantTrain,Train,Train,None,None,None,None,None,None | "
                          "None,None,Train,Train,None,None,None,None,None | "
                          "SlantTrain,Train,Train,None,None,None,None,None,None\n",
                          layouts, error))
        << error;
    content::SetTestBlockLayouts(std::move(layouts));
  }
};

engine::Key KeyOf(BotCommand c) {
  switch (c) {
    case BotCommand::Left: return engine::Key::Left;
    case BotCommand::Right: return engine::Key::Right;
    case BotCommand::Jump: return engine::Key::Up;
    default: return engine::Key::Down;
  }
}

}  // namespace

TEST_F(RampsBesideACentreTrain, ThePictureFollowsTheRunnerFrameByFrame) {
  Seconds(0.5f);  // the start-up platforms
  StartRun();
  bot::TrackView view;
  ASSERT_TRUE(view.Look(world, 40, 900));
  bot::RunnerModel model = view.runner();

  // Frames after the start: the block's ramp begins 190 units on, in the left lane.
  const std::map<int, BotCommand> presses = {
      {10, BotCommand::Jump},   {30, BotCommand::Roll},   {70, BotCommand::Jump},  {80, BotCommand::Roll},
      {95, BotCommand::Right},  {100, BotCommand::Left},  {120, BotCommand::Roll}, {125, BotCommand::Left},
      {150, BotCommand::Left},  {160, BotCommand::Right}, {163, BotCommand::Left}, {245, BotCommand::Jump},
      {290, BotCommand::Right}, {300, BotCommand::Roll},  {330, BotCommand::Jump}, {336, BotCommand::Roll}};
  bool climbed = false, rolledInAir = false, crossed = false;
  for (int f = 1; f <= 420; ++f) {
    SCOPED_TRACE("frame " + std::to_string(f));
    BotCommand c = BotCommand::None;
    if (auto it = presses.find(f); it != presses.end()) {
      c = it->second;
      Key(KeyOf(c));
    }
    rolledInAir = rolledInAir || (c == BotCommand::Roll && !model.grounded);
    if (!model.Step(c, 1.0f / 60, view.track())) model.Step(1.0f / 60, view.track());
    Frame();
    ASSERT_EQ(Game::gameState, GameState::Playing);
    const engine::Vec3 p = runnerPos();
    ASSERT_NEAR(model.position.x, p.x, 1e-3);
    ASSERT_NEAR(model.position.y, p.y, 1e-3);
    ASSERT_NEAR(model.position.z, p.z, 1e-3);
    ASSERT_EQ(model.grounded, runner().controller->isGrounded());
    ASSERT_EQ(model.rolling, runner().isRolling);
    ASSERT_EQ(model.lane, runner().currentLane);
    ASSERT_FLOAT_EQ(model.gravity, runner().gravity);
    ASSERT_FALSE(model.dead);
    climbed = climbed || p.y > 8.9f;
    crossed = crossed || (p.y > 8.9f && p.x > -0.5f);
  }
  EXPECT_TRUE(climbed);  // the line did go up the ramp and onto the roof
  EXPECT_TRUE(crossed);  // and over to the centre lane's roof
  EXPECT_TRUE(rolledInAir);
}
