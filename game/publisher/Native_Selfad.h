// A self-drawn native image ad: the game lays out the ad's picture, logo, text and click
// button, tells the host where they sit on the screen, and shows the content the host
// answers with (button text, downloaded pictures). One such ad is visible at a time.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace brisko {

class Native_Selfad : public engine::Behaviour {
  ENGINE_COMPONENT(Native_Selfad)
 public:
  // Every widget that has ever been active, by its own scene object, in the order they
  // first became active. A widget whose object is gone is skipped, and dropped when a
  // new widget joins.
  struct Entry {
    engine::Ref<engine::GameObject> object;
    engine::Ref<Native_Selfad> widget;
  };
  static inline std::vector<Entry> allAd;

  // The host's content text, item by item: what a reply says, once it has been read.
  struct Reply {
    bool hasClickBnText = false;
    std::string clickBnText;  // valid UTF-8, at most kMaxButtonTextBytes
    std::string logo, img, icon;
  };
  // A reply's button text is shown on a small button: a longer one is cut (at a
  // character boundary) rather than laid out at length.
  static constexpr size_t kMaxButtonTextBytes = 256;
  // Reads a content text ("clickBnText,Play now;logo,URL;img,URL;icon,URL;"). It never
  // fails: an item without a "," or with an empty key is skipped, a key given twice keeps
  // its first value, a missing key reads as empty (hasClickBnText tells the button text
  // apart), ".short.webp" is taken off a value that ends in it, and the button text is
  // made valid UTF-8 (each broken sequence becomes U+FFFD) before anything shows it.
  static Reply Parse(std::string_view text);
  // "x;y;w;h" of a rectangle for the host: its top-left corner in screen pixels from the
  // top-left of the screen, and its size in screen pixels on a canvas of `sw` x `sh`
  // canvas units.
  static std::string LayoutText(const engine::GameObject& rect, engine::Vec2 screen, float sw, float sh);

  // Settings, per scene.
  engine::Ref<engine::Text> adtext;
  engine::Ref<engine::Image> logo;
  engine::Ref<engine::Image> bg;
  engine::Ref<engine::GameObject> clickBtn;
  std::string posid = "0";
  int adIndex = 0;
  std::string btnbgname;

  // Working state.
  float sw = 0, sh = 0;
  std::string adstr, btnstr;

  void OnEnable() override;

  // Asks the host for the ad again.
  void flushAd();
  // Bound to the click button: the host opens the ad, and the ad goes.
  void onAdClick();
  // The host's content text (or none, with ads off).
  void OnReply(std::string_view str);

  // Back to a fresh process (tests, a world started anew).
  static void ResetStatics() { allAd.clear(); }

 private:
  // Loads `source` into `target` through the download facility; the picture covers the
  // whole texture and keeps its old sprite when the download fails.
  void Download(std::string_view source, const engine::Ref<engine::Image>& target);
  void SetBgShown(bool shown);
};

}  // namespace brisko
