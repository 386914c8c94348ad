/*
 * Gathers the state of the world and the game into one JSON object and prints it as a single line.
 * MakeSnapshot writes the general fields itself and lets the Add... helpers append theirs to the
 * same object, reading the game through its static instances. Where a manager is missing, its
 * field is mostly null, so a reader can tell "not in this scene" from zero. Taking a snapshot is
 * not a pure read: it moves the log cursor and marks the host calls and downloads as read, so
 * those lists hold only what is new since the previous snapshot.
 */
#include "app/Snapshot.h"

#include <algorithm>
#include <variant>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/core/PrefStore.h"
#include "engine/core/World.h"
#include "engine/gameservice/Leaderboard.h"
#include "engine/host/RecorderHost.h"
#include "engine/net/Downloads.h"
#include "game/core/Game.h"
#include "game/core/GameManager.h"
#include "game/core/ObjectPoolingManager.h"
#include "game/lang/LanguageManager.h"
#include "game/publisher/ADManager.h"
#include "game/publisher/HostNames.h"
#include "game/runner/PlayerPowerManager.h"
#include "game/runner/PlayerScript.h"
#include "game/runner/SwipeControl.h"
#include "game/screens/GamePlayGUI.h"
#include "game/screens/MainMenuScreen.h"
#include "game/track/BlockManager.h"
#include "game/track/PlatformManager.h"
#include "game/track/PowerUpGenerator.h"

