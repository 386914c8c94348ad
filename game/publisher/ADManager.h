// The app's one ad service: asks the host for the ad type, requests banners and timed
// interstitials, gates interstitials behind a cooldown, runs short delayed actions on real
// time, and forwards video, native-ad and shortcut requests to the host, turning its
// messages back into actions and toasts. It lives from the first scene to the end.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/publisher/ADCallback.h"
#include "game/publisher/BoundAction.h"
#include "game/publisher/HostNames.h"

namespace brisko {

// Market region of the build.
enum class gnhw { EN = 0, CN = 1, APP = 2 };
// Screen orientation of the build; nothing reads it.
enum class screenO { landscape = 0, portrait = 1 };

class ADManager : public engine::Behaviour {
  ENGINE_COMPONENT(ADManager)
 public:
  static inline engine::Ref<ADManager> _instance;
  // The region the launch asks for (the app's --region), over the scene's `Locale_area`;
  // read when a manager is created.
  static inline std::optional<gnhw> launchRegion;

  static constexpr int kDefaultInsertSecondsTime = 30;
  static constexpr float kBannerInterval = 15;       // seconds of real time between banner requests
  static constexpr float kTimedInsertInterval = 60;  // seconds of real time between timed interstitials

  // Settings, per scene.
  screenO screenOrientation = screenO::landscape;
  std::string calssl{host::kDefaultHostClass};
  bool hasMore = false;
  bool isApplication = false;
  bool hasInsert_Seconds = true;
  int hasInsert_Seconds_time = kDefaultInsertSecondsTime;  // the timed interstitial uses `inserttime`, not this
  int ggtype = 0;
  int startAdtime = 0;
  gnhw Locale_area = gnhw::EN;
  bool isGuoNei = false;

  void Awake() override;
  void Start() override;
  void Update() override;

  int getGGType();
  // Runs `acb` once after `time` seconds of real time; an equal action still pending keeps
  // its own time and this one is refused.
  void setTimeOut(AdAction acb, float time);
  void logo();

  void showBanner();
  void showBanner(AdAction adc);
  void hideBanner();
  void showInsert();
  void showInsertIdIndex(int id);
  void showInsertId(std::string_view id);
  void showInsertCloseSize(int size);

  // Rewarded video: `action1` runs once the video has been watched (at once with ads
  // off), `falsecb` when it was closed early or failed.
  void showVideo(AdAction action1, AdAction falsecb);
  void showVideo(ADCallback& adc, int index);
  void showFullScreenVideo();
  void showNative(int x, int y, int size);
  void hideNative();
  void showNativeImage(AdTextAction rcb);
  void showNativeImageId(AdTextAction rcb, std::string_view id, std::string_view adstr, std::string_view btnstr,
                         int index);
  void nativeImageBtnClicked();
  void onEvent(std::string_view str);
  void androidToast(std::string_view str);
  void enterVivoGameCenter(AdAction succcb);
  void more();
  void yizc();
  void haoping();
  void showslts(int age, std::string_view content);
  void exitGame();
  void reigstExitCb(AdAction ecb);

  // Messages from the host.
  void onBannerClose();
  void onVideoShow();
  void onVideoComplete();
  void onVideoClose();
  void onVideoFailed();
  void onRetrurnBtnStr(std::string_view str);
  void enterVivoGameCenterSucccess();
  void velmarExitGame();

  // Read by the snapshot and tests.
  float insertCooldownLeft() const { return insertTimeCount; }
  int insertCooldownLength() const { return insertTimeLimit; }
  size_t pendingTimeOuts() const { return times.size(); }
  // A rewarded-video request that the host has not yet answered with an outcome.
  bool videoRequestOpen() const { return videoOpen_; }

 private:
  struct TimeOut {
    AdAction action;
    float remaining = 0;
  };

  // The check every interstitial request passes first: ads on and the cooldown run out.
  // When it lets the request through, the cooldown starts again.
  bool InterstitialAllowed();
  void RunTimeOuts(float t);
  void Toast(std::string_view chinese, std::string_view english);
  void RunVideoCallback(void (ADCallback::*outcome)(int));

  std::vector<TimeOut> times;
  std::vector<AdAction> dueScratch_;
  float insertTimeCount = 0;
  int insertTimeLimit = 0;
  float bannertimejg = kBannerInterval;
  float bjgcount = 0;
  float inserttime = kTimedInsertInterval;
  float insertcount = 0;
  engine::Ref<engine::GameObject> logoimg;
  engine::Ref<engine::GameObject> banerobj;
  engine::Ref<engine::GameObject> nativeObj_, nativeImgObj_, insertTestObj_, videoTestObj_, insertVideoObj_,
      gameCenterDialogObj_;
  AdAction baneradcallback;

  AdAction action;
  AdAction falsecb;
  ADCallback* adcallback = nullptr;
  engine::Ref<engine::Component> adcallbackOwner_;
  int ADIndex = 0;
  AdTextAction snircb;
  AdAction evgcsuccb;
  AdAction exitcb;

  // A second copy in a reloaded first scene: it removes itself and does nothing else.
  bool doomed_ = false;
  bool ready_ = false;
  // The current rewarded-video request has paid its reward: a repeated completion
  // message for the same video pays nothing more.
  bool videoPaid_ = false;
  bool videoOpen_ = false;
};

}  // namespace brisko
