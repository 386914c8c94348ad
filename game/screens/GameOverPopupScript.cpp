/*
 * Copies the run's numbers from GamePlayGUI into the popup once, then watches the leaderboard's
 * submission count for a change worth announcing. Both buttons leave by loading a scene.
 */
#include "game/screens/GameOverPopupScript.h"

#include <algorithm>
#include <string>

#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "game/core/Game.h"
#include "game/core/SceneObjectNames.h"
#include "game/lang/LanguageManager.h"
#include "game/screens/GamePlayGUI.h"

namespace brisko {

ENGINE_DEFINE_METHODS(GameOverPopupScript, engine::Component, ENGINE_OP(GameOverPopupScript, RestartButtonClicked),
                      ENGINE_OP(GameOverPopupScript, MainMenuButtonClicked))

void GameOverPopupScript::OnEnable() {
  // Without a display the flag stays false, so a later enable can still fill the texts. Once
  // filled, enabling again changes nothing.
  if (filled_ || !GamePlayGUI::instance) return;
  filled_ = true;
  const GamePlayGUI& gui = *GamePlayGUI::instance;
  coinsScore->text = std::to_string(gui.coinsCollected);
  distanceScore->text = std::to_string(gui.score);
  highscore->text = std::to_string(gui.highscore);
  // The run manager has already folded this run into the best.
  if (bestDistance) bestDistance->text = std::to_string(std::max(Game::bestScore, gui.score));
  // Compares with the best from the scene's start, since the current best may already include this
  // run. An equal distance earns no mark.
  if (newBestMark) newBestMark->SetActive(gui.score > gui.bestDistanceBefore);
  if (submittedNotice) submittedNotice->gameObject()->SetActive(false);
  // Takes the present count as the baseline, so Update announces only submissions that come after
  // it.
  if (leaderboard) submissionsShown_ = leaderboard->submissions();
}

void GameOverPopupScript::Update() {
  if (!leaderboard || !submittedNotice || leaderboard->submissions() == submissionsShown_) return;
  submissionsShown_ = leaderboard->submissions();
  submittedNotice->text = LanguageManager::Format("Score {0} sent to the leaderboard", leaderboard->scoreToSubmit);
  submittedNotice->gameObject()->SetActive(true);
}

void GameOverPopupScript::RestartButtonClicked() {
  engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene().buildIndex);
}

void GameOverPopupScript::MainMenuButtonClicked() {
  engine::SceneManager::LoadScene(std::string_view(names::kMainMenuScene));
}

}  // namespace brisko
