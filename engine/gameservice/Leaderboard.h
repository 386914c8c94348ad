// The games service's sign-in and leaderboard component: a connect action that toggles
// the connection, and a submit of `scoreToSubmit` to a named leaderboard that then shows
// that leaderboard. On the desktop the service is played by a recorder that logs.
#pragma once

#include <string>

#include "engine/core/Component.h"

namespace engine {

class Leaderboard : public Component {
  ENGINE_COMPONENT(Leaderboard)
 public:
  // Empty: the game's own leaderboard (SetGameLeaderboard).
  std::string leaderboardName;
  int scoreToSubmit = 0;

  void Connect();  // toggles the connection
  // The sign-in is the games service's, not one scene's component: it lasts for the
  // process, across scene loads, as a phone's sign-in does.
  static bool connected();
  static void SetConnected(bool connected);  // the app's start, and tests
  void SubmitScore();                        // submits scoreToSubmit, then opens the leaderboard view
  int submissions() const { return submissions_; }

  // The leaderboard a board without a name of its own submits to; the app names it once
  // at start-up.
  static void SetGameLeaderboard(std::string name);
  // leaderboardName, or the game's leaderboard.
  const std::string& board() const;

 private:
  int submissions_ = 0;
};

}  // namespace engine
