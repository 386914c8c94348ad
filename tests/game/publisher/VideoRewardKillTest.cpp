// The video reward on a real store file, with the process killed after the coins are paid
// and before the player is told.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "content/SceneList.h"
#include "engine/core/World.h"
#include "engine/host/RecorderHost.h"
#include "engine/prefs/SqlitePrefStore.h"
#include "game/core/Game.h"
#include "game/publisher/ADManager.h"
#include "game/screens/PurchaseCoins.h"

namespace fs = std::filesystem;
using namespace brisko;

TEST(VideoRewardKill, AKillBeforeTheSuccessToastKeepsTheReward) {
  std::string dir = (fs::path(::testing::TempDir()) / "brisko-reward-XXXXXX").string();
  // mkdtemp writes the real name over the X's in dir, so path is built only after it.
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  const std::string path = (fs::path(dir) / "prefs.db").string();
  {
    // The scope closes this store before the fork, as an open SQLite connection must not be
    // carried into the child.
    engine::SqlitePrefStore seed(path);
    ASSERT_TRUE(seed.SetInt("TotalCoins", 2500));
  }
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  // The child is meant to leave only through _exit or the kill, so it does not run the parent's
  // test cleanup; 3, 4 and 5 tell where it stopped.
  if (pid == 0) {
    engine::SqlitePrefStore store(path);
    engine::RecorderHost host;
    host.SetAnswer("getGGtype", 1);
    engine::World world{{1, &store}};
    world.SetHostBridge(&host);
    ADManager::launchRegion = gnhw::CN;
    world.SetSceneList(content::BuildSceneList());
    Game::OnLaunch();
    if (!world.LoadSceneImmediately(0)) _exit(3);
    world.Frame(1.0f / 60);
    PurchaseCoins* purchase = nullptr;
    world.ForEachObject([&](engine::GameObject& o) {
      if (!purchase) purchase = o.GetComponent<PurchaseCoins>();
    });
    if (!purchase || !ADManager::_instance) _exit(4);
    purchase->BuyCoins3000();
    // The success toast is the first thing after the reward: the phone dies there.
    host.onCall = [](const engine::RecordedHostCall& call) {
      // SIGKILL cannot be caught and runs no destructors, so only coins already written to the
      // store survive.
      if (call.operation == "androidToast") raise(SIGKILL);
    };
    ADManager::_instance->onVideoComplete();
    _exit(5);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended before the kill: " << WEXITSTATUS(status);
  {
    engine::SqlitePrefStore store(path);
    // 2500 from the seed plus the 3000 bought; 2500 would mean that the toast went out before the
    // payment was stored.
    EXPECT_EQ(store.GetInt("TotalCoins", 0), 5500);
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}
