/*
 * Passes ad and platform requests to the host and turns the host's messages back into the
 * callbacks that callers left with their requests. Awake settles the region and ad type, Start the
 * cooldown length and the ad canvas, and Update drives repeated banners, timed interstitials, the
 * cooldown and delayed actions from unscaled time. Requests go out through CallHost; outcomes come
 * back through separate methods that use the callback stored last. An ad type of 0 means ads are
 * off: requests to show an ad stop before the host, and a rewarded video pays at once.
 */
#include "game/publisher/ADManager.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <initializer_list>
#include <span>
#include <string>

#include "engine/core/Compat.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/host/HostBridge.h"
#include "engine/ui/RectTransform.h"

namespace brisko {

// showBanner has two overloads, so its entry casts to the one without arguments and spells the
// name out; the plain macro form could not tell which is meant.
ENGINE_DEFINE_METHODS(ADManager, engine::Component,
                      // What the host sends back.
                      ENGINE_OP(ADManager, onVideoShow), ENGINE_OP(ADManager, onVideoComplete),
                      ENGINE_OP(ADManager, onVideoClose), ENGINE_OP(ADManager, onVideoFailed),
                      ENGINE_OP(ADManager, onBannerClose), ENGINE_OP(ADManager, onRetrurnBtnStr),
                      ENGINE_OP(ADManager, enterVivoGameCenterSucccess), ENGINE_OP(ADManager, velmarExitGame),
                      // Requests a scene button or the logo delay names.
                      ENGINE_OP(ADManager, logo),
                      ::engine::Op<static_cast<void (ADManager::*)()>(&ADManager::showBanner)>("showBanner"),
                      ENGINE_OP(ADManager, hideBanner), ENGINE_OP(ADManager, showInsert),
                      ENGINE_OP(ADManager, showInsertId), ENGINE_OP(ADManager, showFullScreenVideo),
                      ENGINE_OP(ADManager, hideNative), ENGINE_OP(ADManager, nativeImageBtnClicked),
                      ENGINE_OP(ADManager, onEvent), ENGINE_OP(ADManager, androidToast), ENGINE_OP(ADManager, more),
                      ENGINE_OP(ADManager, yizc), ENGINE_OP(ADManager, haoping), ENGINE_OP(ADManager, exitGame))

namespace {

using engine::Debug::Log;

// Interstitial cooldowns by ad type 1, 2 and 3.
constexpr std::array<int, 3> kInsertTimeLimits = {60, 20, 1};
constexpr float kLogoDelay = 2.5f;

// The lines written on every timed request are built on the stack: the timers run for the
// whole life of the app and must not touch the heap each time.
class Line {
 public:
  explicit Line(std::string_view prefix) { Append(prefix); }
  Line& Append(std::string_view s) {
    // Text that does not fit in the space left is cut off, so a long line is shortened and never
    // written past the buffer.
    size_t n = std::min(s.size(), sizeof buf_ - size_);
    std::copy_n(s.data(), n, buf_ + size_);
    size_ += n;
    return *this;
  }
  template <typename N>
  Line& Number(N value) {
    auto r = engine::compat::ToChars(buf_ + size_, buf_ + sizeof buf_, value);
    // The size moves on only when the whole number fitted; otherwise the line stays as it was,
    // without a partial number.
    if (r.ec == std::errc{}) size_ = static_cast<size_t>(r.ptr - buf_);
    return *this;
  }
  // The view points into this object's buffer and has no terminating zero. In
  // Log(Line(...).view()) the temporary lives until the full expression ends, which is long
  // enough; a view kept beyond that would dangle.
  std::string_view view() const { return {buf_, size_}; }

