/*
 * Keeps a process-wide connection flag and default leaderboard name, and logs each submit in place
 * of a real service. Components share both values through function-local statics, while the
 * submission count belongs to one component. Submitting doesn't look at the flag, so a score is
 * logged whether or not the service is connected.
 */
#include "engine/gameservice/Leaderboard.h"

#include <string>

#include "engine/core/Log.h"

namespace engine {

// By name, because the scene's buttons reach these.
ENGINE_DEFINE_METHODS(Leaderboard, Component, ENGINE_OP(Leaderboard, Connect), ENGINE_OP(Leaderboard, SubmitScore))

namespace {
bool& Connection() {
  static bool connected = false;
  return connected;
}

std::string& GameLeaderboard() {
  static std::string name;
  return name;
}
}  // namespace

bool Leaderboard::connected() { return Connection(); }
void Leaderboard::SetConnected(bool connected) { Connection() = connected; }

void Leaderboard::Connect() {
  Connection() = !Connection();
  Debug::Log(Connection() ? "games service: connected" : "games service: disconnected");
}

void Leaderboard::SetGameLeaderboard(std::string name) { GameLeaderboard() = std::move(name); }

// Returns a reference to a live string, so a later change of name shows through it.
const std::string& Leaderboard::board() const { return leaderboardName.empty() ? GameLeaderboard() : leaderboardName; }

void Leaderboard::SubmitScore() {
  ++submissions_;
  Debug::Log("games service: submit " + std::to_string(scoreToSubmit) + " to " + board());
  Debug::Log("games service: show leaderboard " + board());
}

}  // namespace engine
