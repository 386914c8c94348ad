// The ad test screen: one button per ad manager operation, for checking a host build by
// hand. Its panel hides and shows itself once at start, so the ads under it can be seen.
#pragma once

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace brisko {

class Demo : public engine::Behaviour {
  ENGINE_COMPONENT(Demo)
 public:
  // Scene.
  engine::Ref<engine::GameObject> menu;       // the panel of buttons
  engine::Ref<engine::GameObject> nativeImg;  // a native image ad, shown by its button

  static constexpr float kHideAfter = 2;  // seconds of game time
  static constexpr float kShowAfter = 4;

  void Awake() override;
  void Start() override;

  // Buttons.
  void showInsert();
  void showInsertid(std::string_view id);
  void showInsertSize();
  void showInsertVideo();
  void showVideo();
  void showBanner();
  void hideBanner();
  void showNative();
  void hidNative();
  void showNativeImg();
  void nativeImageBtnClicked();
  void onEvent();
  void haoping();
  void slts();
  void more();
  void yszc();
  void exitgame();
  void enterGameCenter();
  void hide();
  void show();

 private:
  void OnVideoWatched();
  void OnBannerClosed();
  void OnGameCenterEntered();
};

}  // namespace brisko
