// The layers as a build fact: every #include of the source tree is checked against what
// its layer may reach (engine/CMakeLists.txt links the same table). A layer that includes
// one above it, or an outside library it does not wrap, fails here with the file and line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The layer a source file belongs to: its folder under engine/ ("render/gl" for the GL
// back end), or the top folder for the rest of the tree.
std::string LayerOf(const fs::path& relative) {
  auto it = relative.begin();
  const std::string top = it->string();
  // Outside engine/ the top folder is the whole answer: "game/track/BlockScript.h" gives "game".
  if (top != "engine") return top;
  ++it;
  std::string layer = it->string();
  ++it;
  // "gl" counts as a folder only when something follows it: "render/gl/x.h" belongs to the back
  // end, while a file named just "gl" would stay in "render".
  if (layer == "render" && it != relative.end() && it->string() == "gl" && std::next(it) != relative.end())
    return "render/gl";
  // For a file directly under engine/ this is the file's own name, which has no row in the reach
  // table, so the first test reports it as an unknown layer.
  return layer;
}

const std::set<std::string> kMotion = {"anim", "audio", "tween"};

// What each layer may include of the engine, besides itself.
const std::map<std::string, std::set<std::string>>& EngineReach() {
  // prefs, platform and render/gl are left out, so game and content code cannot include them
  // directly.
  static const std::set<std::string> kGameReach = {"core",        "math", "physics", "anim",  "audio", "tween",
                                                   "gameservice", "ui",   "render",  "input", "host",  "net"};
  // Rows are not transitive: render may include core, and core may include host, yet render may
  // not include host. The one cycle is among anim, audio and tween, which may include each other.
  // A new engine folder needs a row here before its files pass.
  static const std::map<std::string, std::set<std::string>> reach = {
      {"math", {}},
      {"host", {}},
      {"core", {"math", "host"}},
      {"prefs", {"core", "math"}},
      {"physics", {"core", "math"}},
      {"anim", {"core", "math", "anim", "audio", "tween"}},
      {"audio", {"core", "math", "anim", "audio", "tween"}},
      {"tween", {"core", "math", "anim", "audio", "tween"}},
      {"gameservice", {"core", "math"}},
      {"net", {"core", "math", "host", "ui"}},
      {"ui", {"core", "math"}},
      {"render", {"core", "math", "ui"}},
      {"input", {"core", "math", "ui", "physics", "render"}},
      {"render/gl", {"core", "math", "ui", "render"}},
      {"platform", {"core", "math", "ui", "render", "render/gl", "input", "physics", "anim", "audio", "tween"}},
      {"game", kGameReach},
      {"content", kGameReach},
  };
  return reach;
}

// Outside libraries, each wrapped by one layer (app/ may use the window's).
struct Library {
  const char* name;
  // Searched in the include path without its brackets or quotes; the leading ^ ties it to the
  // start, so a project path that merely contains the name does not match.
  std::regex header;
  // Names as LayerOf returns them, compared whole: libpng is open to "render" but not to
  // "render/gl".
  std::set<std::string> layers;
};
const std::vector<Library>& Libraries() {
  // Built on first use and kept, since compiling these patterns again for each include would be
  // slow.
  static const std::vector<Library> libs = {
      {"SDL", std::regex(R"(^SDL)"), {"platform", "app", "bench", "tests"}},
      {"OpenGL ES / EGL", std::regex(R"(^(GLES[0-9]*|EGL|KHR)/)"), {"render/gl", "platform", "bench", "tests"}},
      {"SQLite", std::regex(R"(^sqlite3)"), {"prefs", "tests"}},
      {"FreeType", std::regex(R"(^(ft2build|freetype))"), {"ui"}},
      {"libpng", std::regex(R"(^png\.h)"), {"render", "net", "tests"}},
      {"libcurl", std::regex(R"(^curl/)"), {"net", "tests"}},
      {"libjpeg-turbo", std::regex(R"(^(turbojpeg|jpeglib)\.h)"), {"net", "tests"}},
      {"libwebp", std::regex(R"(^webp/)"), {"net", "tests"}},
      {"JNI", std::regex(R"(^jni\.h)"), {"host", "tests"}},
  };
  return libs;
}

// One include found in a source file: the file relative to the source root, the line counted from
// 1, and the path as written.
struct Include {
  std::string file;
  int line;
  std::string target;
};

// Works on the text line by line without running the preprocessor, so includes under an inactive
// #if are checked as well. A file that cannot be opened gives an empty list.
std::vector<Include> IncludesOf(const fs::path& root, const fs::path& file) {
  // Group 1 is the path between the delimiters. Only blanks may stand before the #, so an include
  // behind // is skipped.
  static const std::regex kInclude(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])");
  std::vector<Include> out;
  std::ifstream in(file);
  std::string text;
  int n = 0;
  std::smatch m;
  while (std::getline(in, text)) {
    ++n;
    if (std::regex_search(text, m, kInclude)) out.push_back({fs::relative(file, root).string(), n, m[1].str()});
  }
  return out;
}

