// A game over on a real store file, with the process killed before the popup opens.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "content/SceneList.h"
#include "content/Track.h"
#include "engine/core/World.h"
#include "engine/prefs/SqlitePrefStore.h"
#include "game/core/Game.h"
#include "game/core/GameManager.h"
#include "game/screens/GamePlayGUI.h"

namespace fs = std::filesystem;
using namespace brisko;

// The run happens in a forked child, so the kill ends only that process and the parent can reopen
// the file to see what reached it.
TEST(GameOverKill, AKillJustAfterTheGameOverKeepsTheWholeRun) {
  std::string dir = (fs::path(::testing::TempDir()) / "brisko-gameover-XXXXXX").string();
  // mkdtemp replaces the X's inside the string itself, so the path below must be built after this
  // call.
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  const std::string path = (fs::path(dir) / "prefs.db").string();
  {
    // The seeding store closes at the end of its scope, before the fork, as an open SQLite
    // connection must not be carried into a child process.
    engine::SqlitePrefStore seed(path);
    ASSERT_TRUE(seed.SetInt("TotalCoins", 100));
  }
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The child plays a run of four coins and is killed in the same frame as its game over.
    engine::SqlitePrefStore store(path);
    engine::World world{{1, &store}};
    content::SetTestBlockTemplates({engine::Template{"bare", true, nullptr}});
    world.SetSceneList(content::BuildSceneList());
    Game::OnLaunch();
    // _exit ends the child without running the parent's test framework code or exit handlers a
    // second time.
    if (!world.LoadSceneImmediately(1)) _exit(3);
    world.Frame(1.0f / 60);
    GameManager::instance->StartGame();
    for (int i = 0; i < 30; ++i) world.Frame(1.0f / 60);
    for (int i = 0; i < 4; ++i) GamePlayGUI::instance->OnCoinCollected();
    GameManager::instance->GameIsOver();
    // SIGKILL cannot be caught, so no destructor or later frame gets a chance to write. Only what
    // the game over has already committed remains.
    raise(SIGKILL);
    _exit(4);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended before the kill: " << WEXITSTATUS(status);
  {
    engine::SqlitePrefStore store(path);
    // The 100 seeded coins and the 4 of this run.
    EXPECT_EQ(store.GetInt("TotalCoins", 0), 104);
    EXPECT_EQ(store.GetInt("Highscore", 0), 4);
    EXPECT_GT(store.GetInt("Best Score", 0), 0);
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}
