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
  std::string leaderboardName = "BriskoRun";
  std::string leaderboardId;  // the service's identifier; a setting
  int scoreToSubmit = 0;
  bool connected = false;

  void Connect();      // toggles the connection
  void SubmitScore();  // submits scoreToSubmit, then opens the leaderboard view
  int submissions() const { return submissions_; }

 private:
  int submissions_ = 0;
};

}  // namespace engine