std::vector<fs::path> SourcesUnder(const fs::path& dir) {
  std::vector<fs::path> files;
  // The directory iterator would throw on a missing folder; an empty list is returned instead.
  if (!fs::exists(dir)) return files;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    const auto ext = e.path().extension();
    // extension() gives only the last suffix, so a template such as "Config.h.in" is matched by
    // ".in".
    if (e.is_regular_file() && (ext == ".h" || ext == ".cpp" || ext == ".in")) files.push_back(e.path());
  }
  // Directory order is unspecified; sorting keeps the failure list in the same order from run to
  // run.
  std::sort(files.begin(), files.end());
  return files;
}

// The engine folder an "engine/..." include names, in the layers' terms.
std::string EngineLayerOfInclude(const std::string& target) { return LayerOf(fs::path(target)); }

TEST(Layering, EveryIncludeStaysWithinItsLayer) {
  const fs::path root = BRISKO_SOURCE_DIR;
  // Faults are gathered first and reported at the end, so one run shows them all.
  std::vector<std::string> faults;
  for (const char* top : {"engine", "game", "content"}) {
    for (const fs::path& file : SourcesUnder(root / top)) {
      const std::string layer = LayerOf(fs::relative(file, root));
      auto reach = EngineReach().find(layer);
      if (reach == EngineReach().end()) {
        faults.push_back(fs::relative(file, root).string() + ": folder '" + layer + "' is not a known layer");
        // Without a row there is nothing to check against, and reach must not be dereferenced
        // below.
        continue;
      }
      for (const Include& inc : IncludesOf(root, file)) {
        const std::string where = inc.file + ":" + std::to_string(inc.line) + ": ";
        // rfind from position 0 can match only at the start, which makes it a prefix test.
        if (inc.target.rfind("engine/", 0) == 0) {
          const std::string to = EngineLayerOfInclude(inc.target);
          // A layer may include itself without being listed. From game/track,
          // "engine/core/World.h" gives "core", which is in the game row and passes; an
          // "engine/prefs/" header would be reported.
          if (to != layer && !reach->second.count(to))
            faults.push_back(where + "layer '" + layer + "' includes '" + inc.target + "' of layer '" + to + "'");
        } else if (top == std::string("engine") &&
                   (inc.target.rfind("game/", 0) == 0 || inc.target.rfind("content/", 0) == 0 ||
                    inc.target.rfind("app/", 0) == 0)) {
          faults.push_back(where + "the engine includes the game's '" + inc.target + "'");
        } else if (top == std::string("game") &&
                   (inc.target.rfind("content/", 0) == 0 || inc.target.rfind("app/", 0) == 0)) {
          faults.push_back(where + "game code includes '" + inc.target + "'");
        }
      }
    }
  }
  for (const auto& f : faults) ADD_FAILURE() << f;
}

// Unlike the test above, this one also scans app/, which has no row in the reach table but does
// appear in a library's list.
TEST(Layering, OutsideLibrariesAreReachedOnlyByTheLayerThatWrapsThem) {
  const fs::path root = BRISKO_SOURCE_DIR;
  std::vector<std::string> faults;
  for (const char* top : {"engine", "game", "content", "app"}) {
    for (const fs::path& file : SourcesUnder(root / top)) {
      const std::string layer = LayerOf(fs::relative(file, root));
      for (const Include& inc : IncludesOf(root, file)) {
        for (const Library& lib : Libraries()) {
          // An include that matches no pattern is left alone. "SDL.h" passes in app/ and is a
          // fault in game/, since "game" is not among SDL's layers.
          if (std::regex_search(inc.target, lib.header) && !lib.layers.count(layer))
            faults.push_back(inc.file + ":" + std::to_string(inc.line) + ": layer '" + layer + "' includes " +
                             lib.name + " ('" + inc.target + "')");
        }
      }
    }
  }
  // ADD_FAILURE does not end the test, so each fault gets its own message.
  for (const auto& f : faults) ADD_FAILURE() << f;
}

// The engine is the game's platform and knows no game: no game namespace, no game names.
TEST(Layering, TheEngineNamesNoGame) {
  const fs::path root = BRISKO_SOURCE_DIR;
  // Case matters: "Brisko" is caught anywhere in a line, but the lower-case name only when it is
  // followed by :: or is a whole quoted string.
  static const std::regex kGameWords(R"(brisko::|Brisko|BriskoRun|"brisko")");
  std::vector<std::string> faults;
  for (const fs::path& file : SourcesUnder(root / "engine")) {
    std::ifstream in(file);
    std::string text;
    int n = 0;
    while (std::getline(in, text)) {
      ++n;
      // The raw line is searched, so a game name in an engine comment fails too.
      if (std::regex_search(text, kGameWords))
        faults.push_back(fs::relative(file, root).string() + ":" + std::to_string(n) + ": " + text);
    }
  }
  for (const auto& f : faults) ADD_FAILURE() << f;
}

}  // namespace
