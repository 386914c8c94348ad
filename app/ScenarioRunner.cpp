#include "app/ScenarioRunner.h"

#include <cmath>
#include <fstream>
#include <iostream>
#include <memory>

#include "app/Script.h"
#include "app/Snapshot.h"
#include "content/SceneList.h"
#include "engine/core/World.h"
#include "engine/prefs/SqlitePrefStore.h"
#include "engine/ui/Button.h"
#include "game/core/Game.h"

namespace brisko::app {

namespace {

void ClickButton(engine::World& world, const std::string& name) {
  engine::GameObject* o = name.starts_with('@') ? nullptr : world.Find(name);
  if (name.starts_with('@')) {
    if (engine::Component* c = world.FindComponentByTypeName(name.substr(1))) o = c->gameObject();
  }
  if (!o) {
    engine::Debug::LogError("click: no active object named '" + name + "'");
    return;
  }
  auto* button = o->GetComponent<engine::Button>();
  if (!button) {
    engine::Debug::LogError("click: '" + name + "' has no button");
    return;
  }
  button->Press();
}

}  // namespace

int RunHeadless(const Options& options, std::ostream& err) {
  std::vector<ScriptEvent> events;
  if (!options.scriptPath.empty()) {
    std::string error;
    if (!LoadScript(options.scriptPath, events, error)) {
      err << "brisko: " << error << "\n";
      return 2;
    }
  }

  std::ofstream dumpFile;
  std::ostream* dump = nullptr;
  if (options.dumpPath == "-") {
    dump = &std::cout;
  } else if (!options.dumpPath.empty()) {
    dumpFile.open(options.dumpPath, std::ios::out | std::ios::trunc);
    if (!dumpFile) {
      err << "brisko: cannot write the dump file '" << options.dumpPath << "'\n";
      return 2;
    }
    dump = &dumpFile;
  }

  engine::GlobalLog().Clear();
  engine::GlobalLog().SetEcho(options.verbose);
  std::string prefsPath = options.prefsPath.empty() ? engine::DefaultPrefPath() : options.prefsPath;
  std::unique_ptr<engine::PrefStore> prefs = engine::OpenPrefStore(prefsPath);

  engine::World world({options.seed, prefs.get()});
  world.SetSceneList(content::BuildSceneList());
  int scene = options.scene.value_or(content::kStartScene);
  if (scene < 0 || scene >= static_cast<int>(world.sceneList().size())) {
    err << "brisko: no scene with build index " << scene << " (the build has " << world.sceneList().size()
        << ")\n";
    return 2;
  }
  Game::ResetStatics();
  Game::OnLaunch();
  world.LoadSceneImmediately(scene);

  const double dt = options.fixedDt.value_or(kDefaultHeadlessDt);
  int64_t frames;
  if (options.frames) {
    frames = *options.frames;
  } else {
    double seconds = options.seconds.value_or(events.empty() ? kDefaultRunSeconds : events.back().time + 1.0);
    frames = std::max<int64_t>(1, static_cast<int64_t>(std::ceil(seconds / dt - 1e-9)));
  }

  uint64_t logCursor = 0;
  size_t next = 0;
  std::vector<std::vector<std::string>> dumpsThisFrame;
  auto writeSnapshot = [&](const std::vector<std::string>& names) {
    if (!dump) return;
    *dump << MakeSnapshot(world, names, logCursor).dump() << "\n";
  };

  for (int64_t k = 0; k < frames; ++k) {
    const double frameStart = static_cast<double>(k) * dt;
    engine::InputState& input = world.input();
    input.BeginFrame();
    dumpsThisFrame.clear();
    // An event applies in the first frame whose start time is at or after its time.
    while (next < events.size() && events[next].time <= frameStart + 1e-9) {
      const ScriptEvent& e = events[next++];
      switch (e.verb) {
        case ScriptEvent::Verb::Down:
          input.pointerWentDown = true;
          input.pointerHeld = true;
          input.pointerPosition = {e.x, e.y};
          break;
        case ScriptEvent::Verb::Up:
          input.pointerCameUp = true;
          input.pointerHeld = false;
          input.pointerPosition = {e.x, e.y};
          break;
        case ScriptEvent::Verb::Key:
          if (auto key = engine::KeyFromName(e.key)) input.PressKey(*key);
          break;
        case ScriptEvent::Verb::Message:
          world.PostMessage(e.object, e.method, e.text);
          break;
        case ScriptEvent::Verb::Click:
          world.QueueEvent([&world, name = e.object] { ClickButton(world, name); });
          break;
        case ScriptEvent::Verb::Dump:
          dumpsThisFrame.push_back(e.names);
          break;
      }
    }
    world.Frame(static_cast<float>(dt));
    for (const auto& names : dumpsThisFrame) writeSnapshot(names);
  }
  // The last snapshot shows how the run ended.
  writeSnapshot({});
  if (dump) dump->flush();
  return 0;
}

}  // namespace brisko::app
