// A development aid: collects the texts of an interface subtree into a file, one new text a
// line, in the text table's source form, ready to be given its Chinese column.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace engine {
class GameObject;
}

namespace brisko {

class FileManager {
 public:
  // Texts already written to the collection file in this app run.
  static inline std::map<std::string, std::string, std::less<>> addht;
  // Where the texts go; empty for languageconfig.txt in the user's data folder.
  static inline std::string collectionFile;

  static std::string CollectionPath();
  // Deletes the collection file; the argument is not used.
  static void addRootText(engine::GameObject* gopart);
  static void partText(engine::GameObject* gopart);
  // Appends `Strings` and a line break to `Path` (made when missing), and only while the
  // language manager's printTextArrr is set.
  static void WriteFile(const std::string& Path, std::string_view Strings);
  static bool IsNumeric(std::string_view value);
};

}  // namespace brisko
