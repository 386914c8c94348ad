// The roster as the game is built: every character is in every run scene's list, every map
// has its run scene, and any of them can be chosen.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/Looks.h"
#include "content/Roster.h"
#include "content/SceneList.h"
#include "content/Track.h"
#include "engine/core/PrefStore.h"
#include "engine/core/World.h"
#include "engine/host/RecorderHost.h"
#include "engine/render/RenderComponents.h"
#include "game/core/Game.h"
#include "game/core/GameManager.h"
#include "game/core/ObjectPooling.h"
#include "game/core/ObjectPoolingManager.h"
#include "game/core/PrefKeys.h"
#include "game/core/SceneObjectNames.h"

namespace brisko {
namespace {

class Roster : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::GlobalLog().Clear();
    Game::ResetStatics();
    content::SetTestBlockTemplates({engine::Template{"bare", true, nullptr}});
  }
  void TearDown() override {
    content::SetTestBlockTemplates({});
    Game::ResetStatics();
  }
};

TEST_F(Roster, TheSceneListHasTheMenuThenOneRunSceneAMapThenTheAdTestScreen) {
  const engine::SceneList scenes = content::BuildSceneList();
  ASSERT_EQ(scenes.size(), static_cast<size_t>(2 + content::kMapCount));
  EXPECT_EQ(content::kAdTestSceneIndex, 4);
  EXPECT_EQ(scenes[static_cast<size_t>(content::kAdTestSceneIndex)].name, "Ad Test");
  EXPECT_EQ(scenes[0].name, names::kMainMenuScene);
  EXPECT_EQ(scenes[1].name, "City Run");
  EXPECT_EQ(scenes[2].name, "Snow Run");
  for (int map = 0; map < content::kMapCount; ++map)
    EXPECT_EQ(scenes[static_cast<size_t>(content::RunSceneIndex(map))].name, content::MapStyleFor(map).name + " Run");
}

// Each run scene is its own map's (its bend, its sky and its own trains) and lists every
// character with a coin of its own; the last character and the last map can be chosen like
// the first.
TEST_F(Roster, EveryRunSceneIsItsMapsAndCanRunEveryCharacter) {
  std::set<const engine::Template*> trains;
  for (int map = 0; map < content::kMapCount; ++map) {
    for (int character : {0, content::kCharacterCount - 1}) {
      SCOPED_TRACE("map " + std::to_string(map) + ", character " + std::to_string(character));
      engine::MemoryPrefStore store;
      store.SetInt(std::string(prefkeys::kCurrentCharacter), character);
      // The host outlives the world, which detaches from it as it goes.
      engine::RecorderHost host;
      engine::World world{{1, &store}};
      host.SetAnswer("getGGtype", 0);
      world.SetHostBridge(&host);
      world.SetSceneList(content::BuildSceneList());
      ASSERT_TRUE(world.LoadSceneImmediately(content::RunSceneIndex(map)));
      world.Frame(1.0f / 60);
      GameManager& gm = *GameManager::instance;
      const content::MapStyle& style = content::MapStyleFor(map);
      EXPECT_EQ(gm.platformCurveAmount, style.curve);
      ASSERT_NE(engine::SceneLook::of(world), nullptr);
      EXPECT_EQ(engine::SceneLook::of(world)->skyTop.b, style.skyTop.b);
      trains.insert(ObjectPoolingManager::instance->redTrainPool->objectToPool);
      ASSERT_EQ(gm.characters.size(), static_cast<size_t>(content::kCharacterCount));
      ASSERT_EQ(gm.coinObjects.size(), gm.characters.size());
      for (int i = 0; i < content::kCharacterCount; ++i) {
        EXPECT_EQ(gm.characters[static_cast<size_t>(i)].get()->name(), content::Character(i).name);
        EXPECT_EQ(gm.characters[static_cast<size_t>(i)].get()->activeSelf(), i == character);
      }
      EXPECT_EQ(gm.currentCharacterNumber, character);
      EXPECT_EQ(gm.coinObjects[static_cast<size_t>(character)], &content::CoinTemplate(content::Character(character)));
      EXPECT_EQ(ObjectPoolingManager::instance->coinPool->objectToPool, gm.coinObjects[static_cast<size_t>(character)]);
      EXPECT_EQ(engine::GlobalLog().ErrorCount(), 0u);
      Game::ResetStatics();
    }
  }
  EXPECT_EQ(trains.size(), static_cast<size_t>(content::kMapCount));
}

}  // namespace
}  // namespace brisko
