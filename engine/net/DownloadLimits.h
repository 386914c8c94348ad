// The limits every download runs under. The addresses come from a third party (an ad
// reply), so each limit is a defence, not a tuning knob; tests shorten the times.
#pragma once

#include <cstddef>

#include "engine/net/ImageDecoder.h"

namespace engine {

struct DownloadLimits {
  size_t maxBytes = 4 * 1024 * 1024;  // of the body (or asset file), enforced as it arrives
  long maxRedirects = 3;
  long connectTimeoutMs = 5000;
  long totalTimeoutMs = 20000;
  // A transfer slower than this many bytes a second for lowSpeedSeconds is given up.
  long lowSpeedBytesPerSecond = 64;
  long lowSpeedSeconds = 8;
  ImageDecoder::Limits image;
};

// How a download ended: refused names what the limits turned away (an address scheme, a
// size, a path), failed what went wrong on the way (no answer, a broken picture).
enum class DownloadOutcome : unsigned char { Ok, Refused, Failed, Dropped };
const char* OutcomeName(DownloadOutcome outcome);

}  // namespace engine
