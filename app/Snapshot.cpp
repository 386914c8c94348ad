#include "app/Snapshot.h"

#include "engine/core/World.h"
#include "engine/prefs/PrefStore.h"
#include "game/core/Game.h"

namespace brisko::app {

namespace {

Json Vec(engine::Vec3 v) { return Json::array({v.x, v.y, v.z}); }

// First object of that name, active or not, so a dump can show an object switched off.
engine::GameObject* FindAny(engine::World& world, const std::string& name) {
  engine::GameObject* found = nullptr;
  world.ForEachObject([&](engine::GameObject& o) {
    if (!found && o.name() == name) found = &o;
  });
  return found;
}

}  // namespace

Json MakeSnapshot(engine::World& world, const std::vector<std::string>& objectNames, uint64_t& logCursor) {
  Json s;
  s["t"] = world.time().unscaledTime;
  s["frame"] = world.time().frameCount;
  s["scene"] = {{"index", world.activeSceneIndex()}, {"name", std::string(world.activeSceneName())}};
  s["gameState"] = GameStateName(Game::gameState);
  s["timeScale"] = world.time().timeScale;
  s["gameTime"] = world.time().time;

  Json log = Json::array();
  world.log().ForEachSince(logCursor, [&](const engine::LogLine& l) {
    log.push_back(l.level == engine::LogLevel::Error ? "[error] " + l.text : l.text);
  });
  logCursor = world.log().LastSeq();
  s["log"] = std::move(log);

  Json prefs = Json::object();
  for (const auto& [key, value] : world.prefs().Entries()) prefs[key] = value;
  s["prefs"] = std::move(prefs);

  Json objects = Json::object();
  for (const std::string& name : objectNames) {
    engine::GameObject* o = FindAny(world, name);
    if (!o) {
      objects[name] = nullptr;
      continue;
    }
    objects[name] = {{"active", o->activeInHierarchy()},
                     {"activeSelf", o->activeSelf()},
                     {"position", Vec(o->transform().position())}};
  }
  s["objects"] = std::move(objects);
  s["counts"] = {{"objects", world.ObjectCount()},
                 {"timedCalls", world.PendingCalls()},
                 {"sequences", world.RunningSequences()}};
  return s;
}

}  // namespace brisko::app
