// The timed ad widget: a host-drawn native icon at a fixed place, asked for again every
// `icontimecd` seconds of real time, and two one-shot interstitial delays, one on game
// time (it waits while the game is paused) and one on real time.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace brisko {

class myadmanager : public engine::Behaviour {
  ENGINE_COMPONENT(myadmanager)
 public:
  static constexpr float kFirstIconDelay = 2.5f;

  // The first one created.
  static inline engine::Ref<myadmanager> _instance;

  float icontime = 0;    // real seconds left to the next native icon
  float icontimecd = 0;  // icon interval; 0: the icon is asked for once
  int x = 0, y = 0, s = 0;
  float insertdelay = 0;   // game seconds left to a one-shot interstitial
  float insertdelay1 = 0;  // real seconds left to a one-shot interstitial (set by showinertad)

  void Awake() override;
  void Start() override;
  void Update() override;
  // The icon goes with the screen that asked for it.
  void OnDestroy() override;
  // The first icon, once the menu has settled, when the host offers one.
  void FirstIcon();

  static void ResetStatics() { _instance.reset(); }

 private:
  void ShowIcon();
  bool iconShown_ = false;
};

}  // namespace brisko
