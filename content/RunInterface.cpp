#include "content/RunInterface.h"

#include <string>

#include "engine/core/World.h"
#include "engine/gameservice/Leaderboard.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/screens/GameOverPopupScript.h"
#include "game/screens/GamePlayGUI.h"

namespace brisko::content {

using engine::GameObject;

namespace {

engine::Button* MakeButton(GameObject* parent, const char* name, engine::Component* target, const char* method,
                           const char* label) {
  GameObject* o = parent->CreateChild(name);
  auto* b = o->AddComponent<engine::Button>();
  b->AddListener(target, method);
  o->AddComponent<engine::Text>()->text = label;
  return b;
}

engine::Text* MakeText(GameObject* parent, const char* name, const char* text, bool active = true) {
  GameObject* o = parent->CreateChild(name, active);
  auto* t = o->AddComponent<engine::Text>();
  t->text = text;
  return t;
}

}  // namespace

void BuildRunInterface(engine::World& world, const RunInterfaceParts& parts) {
  GameObject* canvas = world.CreateObject("Canvas");
  auto* gui = canvas->AddComponent<GamePlayGUI>();
  gui->scoreText = parts.scoreText;
  gui->coinText = parts.coinText;
  gui->pauseButton = MakeButton(canvas, "PauseButton", gui, "PauseGame", "II")->gameObject();
  gui->tapToStart = MakeText(canvas, "TapToStart", "Tap to start")->gameObject();
  gui->tapToStart1 = MakeText(canvas, "TapToStart1", "Swipe to dodge, jump and roll")->gameObject();
  gui->highscoreText = MakeText(canvas, "HighscoreText", "New record!", false)->gameObject();
  GameObject* pausePanel = canvas->CreateChild("PausePanel", false);
  MakeText(pausePanel, "PausedTitle", "Paused");
  MakeButton(pausePanel, "ResumeButton", gui, "PauseGame", "Resume");
  MakeButton(pausePanel, "PauseRestartButton", gui, "RestartButtonClicked", "Restart");
  MakeButton(pausePanel, "PauseMenuButton", gui, "MainMenuButtonClicked", "Menu");
  gui->PausePanel = pausePanel;
  for (int i = 0; i < parts.characterCount; ++i)
    gui->background.push_back(canvas->CreateChild("Background " + std::to_string(i), false));

  GameObject* popup = canvas->CreateChild("GameOverPopup", false);
  auto* popupScript = popup->AddComponent<GameOverPopupScript>();
  MakeText(popup, "GameOverTitle", "Game over");
  popupScript->coinsScore = MakeText(popup, "CoinsScore", "0");
  popupScript->distanceScore = MakeText(popup, "DistanceScore", "0");
  popupScript->highscore = MakeText(popup, "HighscoreValue", "0");
  popupScript->scoreText = parts.scoreText;
  MakeButton(popup, "RestartButton", popupScript, "RestartButtonClicked", "Restart");
  MakeButton(popup, "MenuButton", popupScript, "MainMenuButtonClicked", "Menu");
  gui->gameOverScreenPrefab = popup;

  GameObject* leaderboard = canvas->CreateChild("Leaderboard");
  auto* board = leaderboard->AddComponent<engine::Leaderboard>();
  gui->pse = board;
  MakeButton(popup, "LeaderboardButton", board, "SubmitScore", "Leaderboard");

}

}  // namespace brisko::content
