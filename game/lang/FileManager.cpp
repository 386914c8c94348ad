/*
 * Walks an interface subtree and appends its new, non-numeric texts to the collection file as
 * escaped table rows. partText drives the walk, addht filters out repeats across calls, and
 * WriteFile appends only while the language manager allows it. addRootText deletes the file at the
 * same CollectionPath.
 */
#include "game/lang/FileManager.h"

#include <filesystem>
#include <fstream>
#include <regex>

#include "engine/core/DataFolder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "game/lang/LanguageManager.h"

namespace brisko {

namespace fs = std::filesystem;

namespace {

// The game's data folder, where its saved progress lives too (the app's kDataFolderName).
constexpr const char* kDataFolder = "brisko";
constexpr const char* kFileName = "languageconfig.txt";

void Visit(engine::GameObject* o, void (*f)(engine::GameObject*)) {
  f(o);
  for (engine::GameObject* child : o->children()) Visit(child, f);
}

// Keeps a text inside one quoted field on one line: a quote or backslash gains a backslash, and a
// line break becomes the two characters \n.
std::string Escaped(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out;
}

}  // namespace

std::string FileManager::CollectionPath() {
  if (!collectionFile.empty()) return collectionFile;
  const std::string data = engine::UserDataFolder(kDataFolder);
  // Without a data folder the file goes to the working directory.
  if (data.empty()) return std::string("./") + kFileName;
  return (fs::path(data) / kFileName).string();
}

void FileManager::addRootText(engine::GameObject*) {
  std::error_code ec;
  // The error code keeps a failed removal from throwing.
  fs::remove(CollectionPath(), ec);
}

void FileManager::partText(engine::GameObject* gopart) {
  if (!gopart) return;
  Visit(gopart, [](engine::GameObject* o) {
    auto* text = o->GetComponent<engine::Text>();
    if (!text) return;
    const std::string& s = text->text;
    if (addht.find(s) != addht.end() || IsNumeric(s)) return;
    addht.emplace(s, std::string());
    WriteFile(CollectionPath(), "{\"1.0\",\"\",\"" + Escaped(s) + "\"},");
  });
}

void FileManager::WriteFile(const std::string& Path, std::string_view Strings) {
  LanguageManager* manager = LanguageManager::_instance.get();
  if (!manager || !manager->printTextArrr) return;
  std::error_code ec;
  // A bare file name has an empty parent, so there is no folder to make.
  fs::path parent = fs::path(Path).parent_path();
  if (!parent.empty()) fs::create_directories(parent, ec);
  std::ofstream out(Path, std::ios::app | std::ios::binary);
  if (!out) {
    engine::Debug::LogError("FileManager: cannot write the text collection " + Path);
    return;
  }
  out << Strings << '\n';
}

bool FileManager::IsNumeric(std::string_view value) {
  // Every part is optional, so "-1.5", "." and the empty string match, while "1.2.3" does not;
  // empty labels are therefore skipped too.
  static const std::regex numeric(R"(^[+-]?\d*[.]?\d*$)");
  return std::regex_match(value.begin(), value.end(), numeric);
}

}  // namespace brisko
