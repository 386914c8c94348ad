// The world z of the main camera, which every camera-watching marker compares with.
#pragma once

namespace brisko {

float MainCameraZ();

}  // namespace brisko
