// The hook where a phone maker's SDK would be started: one instance, made when first asked
// for. This build's hosts start their SDKs themselves, so it does nothing.
#pragma once

namespace brisko {

class SDKPlatformManager {
 public:
  static SDKPlatformManager& getInstance();
  void SDKInit() {}

 private:
  SDKPlatformManager() = default;
};

}  // namespace brisko
