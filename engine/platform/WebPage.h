// What the browser build needs from its page beyond SDL's window: the page's visibility as
// the app's focus, the saved-data folder kept in the browser's IndexedDB, and the start-up
// figures the page shows. Browser build only (the desktop has no page).
#pragma once

#include <functional>
#include <string>

namespace engine {

class WebPage {
 public:
  // The folder whose files survive a reload: the page mounts it on IndexedDB and reads it
  // back before the program starts, so the preference store opens on what was saved.
  static constexpr const char* kSavedFolder = "/home/web_user/.local/share";

  WebPage();
  ~WebPage();
  WebPage(const WebPage&) = delete;
  WebPage& operator=(const WebPage&) = delete;

  // Called when the page is hidden (false) or shown again (true): another tab, the phone's
  // home screen, the screen turned off.
  std::function<void(bool visible)> onVisibilityChanged;

  // Writes the saved-data folder to IndexedDB on the first call and whenever `file` changed
  // since the last one (a store commit touches it), so a committed write survives the tab
  // being closed. Cheap enough for every frame: one stat of an in-memory file.
  void SaveIfChanged(const std::string& file);
  // Writes the saved-data folder now. A write the browser refuses is logged as an error;
  // what the game holds in memory stays as it is.
  static void Save();

  // Tells the page the first frame is on screen (its start-up figure).
  static void MarkFirstFrame();

 private:
  long long lastStamp_ = -1;
  long long lastSize_ = -1;
  unsigned long long lastInode_ = 0;
};

}  // namespace engine