 private:
  char buf_[128];
  size_t size_ = 0;
};

// Calls the host class's static operation; a failure ends the caller's operation, with one
// error line naming the class and the operation.
bool CallHost(ADManager& m, std::string_view op, std::initializer_list<engine::HostArg> args = {}) {
  // A true result means that the call itself went through. How an ad turned out is reported
  // separately, through messages such as onVideoComplete or onVideoFailed.
  std::string error;
  if (m.world().hostBridge().CallStatic(m.calssl, op, std::span<const engine::HostArg>(args.begin(), args.size()),
                                        error))
    return true;
  engine::Debug::LogError("ADManager: host call " + m.calssl + "." + std::string(op) + " failed: " + error);
  return false;
}

}  // namespace

// --- Creation, first activation, frame ------------------------------------------------

void ADManager::Awake() {
  Log("===awake==");
  if (!_instance) {
    _instance = this;
    // What the phone may call on the manager through the bridge, and nothing else.
    world().AllowHostMessages(host::kADManagerObject, host::kHostMessages);
  } else {
    // Start and Update test this flag, so a duplicate manager asks for no banner and runs no
    // timers even if they are still called on it.
    doomed_ = true;
    world().Destroy(gameObject());
  }
  world().DontDestroyOnLoad(gameObject());
  // The region has to be settled before getGGType, which reads isGuoNei to decide whether the
  // host's answer counts. Both CN and APP are treated as domestic, since the test is only against
  // EN.
  if (launchRegion) Locale_area = *launchRegion;
  isGuoNei = Locale_area != gnhw::EN;
  ggtype = getGGType();
  times.reserve(8);
  dueScratch_.reserve(8);
}

int ADManager::getGGType() {
  int answer = 0;
  std::string error;
  if (!world().hostBridge().QueryInt(host::kGetGGtype, answer, error)) {
    engine::Debug::LogError("ADManager: host query " + std::string(host::kGetGGtype) + " failed: " + error);
    // A failed query leaves the ad type as it was, at first the scene's setting, and also skips
    // the override for the EN region below.
    return ggtype;
  }
  ggtype = answer;
  // Outside the domestic region the answer is replaced by 3 whatever it was, so a host that
  // answers 0 does not turn ads off there.
  if (!isGuoNei) ggtype = 3;
  Log(Line("==ggtype==").Number(ggtype).view());
  return ggtype;
}

void ADManager::Start() {
  if (doomed_) return;
  Log("===Start==");
  // Type 2 picks entry 1, a cooldown of 20 seconds. A type outside 1 to 3 would index past the
  // array, so it keeps the present limit, which starts at 0 and holds nothing back.
  if (ggtype >= 1 && ggtype <= 3) insertTimeLimit = kInsertTimeLimits[static_cast<size_t>(ggtype - 1)];

  engine::GameObject* canvas = gameObject()->FindChild("Canvas_AD");
  // A missing parent makes the lookups below it null instead of failing, so the loop further down
  // can report the first missing name.
  engine::GameObject* test = canvas ? canvas->FindChild("ADTest") : nullptr;
  auto child = [&](std::string_view name) { return test ? test->FindChild(name) : nullptr; };
  logoimg = canvas ? canvas->FindChild("Image") : nullptr;
  nativeObj_ = child("native");
  nativeImgObj_ = child("nativeImg");
  insertTestObj_ = child("InsertTest");
  banerobj = child("bannerTest");
  videoTestObj_ = child("videoTest");
  insertVideoObj_ = child("InsertVideo");
  gameCenterDialogObj_ = child("gameCenterDialog");
  for (auto [found, name] : {std::pair{static_cast<bool>(canvas), "Canvas_AD"},
                             {static_cast<bool>(test), "ADTest"},
                             {static_cast<bool>(logoimg), "Image"},
                             {static_cast<bool>(nativeObj_), "native"},
                             {static_cast<bool>(nativeImgObj_), "nativeImg"},
                             {static_cast<bool>(insertTestObj_), "InsertTest"},
                             {static_cast<bool>(banerobj), "bannerTest"},
                             {static_cast<bool>(videoTestObj_), "videoTest"},
                             {static_cast<bool>(insertVideoObj_), "InsertVideo"},
                             {static_cast<bool>(gameCenterDialogObj_), "gameCenterDialog"}}) {
    if (!found) {
      engine::Debug::LogError(engine::Who(this) + ": no \"" + name + "\" in its ad canvas; no banner is asked for");
      return;
    }
  }

  // The banner's placeholder sits on the bottom edge: its pivot half its height above it.
  if (auto* rt = banerobj->GetComponent<engine::RectTransform>()) {
    // Works in screen units and divides by the scale to get back to anchored units. With r.y 100,
    // height 50 and pivot 0.5 the pivot is at 125 and should be at 25; if rectSize is 100 high the
    // scale is 0.5, so the anchor moves by -200.
    engine::RectTransform::Rect r = rt->ScreenRect();
    float pivotY = r.y + r.height * rt->pivot.y;
    // A rectangle of zero height would make the scale zero or undefined, so 1 is used and the
    // division below stays valid.
    float scale = r.height > 0 && rt->rectSize().y > 0 ? r.height / rt->rectSize().y : 1.0f;
    rt->anchoredPosition.y += (r.height / 2 - pivotY) / scale;
  } else {
    engine::Vec3 p = banerobj->transform().position();
    banerobj->transform().SetPosition({p.x, 0, p.z});
  }

  // The domestic region keeps the logo up for kLogoDelay, the other hides it at once; with
  // isApplication set, Start leaves it alone.
  if (!isApplication) {
    if (isGuoNei)
      Invoke(&ADManager::logo, kLogoDelay);
    else
      logo();
  }
  ready_ = true;
  showBanner();
}

void ADManager::Update() {
  if (doomed_) return;
  // Unscaled time keeps the ad timers running while the game's time scale is zero.
  const float t = engine::Time::unscaledDeltaTime();
  if (insertTimeCount > 0) insertTimeCount -= t;
  bjgcount += t;
  if (bjgcount >= bannertimejg) {
    // The counter restarts from 0 and drops any excess, so a single 40-second frame gives one
    // banner request, not two.
    bjgcount = 0;
    showBanner();
  }
  if (!isGuoNei && hasInsert_Seconds) {
    insertcount += t;
    if (insertcount >= inserttime) {
      insertcount = 0;
      // A timed interstitial passes the same cooldown as a requested one. If that is still
      // running, this turn is lost and the next comes after another full inserttime.
      showInsert();
    }
  }
  RunTimeOuts(t);
}

// --- Delayed actions ---------------------------------------------------------------------

void ADManager::setTimeOut(AdAction acb, float time) {
  if (!acb) return;
  // Actions are told apart by equality alone, so registering the same one again with a shorter
  // time does not bring it forward.
  for (const TimeOut& pending : times)
    if (pending.action == acb) return;
  times.push_back({acb, time});
}

void ADManager::RunTimeOuts(float t) {
  if (times.empty()) return;
  // Only what was pending when the step began is counted: an action registered by one
  // that runs waits for the next frame.
  dueScratch_.clear();
  // The actions are copied because one that runs may call setTimeOut, and push_back can move the
  // list and invalidate iterators into it. The scratch vector is a member so that its storage is
  // reused from frame to frame.
  for (const TimeOut& pending : times) dueScratch_.push_back(pending.action);
  for (const AdAction& a : dueScratch_) {
    auto it = std::find_if(times.begin(), times.end(), [&](const TimeOut& p) { return p.action == a; });
    if (it == times.end()) continue;
    // With 0.05 seconds left and frames of 0.016, three frames leave 0.002 and the fourth goes
    // below zero, so the action runs on the fourth.
    it->remaining -= t;
    if (it->remaining > 0) continue;
    // The entry is still listed while its action runs, so an action that registers itself again
    // from inside is refused by setTimeOut and does not repeat.
    a();
    // The action may have registered others, moving the list: find it again.
    it = std::find_if(times.begin(), times.end(), [&](const TimeOut& p) { return p.action == a; });
    if (it != times.end()) times.erase(it);
  }
}

void ADManager::logo() {
  if (logoimg) logoimg->SetActive(false);
}

// --- Banners and interstitials -----------------------------------------------------------

void ADManager::showBanner() {
  if (ggtype == 0) {
    Log("==ggtype=0=");
    return;
  }
  Log("==showBanner==");
  CallHost(*this, host::kShowBanner);
}

// The action is stored before the host is called, so a close message that arrives during the call
// already finds it. The overload without arguments leaves the stored action in place, and so do
// the periodic requests from Update. With ads off the new action is not stored.
void ADManager::showBanner(AdAction adc) {
  if (ggtype == 0) {
    Log("==ggtype=0=");
    return;
  }
  baneradcallback = adc;
  Log("==showBanner==");
  CallHost(*this, host::kShowBanner);
}

void ADManager::hideBanner() {
  Log("====unit=====hideBanner");
  CallHost(*this, host::kHideBanner);
}

void ADManager::onBannerClose() {
  // The action is not cleared after use, so it runs again for each further close message until
  // another one replaces it.
  if (baneradcallback) baneradcallback();
}

// A true result has a side effect: it starts the cooldown. It must therefore be called once per
// request, directly before the host call. With type 1 an accepted request blocks all four
// interstitial methods for the next 60 seconds, even if the host call then fails.
bool ADManager::InterstitialAllowed() {
  if (ggtype == 0) {
    Log("==ggtype == 0==");
    return false;
  }
  if (insertTimeCount > 0) {
    Log(Line("==插屏间隔未到==").Number(insertTimeCount).view());
    return false;
  }
  insertTimeCount = static_cast<float>(insertTimeLimit);
  return true;
}

void ADManager::showInsert() {
  if (!InterstitialAllowed()) return;
  Log("==showInsert==");
  CallHost(*this, host::kShowInsert);
}

// Shares the one cooldown with the other interstitial requests; a different id does not get round
// it.
void ADManager::showInsertIdIndex(int id) {
  if (!InterstitialAllowed()) return;
  Log(Line("==showInsertIdIndex==").Number(id).view());
  CallHost(*this, host::kShowInsertIdIndex, {id});
}

void ADManager::showInsertId(std::string_view id) {
  if (!InterstitialAllowed()) return;
  Log("==showInsertId==" + std::string(id));
  CallHost(*this, host::kShowInsertId, {std::string(id)});
}

void ADManager::showInsertCloseSize(int size) {
  if (!InterstitialAllowed()) return;
  Log("==showInsert==");
  CallHost(*this, host::kShowInsertSzie, {size});
}

// --- Rewarded and full-screen videos -----------------------------------------------------

void ADManager::showVideo(AdAction action1, AdAction failure) {
  action = action1;
  falsecb = failure;
  // Both flags are set before the host is called, so an outcome delivered during the call is not
  // overwritten afterwards.
  videoPaid_ = false;
  videoOpen_ = true;
  if (ggtype == 0) {
    // With ads off the reward goes through the normal completion path, so the action runs and the
    // toast appears before showVideo returns.
    onVideoComplete();
    return;
  }
  Log("==showVideo==");
  if (!CallHost(*this, host::kShowVideo)) videoOpen_ = false;
}

void ADManager::showVideo(ADCallback& adc, int index) {
  // onVideoComplete prefers action to the callback object, so an action left from an earlier
  // request has to be cleared or it would take this reward.
  action = nullptr;
  Log("==showVideo==");
  ADIndex = index;
  adcallback = &adc;
  // The owner is held as a reference that can be tested after the component is destroyed; the raw
  // adcallback pointer cannot show that by itself.
  adcallbackOwner_ = &adc.callbackOwner();
  videoPaid_ = false;
  videoOpen_ = true;
  if (ggtype == 0) {
    Log("==ggtype=0=");
    onVideoComplete();
    return;
  }
  if (!CallHost(*this, host::kShowVideo)) videoOpen_ = false;
}

// The caller passes the member function to run, so the test for a destroyed owner is written once
// for show, complete, close and failure.
void ADManager::RunVideoCallback(void (ADCallback::*outcome)(int)) {
  if (!adcallback) return;
  // The callback lives as long as its component; a destroyed one is forgotten.
  if (!adcallbackOwner_) {
    adcallback = nullptr;
    return;
  }
  (adcallback->*outcome)(ADIndex);
}

void ADManager::Toast(std::string_view chinese, std::string_view english) {
  // Chosen by region rather than by LanguageManager, and sent whatever the ad type is.
  androidToast(isGuoNei ? chinese : english);
}

void ADManager::onVideoShow() {
  Log("==onVideoShow==");
  RunVideoCallback(&ADCallback::onVideoShow);
  Toast("观看完整视频可获得奖励", "Watch the full video for a reward");
}

void ADManager::onVideoComplete() {
  // The manager's object must be found under the name the host addresses; otherwise the completion
  // is logged and dropped without a reward.
  if (!world().Find(host::kADManagerObject)) {
    Log("ADManager");
    return;
  }
  Log("==onVideoComplete==");
  // A host that repeats the message, or a replayed one, must not pay the same video twice.
  if (videoPaid_) {
    Log("==onVideoComplete== again for a video already rewarded: no second reward");
    return;
  }
  videoOpen_ = false;
  if (action) {
    // Marked as paid before the action runs, because the action may request the next video.
    // showVideo clears the flag for that request, and setting it afterwards would mark the new
    // video as already paid.
    videoPaid_ = true;
    action();
  } else if (adcallback) {
    videoPaid_ = true;
    RunVideoCallback(&ADCallback::onVideoComplete);
  }
  Toast("成功获得奖励", "Reward for success");
}

void ADManager::onVideoClose() {
  Log("==onVideoClose==");
  videoOpen_ = false;
  RunVideoCallback(&ADCallback::onVideoClose);
  if (falsecb) falsecb();
  Toast("未观看完整视频无法获得奖励", "No reward for not watching full video");
}

void ADManager::onVideoFailed() {
  Log("==onVideoFailed==");
  videoOpen_ = false;
  // The callback object hears of the failure first, then the failure action, if one is set; the
  // toast comes last.
  RunVideoCallback(&ADCallback::onVideoFailed);
  if (falsecb) falsecb();
  Toast("暂时无广告", "No advertising for the time being");
}

void ADManager::showFullScreenVideo() {
  if (ggtype == 0) {
    Log("==ggtype == 0==");
    return;
  }
  Log("====unit=====showFullScreenVideo");
  CallHost(*this, host::kFullScreenVideo);
}

// --- Native ads --------------------------------------------------------------------------

void ADManager::showNative(int x, int y, int size) {
  if (ggtype == 0) {
    Log("==ggtype == 0==");
    return;
  }
  Log("====unit=====showNative");
  CallHost(*this, host::kShowNative, {x, y, size});
}

void ADManager::hideNative() {
  // Hiding does not depend on the ad type, so the request reaches the host even with ads off.
  Log("====unit=====hideNative");
  CallHost(*this, host::kHideNative);
}

void ADManager::showNativeImageId(AdTextAction rcb, std::string_view id, std::string_view adstr,
                                  std::string_view btnstr, int index) {
  snircb = rcb;
  if (ggtype == 0) {
    // With ads off no host answer will follow, so the caller is answered at once with an empty
    // text, before this method returns.
    rcb(std::string_view{});
    Log("==ggtype == 0==");
    return;
  }
  Log("====unit=====showNativeImage");
  CallHost(*this, host::kShowNativeImageSelfId, {std::string(id), std::string(adstr), std::string(btnstr), index});
}

void ADManager::showNativeImage(AdTextAction rcb) {
  // Both native image requests share this one slot: a newer request takes over the answer of an
  // older one still waiting.
  snircb = rcb;
  if (ggtype == 0) {
    rcb(std::string_view{});
    Log("==ggtype == 0==");
    return;
  }
  Log("====unit=====showNativeImage");
  CallHost(*this, host::kShowNativeImageSelf);
}

void ADManager::onRetrurnBtnStr(std::string_view str) {
  if (snircb) snircb(str);
}

void ADManager::nativeImageBtnClicked() {
  Log("====unit=====nativeImageBtnClicked");
  CallHost(*this, host::kNativeImageBtnClickedSelf);
}

// --- Events, toasts, game centre, shortcuts ----------------------------------------------

void ADManager::onEvent(std::string_view str) {
  Log("====unit=====onEvent:" + std::string(str));
  CallHost(*this, host::kOnEvent, {std::string(str)});
}

void ADManager::androidToast(std::string_view str) { CallHost(*this, host::kAndroidToast, {std::string(str)}); }

void ADManager::enterVivoGameCenter(AdAction succcb) {
  // Stored before the call, so a success message sent back during it finds the new action.
  evgcsuccb = succcb;
  CallHost(*this, host::kEnterVivoGameCenter);
}

void ADManager::enterVivoGameCenterSucccess() {
  if (evgcsuccb) evgcsuccb();
}

void ADManager::more() {
  Log("==more==");
  CallHost(*this, host::kMore);
}

void ADManager::yizc() {
  Log("==yszc==");
  CallHost(*this, host::kYszc);
}

void ADManager::haoping() { CallHost(*this, host::kHaoping); }

void ADManager::showslts(int age, std::string_view content) {
  CallHost(*this, host::kSlts, {age, std::string(content)});
}

void ADManager::exitGame() { CallHost(*this, host::kExitGame); }

// There is one slot: a later registration replaces the earlier one, and an empty action removes
// it.
void ADManager::reigstExitCb(AdAction ecb) { exitcb = ecb; }

// Runs the registered exit action when the host sends this message. exitGame goes the other way,
// asking the host, and does not run that action itself.
void ADManager::velmarExitGame() {
  Log("==velmarExitGame==");
  if (exitcb) exitcb();
}

}  // namespace brisko
