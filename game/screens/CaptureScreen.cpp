#include "game/screens/CaptureScreen.h"

#include "engine/core/PlayerPrefs.h"
#include "engine/core/ScreenshotQueue.h"
#include "engine/input/WorldPressPass.h"
#include "game/core/PrefKeys.h"

namespace brisko {

ENGINE_DEFINE_NO_METHODS(CaptureScreen, engine::Component)

void CaptureScreen::Start() { num = engine::PlayerPrefs::GetInt(prefkeys::kScreenshot, 1); }

void CaptureScreen::Update() {
  if (!engine::Input::GetKeyDown(engine::Key::K)) return;
  // The file name is made only of the number; the platform picks the folder.
  engine::RequestScreenshot("Screenshot" + std::to_string(num) + ".png", kSuperSize);
  // At the limit the number stays, and the last file is taken again.
  num = engine::PrefStore::SaturatingAdd(num, 1);
  engine::PlayerPrefs::SetInt(prefkeys::kScreenshot, num);
}

}  // namespace brisko
