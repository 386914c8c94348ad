// One object that hears every outcome of a rewarded video, for callers that prefer it to
// a completion and a failure action. The index is the one given with the request.
#pragma once

namespace engine {
class Component;
}

namespace brisko {

class ADCallback {
 public:
  virtual void onVideoComplete(int i) = 0;
  virtual void onVideoFailed(int i) = 0;
  virtual void onVideoClose(int i) = 0;
  virtual void onVideoShow(int i) = 0;
  // The component whose life the callback shares: once it is destroyed the ad manager
  // stops calling the callback instead of reaching into freed memory.
  virtual engine::Component& callbackOwner() = 0;

 protected:
  ~ADCallback() = default;
};

}  // namespace brisko