namespace brisko::app {

namespace {

Json Vec(engine::Vec3 v) { return Json::array({v.x, v.y, v.z}); }

// First object of that name, active or not, so a dump can show an object switched off.
engine::GameObject* FindAny(engine::World& world, const std::string& name) {
  engine::GameObject* found = nullptr;
  // The walk visits the remaining objects even after a match; the !found test is what keeps the
  // first one.
  world.ForEachObject([&](engine::GameObject& o) {
    if (!found && o.name() == name) found = &o;
  });
  return found;
}

// Declared ahead because AddRunFields calls it before its definition.
void AddTrackFields(engine::World& world, Json& s);

// The run's state, present in run scenes (null elsewhere).
void AddRunFields(engine::World& world, Json& s) {
  PlayerScript* runner = PlayerScript::instance.get();
  if (runner) {
    engine::Vec3 p = runner->transform().position();
    // "grounded" is also false when the runner has no controller, so false alone does not prove
    // that it is in the air.
    s["runner"] = {{"x", p.x},
                   {"y", p.y},
                   {"z", p.z},
                   {"currentLane", runner->currentLane},
                   {"previousLane", runner->previousLane},
                   {"grounded", runner->controller ? runner->controller->isGrounded() : false},
                   {"isRolling", runner->isRolling},
                   {"gravity", runner->gravity},
                   {"baseHeight", runner->baseHeight}};
  } else {
    s["runner"] = nullptr;
  }
  GamePlayGUI* gui = GamePlayGUI::instance.get();
  // Null means that there is no GamePlayGUI, while 0 is a real score of zero.
  s["score"] = gui ? Json(gui->score) : Json(nullptr);
  s["coinsCollected"] = gui ? Json(gui->coinsCollected) : Json(nullptr);
  s["highscore"] = gui ? Json(gui->highscore) : Json(nullptr);
  // A static of Game, so it is written in every scene, unlike the fields around it.
  s["bestScore"] = Game::bestScore;
  PlayerPowerManager* powers = PlayerPowerManager::instance.get();
  if (powers) {
    // This flag lives on the object behind `sc`, not on the power manager, and reads false when
    // that reference is empty.
    bool invert = powers->sc ? powers->sc->invertDirection : false;
    s["powers"] = {{"isMagnetEnabled", powers->isMagnetEnabled},
                   {"isJetpackEnabled", powers->isJetpackEnabled},
                   {"isJetPackJustTurnedOff", powers->isJetPackJustTurnedOff},
                   {"UsingSlowTimePowerup", powers->UsingSlowTimePowerup},
                   {"currentTimeScale", powers->currentTimeScale},
                   {"invertDirection", invert}};
  } else {
    s["powers"] = nullptr;
  }
  if (engine::GameObject* cam = world.Find("Main Camera")) {
    engine::Vec3 c = cam->transform().position();
    s["camera"] = {{"x", c.x}, {"y", c.y}, {"z", c.z}};
  } else {
    s["camera"] = nullptr;
  }
  engine::GameObject* model = world.Find("Model");
  engine::Animator* animator = model ? model->GetComponent<engine::Animator>() : nullptr;
  if (animator) {
    Json m = Json::object();
    // Bools and floats share one object, so if a float had the same name as a bool, it would
    // replace it.
    for (const auto& [name, value] : animator->bools()) m[name] = value;
    for (const auto& [name, value] : animator->floats()) m[name] = value;
    s["model"] = std::move(m);
  } else {
    s["model"] = nullptr;
  }
  engine::Animation* clips = nullptr;
  if (runner && runner->playerFBX) clips = runner->playerFBX->GetComponent<engine::Animation>();
  // The clip shown: a clip that has finished holds its last pose and is still the one shown.
  s["clip"] = clips && !clips->currentClip().empty() ? Json(std::string(clips->currentClip())) : Json(nullptr);
  AddTrackFields(world, s);
}

// The track: pools, blocks, platforms and the pickup out, if any.
void AddTrackFields(engine::World& world, Json& s) {
  if (ObjectPoolingManager* pools = ObjectPoolingManager::instance.get()) {
    Json p = Json::object();
    // Fills `p` by reference, so all pools must be added before `p` is moved into the snapshot
    // below.
    auto add = [&](const char* name, const engine::Ref<ObjectPooling>& pool) {
      if (!pool) {
        p[name] = nullptr;
        return;
      }
      // "size" counts every entry of the list, empty references included, while "active" skips
      // those and counts objects by their own switch, whatever their parents' state. Ten entries
      // with one empty and three switched on give size 10, active 3.
      size_t active = 0;
      for (const auto& ref : pool->objectArrayList)
        if (ref && ref->activeSelf()) ++active;
      p[name] = {{"size", pool->objectArrayList.size()}, {"active", active}};
    };
    add("coinPool", pools->coinPool);
    add("redTrainPool", pools->redTrainPool);
    add("greenTrainPool", pools->greenTrainPool);
    add("slantTrainPool", pools->slantTrainPool);
    add("smallBarigadePool", pools->smallBarigadePool);
    add("largeBarigadePool", pools->largeBarigadePool);
    s["pools"] = std::move(p);
  } else {
    s["pools"] = nullptr;
  }
  PowerUpGenerator* gen = PowerUpGenerator::instance.get();
  s["isPowerOnScreen"] = gen ? Json(gen->isPowerOnScreen) : Json(nullptr);
  BlockManager* blocks = BlockManager::instance.get();
  // Counts the container's children; null when either the manager or its container is missing, and
  // 0 when the container is there but empty.
  s["blocks"] = blocks && blocks->blockContainer ? Json(blocks->blockContainer->children().size()) : Json(nullptr);
  Json platforms = Json::array();
  Json pickup = nullptr;
  // Only root objects are looked at, so a platform or pickup placed under a parent would not be
  // listed. Every "Platform" adds its z, in root order.
  for (engine::GameObject* root : world.roots()) {
    if (root->name() == "Platform") platforms.push_back(root->transform().position().z);
    const std::string& tag = root->tag();
    // The null `pickup` doubles as the "none found yet" mark, so the first match wins. Tags are
    // compared letter by letter: one spelt differently on the object is passed over without an
    // error.
    if (pickup.is_null() && (tag == "MagnetPower" || tag == "SlowTimePower" || tag == "JatPackPower")) {
      engine::Vec3 p = root->transform().position();
      pickup = {{"kind", tag}, {"x", p.x}, {"y", p.y}, {"z", p.z}};
    }
  }
  s["platforms"] = std::move(platforms);
  s["pickup"] = std::move(pickup);
}

// The calls made to the phone's host and the toasts it showed since the previous
// snapshot, and what the ad manager stands at.
void AddPublisherFields(engine::RecorderHost* host, Json& s) {
  Json calls = Json::array();
  Json toasts = Json::array();
  if (host) {
    for (const engine::RecordedHostCall& c : host->Unread()) {
      // A failed call is still listed, with " failed" after it, but it adds no toast.
      calls.push_back(engine::RecorderHost::Describe(c) + (c.failed ? " failed" : ""));
      // A toast is taken from the first argument, and only if that holds a string; otherwise the
      // call shows up under "host" alone.
      if (!c.query && !c.failed && c.operation == host::kAndroidToast && !c.args.empty())
        if (const auto* text = std::get_if<std::string>(&c.args[0])) toasts.push_back(*text);
    }
    if (host->UnreadDropped() > 0)
      calls.push_back("(" + std::to_string(host->UnreadDropped()) + " more calls not kept)");
    // Comes after both the calls and the dropped count have been read. A second snapshot straight
    // after this one therefore lists no calls.
    host->MarkRead();
  }
  s["host"] = std::move(calls);
  s["toasts"] = std::move(toasts);
  if (ADManager* ads = ADManager::_instance.get()) {
    // The cooldown left is held at zero or above, so -0.4 is written as 0. "covering" is "video"
    // while a video request is open, else null.
    s["ads"] = {{"ggtype", ads->ggtype},
                {"isGuoNei", ads->isGuoNei},
                {"insertCooldown", std::max(0.0f, ads->insertCooldownLeft())},
                {"covering", ads->videoRequestOpen() ? Json("video") : Json(nullptr)}};
  } else {
    s["ads"] = nullptr;
  }
}

// The display language, the language the screens are written in (1 Chinese, 2 English)
// and how many texts the last translation changed.
void AddLanguageField(Json& s) {
  LanguageManager* lang = LanguageManager::_instance.get();
  if (!lang) {
    s["language"] = nullptr;
    return;
  }
  ADManager* ads = ADManager::_instance.get();
  // The display language follows the ad manager's isGuoNei, not the language manager, and is
  // English when there is no ad manager.
  s["language"] = {{"display", ads && ads->isGuoNei ? LanguageManager::kChinese : LanguageManager::kEnglish},
                   {"authored", LanguageManager::changeType},
                   {"changed", lang->lastChangedTexts()}};
}

// The main menu's state, present only while the menu runs (run recordings never see it).
void AddMenuFields(Json& s) {
  MainMenuScreen* menu = MainMenuScreen::instance.get();
  // The "menu" key is left out altogether here, where the other helpers write null.
  if (!menu) return;
  // "Loading" stands for a canvas that is missing or not active; an empty name means that the
  // canvas is up but has no top panel.
  std::string panel = "Loading";
  if (menu->canvasUI && menu->canvasUI->activeInHierarchy()) {
    engine::GameObject* top = menu->TopPanel();
    panel = top ? top->name() : "";
  }
  auto shown = [](const engine::Ref<engine::GameObject>& o) { return o && o->activeInHierarchy(); };
  // The locked fields ask the menu's rule and the LockShown fields look at the sprite itself, so a
  // dump can reveal the two disagreeing. A missing sprite or button reads as false, but a missing
  // coin text as null.
  s["menu"] = {{"panel", panel},
               {"currentCharacterNumber", menu->currentCharacterNumber},
               {"characterLocked", !menu->CharacterUnlocked()},
               {"characterLockShown", shown(menu->characterLockedSprite)},
               {"selectLevelButton", menu->selectLevelButton && menu->selectLevelButton->interactable},
               {"currentMapNumber", menu->currentMapNumber},
               {"mapLocked", !menu->MapUnlocked()},
               {"mapLockShown", shown(menu->mapLockedSprite)},
               {"startButton", menu->startButton && menu->startButton->interactable},
               {"totalCoinsText", menu->totalCoinsText ? Json(menu->totalCoinsText->text) : Json(nullptr)},
               {"removeAdsButton", menu->removeAdsButton && menu->removeAdsButton->activeSelf()},
               {"signedIn", engine::Leaderboard::connected()}};
}

// The downloads that ended since the previous snapshot: source, outcome, bytes received
// and, unless it went well, the reason.
void AddDownloads(engine::World& world, Json& s) {
  Json downloads = Json::array();
  if (engine::Downloads* d = world.FindSystem<engine::Downloads>()) {
    for (const engine::Downloads::Record& r : d->Unread()) {
      Json entry = {{"source", r.source}, {"outcome", engine::OutcomeName(r.outcome)}, {"bytes", r.bytes}};
      // An entry has a "reason" only when the outcome is not Ok, so readers must not count on the
      // key.
      if (r.outcome != engine::DownloadOutcome::Ok) entry["reason"] = r.reason;
      downloads.push_back(std::move(entry));
    }
    // This last entry has none of the keys of a real download, only "notKept"; it must be read
    // before MarkRead below.
    if (d->UnreadDropped() > 0) downloads.push_back({{"notKept", d->UnreadDropped()}});
    d->MarkRead();
  }
  s["downloads"] = std::move(downloads);
}

}  // namespace

// The JSON type keeps keys in the order they are first set, so moving a block here changes the
// order in the output. `logCursor` must be carried over from one call to the next, or log lines
// are repeated.
Json MakeSnapshot(engine::World& world, const std::vector<std::string>& objectNames, uint64_t& logCursor,
                  engine::RecorderHost* host) {
  Json s;
  s["t"] = world.time().unscaledTime;
  s["frame"] = world.time().frameCount;
  s["scene"] = {{"index", world.activeSceneIndex()}, {"name", std::string(world.activeSceneName())}};
  s["gameState"] = GameStateName(Game::gameState);
  s["timeScale"] = world.time().timeScale;
  s["gameTime"] = world.time().time;

  Json log = Json::array();
  world.log().ForEachSince(logCursor, [&](const engine::LogLine& l) {
    // Only errors are marked; lines of other levels go in as plain text.
    log.push_back(l.level == engine::LogLevel::Error ? "[error] " + l.text : l.text);
  });
  // Moved on only after the walk, which needs the old value to know where to start.
  logCursor = world.log().LastSeq();
  s["log"] = std::move(log);

  // The store's keys are unique and already sorted, so they go straight into the object's
  // storage: its own insert searches the keys so far, which is quadratic in the store's size.
  Json prefs = Json::object();
  const auto& entries = world.prefs().Entries();
  // The cast reaches the vector of pairs that ordered_json's map type derives from. Its
  // emplace_back appends without a lookup, so a repeated key would be written twice instead of
  // being merged.
  auto& storage = static_cast<Json::object_t::Container&>(prefs.get_ref<Json::object_t&>());
  storage.reserve(entries.size());
  for (const auto& [key, value] : entries) storage.emplace_back(key, value);
  s["prefs"] = std::move(prefs);

  Json objects = Json::object();
  // A name asked for twice gives one entry, as the second assignment overwrites the first. An
  // unknown name is kept with null, so its absence can be seen in the dump.
  for (const std::string& name : objectNames) {
    engine::GameObject* o = FindAny(world, name);
    if (!o) {
      objects[name] = nullptr;
      continue;
    }
    // The two flags differ when a parent is switched off: "active" is then false while
    // "activeSelf" can still be true.
    objects[name] = {{"active", o->activeInHierarchy()},
                     {"activeSelf", o->activeSelf()},
                     {"position", Vec(o->transform().position())}};
  }
  s["objects"] = std::move(objects);
  AddRunFields(world, s);
  AddMenuFields(s);
  s["counts"] = {
      {"objects", world.ObjectCount()}, {"timedCalls", world.PendingCalls()}, {"sequences", world.RunningSequences()}};
  // With a null host, "host" and "toasts" are still written, as empty arrays.
  AddPublisherFields(host, s);
  AddLanguageField(s);
  AddDownloads(world, s);
  return s;
}

// The indent of -1 selects the compact form, and line breaks inside strings are escaped, so a log
// text of several lines still gives one line. No newline is added at the end; the caller has to
// write it.
std::string SnapshotLine(const Json& snapshot) {
  // Names, keys and paths come from outside and need not be UTF-8; a stray byte must not
  // cost the run, so it becomes U+FFFD instead of an exception.
  return snapshot.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace brisko::app
