/*
 * Runs power-ups in the real run scene and checks what the display shows for them: a row with a
 * draining bar, the stacking of rows, the slow-time tint and the blinking jet pack icon. The tests
 * switch a power-up on through the power manager, step frames so that the display catches up, then
 * read the slot's objects. Bar widths are compared with the width measured in SetUp.
 */
#include "game/screens/PowerUpDisplay.h"

#include <set>

#include "game/core/GameSpeed.h"
#include "tests/game/RunSceneFixture.h"

using namespace brisko;
using brisko::testing::RunScene;
using Power = PlayerPowerManager::Power;

namespace {

class PowerUpRows : public RunScene {
 protected:
  PowerUpDisplay& display() { return *world.Find("Canvas")->GetComponent<PowerUpDisplay>(); }
  const PowerUpDisplay::Slot& slot(Power p) { return display().slots[static_cast<size_t>(p)]; }
  bool shown(Power p) { return slot(p).root->activeSelf(); }
  float barShare(Power p) { return slot(p).bar->sizeDelta.x / full_; }
  float rowY(Power p) { return slot(p).root->GetComponent<engine::RectTransform>()->anchoredPosition.y; }

  // The base set-up must come first, as it loads the scene the display is found in. The bar's
  // width is read before any power-up has drained it, and barShare divides by it.
  void SetUp() override {
    RunScene::SetUp();
    StartRun();
    full_ = slot(Power::Magnet).bar->sizeDelta.x;
  }
  float full_ = 1;
};

}  // namespace

TEST_F(PowerUpRows, TheBarDrainsWithTheTimeLeftAndTheRowGoesWithThePowerUp) {
  EXPECT_FALSE(shown(Power::Magnet));
  powers().EnableMagnet();
  Frame();
  ASSERT_TRUE(shown(Power::Magnet));
  EXPECT_NEAR(barShare(Power::Magnet), 1, 0.01f);
  Seconds(3.5f);
  // Half the bar after 3.5 s means the magnet lasts 7 s. That is why, once renewed, it is still
  // shown at 6.8 s and gone at 7.1 s.
  EXPECT_NEAR(barShare(Power::Magnet), 0.5f, 0.02f);
  // Taken again, the magnet's bar is full again and lasts its whole length from here.
  powers().EnableMagnet();
  Frame();
  EXPECT_NEAR(barShare(Power::Magnet), 1, 0.01f);
  Seconds(6.8f);
  EXPECT_TRUE(shown(Power::Magnet));
  Seconds(0.3f);
  EXPECT_FALSE(shown(Power::Magnet));
  EXPECT_EQ(powers().TimeLeft(Power::Magnet), 0);
}

TEST_F(PowerUpRows, RowsStackInTheOrderOnWithoutGaps) {
  powers().EnableSlowTime();
  Frame();
  const float top = rowY(Power::SlowTime);
  powers().EnableMagnet();
  Frame();
  // The magnet's row comes first; slow time moves down to make room.
  EXPECT_EQ(rowY(Power::Magnet), top);
  EXPECT_LT(rowY(Power::SlowTime), top);
  EXPECT_FALSE(shown(Power::JetPack));
}

TEST_F(PowerUpRows, SlowTimeTintsTheSceneThroughBothStages) {
  engine::GameObject* tint = display().slowTimeTint.get();
  ASSERT_NE(tint, nullptr);
  EXPECT_FALSE(tint->activeSelf());
  powers().EnableSlowTime();
  bool secondStageSeen = false;
  // Slow time's delays count game time, which runs slow meanwhile: step until it ends.
  bool ended = RunUntil(
      [&] {
        // Noted before the end is tested, so that no frame is missed. The stage is collected over
        // the whole run because it holds for only part of it.
        secondStageSeen |= GameSpeed::instance->slowTime() == GameSpeed::SlowTime::ThreeQuarters;
        if (!powers().UsingSlowTimePowerup) return true;
        EXPECT_TRUE(tint->activeSelf());
        EXPECT_TRUE(shown(Power::SlowTime));
        return false;
      },
      30);
  EXPECT_TRUE(ended);
  EXPECT_TRUE(secondStageSeen);
  Frame();  // the display reads the power manager before this frame's end call
  EXPECT_FALSE(tint->activeSelf());
  EXPECT_FALSE(shown(Power::SlowTime));
}

TEST_F(PowerUpRows, TheJetPackIconBlinksOnlyInItsLastSecond) {
  powers().EnableJetPack();
  std::set<float> early, late;
  for (float t = 0; t < 6.9f; t += kDt) {
    Frame();
    // Stops at the first frame without the row, so a hidden icon's alpha isn't counted.
    if (!shown(Power::JetPack)) break;
    // The split at 1.02 leaves about one frame (0.017 s) of slack before the last second. A still
    // steady icon there only adds full alpha to the late set, which holds it anyway.
    float left = powers().TimeLeft(Power::JetPack);
    (left > 1.02f ? early : late).insert(slot(Power::JetPack).icon->color.a);
  }
  EXPECT_EQ(early, std::set<float>{1.0f});
  EXPECT_EQ(late.size(), 2u) << "the icon should alternate between dim and full";
}
