/*
 * Turns each button press of the test screen into one call on the shared ad manager. The handlers
 * fetch the manager through Ads() when pressed and do nothing more if there is none;
 * showNativeImg, hide and show work on scene objects instead and need no manager. Start schedules
 * the panel's one hide and show. Operations with an outcome to report are given an action bound to
 * this component, and that action writes a log line.
 */
#include "game/publisher/Demo.h"

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "game/core/Require.h"
#include "game/publisher/ADManager.h"

namespace brisko {

ENGINE_DEFINE_METHODS(Demo, engine::Component, ENGINE_OP(Demo, showInsert), ENGINE_OP(Demo, showInsertid),
                      ENGINE_OP(Demo, showInsertSize), ENGINE_OP(Demo, showInsertVideo), ENGINE_OP(Demo, showVideo),
                      ENGINE_OP(Demo, showBanner), ENGINE_OP(Demo, hideBanner), ENGINE_OP(Demo, showNative),
                      ENGINE_OP(Demo, hidNative), ENGINE_OP(Demo, showNativeImg),
                      ENGINE_OP(Demo, nativeImageBtnClicked), ENGINE_OP(Demo, onEvent), ENGINE_OP(Demo, haoping),
                      ENGINE_OP(Demo, slts), ENGINE_OP(Demo, more), ENGINE_OP(Demo, yszc), ENGINE_OP(Demo, exitgame),
                      ENGINE_OP(Demo, enterGameCenter), ENGINE_OP(Demo, hide), ENGINE_OP(Demo, show))

namespace {
// What the test buttons pass: fixed values a host build's tester knows to look for.
constexpr int kInsertIndex = 1;
constexpr int kInsertCloseSize = 50;
constexpr int kNativeX = 30;
constexpr int kNativeY = 10;
constexpr int kNativeSize = 40;
constexpr int kAgeNoticeAge = 16;

// The screen's buttons all go to the one ad manager; without it a press is refused with
// one line, and the screen stays.
ADManager* Ads(const Demo& self) {
  // Looked up again at each press, so nothing here holds on to a manager that has since been
  // destroyed.
  return Require(self, ADManager::_instance, "ad manager") ? ADManager::_instance.get() : nullptr;
}
}  // namespace

void Demo::Awake() { engine::Screen::SetOrientation(engine::ScreenOrientation::AutoRotation); }

void Demo::Start() {
  // Both delays start from this same call, so the panel is away for about 4 - 2 = 2 seconds.
  // kShowAfter must stay the larger: with the two swapped, the hide would run last and leave the
  // panel off.
  Invoke(&Demo::hide, kHideAfter);
  Invoke(&Demo::show, kShowAfter);
}

void Demo::showInsert() {
  if (ADManager* ads = Ads(*this)) ads->showInsertIdIndex(kInsertIndex);
}
void Demo::showInsertid(std::string_view id) {
  if (ADManager* ads = Ads(*this)) ads->showInsertId(id);
}
void Demo::showInsertSize() {
  if (ADManager* ads = Ads(*this)) ads->showInsertCloseSize(kInsertCloseSize);
}
void Demo::showInsertVideo() {
  if (ADManager* ads = Ads(*this)) ads->showFullScreenVideo();
}
void Demo::showVideo() {
  // The action is bound to this component, so a video that ends after the screen is destroyed logs
  // nothing. The nullptr means no action is given for the other outcome.
  if (ADManager* ads = Ads(*this)) ads->showVideo(AdAction::Of<&Demo::OnVideoWatched>(*this), nullptr);
}
void Demo::showBanner() {
  if (ADManager* ads = Ads(*this)) ads->showBanner(AdAction::Of<&Demo::OnBannerClosed>(*this));
}
void Demo::hideBanner() {
  if (ADManager* ads = Ads(*this)) ads->hideBanner();
}
void Demo::showNative() {
  if (ADManager* ads = Ads(*this)) ads->showNative(kNativeX, kNativeY, kNativeSize);
}
void Demo::hidNative() {
  if (ADManager* ads = Ads(*this)) ads->hideNative();
}
void Demo::showNativeImg() {
  // Nothing in this class switches the image off again; hidNative goes to the ad manager and
  // leaves this object as it is.
  if (nativeImg) nativeImg->SetActive(true);
}
void Demo::nativeImageBtnClicked() {
  if (ADManager* ads = Ads(*this)) ads->nativeImageBtnClicked();
}
void Demo::onEvent() {
  if (ADManager* ads = Ads(*this)) ads->onEvent("enterGame");
}
void Demo::haoping() {
  if (ADManager* ads = Ads(*this)) ads->haoping();
}
void Demo::slts() {
  if (ADManager* ads = Ads(*this)) ads->showslts(kAgeNoticeAge, "");
}
void Demo::more() {
  if (ADManager* ads = Ads(*this)) ads->more();
}
void Demo::yszc() {
  if (ADManager* ads = Ads(*this)) ads->yizc();
}
void Demo::exitgame() {
  if (ADManager* ads = Ads(*this)) ads->exitGame();
}
void Demo::enterGameCenter() {
  if (ADManager* ads = Ads(*this)) ads->enterVivoGameCenter(AdAction::Of<&Demo::OnGameCenterEntered>(*this));
}
void Demo::hide() {
  // The reference may be unset or its object gone by the time the timer fires, so it is tested
  // here and again in show.
  if (menu) menu->SetActive(false);
}
void Demo::show() {
  if (menu) menu->SetActive(true);
}

// The three replies only log, which is enough to see by hand that the action came back; no reward
// is granted here.
void Demo::OnVideoWatched() { engine::Debug::Log("这里写获得奖励的方法"); }
void Demo::OnBannerClosed() { engine::Debug::Log("=onclose=="); }
void Demo::OnGameCenterEntered() { engine::Debug::Log("获得奖励"); }

}  // namespace brisko
