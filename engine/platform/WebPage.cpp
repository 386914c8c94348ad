#include "engine/platform/WebPage.h"

#ifdef __EMSCRIPTEN__

#include <emscripten.h>
#include <emscripten/html5.h>
#include <sys/stat.h>

#include "engine/core/Log.h"

// clang-format off: the blocks below are JavaScript.
// The page's part of saving: one write to IndexedDB at a time; a request made while one
// runs is done once it has finished, so the last state always lands.
EM_JS(void, brisko_web_save, (), {
  if (!Module.briskoSave) {
    Module.briskoSave = function() {
      if (Module.briskoSaving) {
        Module.briskoSaveAgain = true;
        return;
      }
      Module.briskoSaving = true;
      FS.syncfs(
          false, function(error) {
            Module.briskoSaving = false;
            if (error) {
              var text = 'the browser did not keep the saved data (' + (error.message || error.name || error) + ')';
              var bytes = lengthBytesUTF8(text) + 1;
              var at = _malloc(bytes);
              stringToUTF8(text, at, bytes);
              _brisko_web_save_failed(at);
              _free(at);
            }
            if (Module.briskoSaveAgain) {
              Module.briskoSaveAgain = false;
              Module.briskoSave();
            }
          });
    };
  }
  Module.briskoSave();
});

EM_JS(void, brisko_web_first_frame, (), {
  if (!Module.briskoFirstFrameMs) Module.briskoFirstFrameMs = performance.now();
});

// clang-format on

extern "C" {
EMSCRIPTEN_KEEPALIVE void brisko_web_save_failed(const char* why) {
  engine::Debug::LogError(std::string("prefs: ") + why);
}
}

namespace engine {

namespace {

WebPage* gPage = nullptr;

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  if (gPage && gPage->onVisibilityChanged) gPage->onVisibilityChanged(!e->hidden);
  // Leaving the page is the last chance to write what is pending.
  if (e->hidden) WebPage::Save();
  return EM_FALSE;
}

}  // namespace

WebPage::WebPage() {
  gPage = this;
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, &OnVisibility);
}

WebPage::~WebPage() {
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
  if (gPage == this) gPage = nullptr;
}

void WebPage::SaveIfChanged(const std::string& file) {
  struct stat st {};
  long long stamp = 0, size = -1;
  unsigned long long inode = 0;
  if (stat(file.c_str(), &st) == 0) {
    stamp = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    size = static_cast<long long>(st.st_size);
    inode = static_cast<unsigned long long>(st.st_ino);
  }
  if (stamp == lastStamp_ && size == lastSize_ && inode == lastInode_) return;
  lastStamp_ = stamp;
  lastSize_ = size;
  lastInode_ = inode;
  // The first look saves too: opening the store may already have written (a damaged file
  // moved aside, the values given on the command line).
  Save();
}

void WebPage::Save() { brisko_web_save(); }

void WebPage::MarkFirstFrame() { brisko_web_first_frame(); }

}  // namespace engine

#endif  // __EMSCRIPTEN__
