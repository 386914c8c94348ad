/*
 * Synthesises the game's audio from sine waves, square waves and noise instead of loading
 * recordings. RegisterSounds gives the audio layer a named maker for each clip; when a maker runs,
 * it allocates a silent buffer, adds tones and noise into it at sample offsets, and passes the sum
 * through Clip, which limits it. The makers share no mutable state, and each one that needs noise
 * starts its own generator from the same seed, so a clip does not depend on which others were made
 * before it.
 */
#include "content/Sounds.h"

#include <cmath>
#include <cstdint>

#include "engine/audio/ClipLibrary.h"

namespace brisko::content {

namespace {

constexpr int kRate = 22050;
constexpr float kTau = 6.2831853f;

// Deterministic noise for the percussive sounds.
struct Noise {
  // The seed must not be zero: the shifts and xors would keep it at zero and Next would return -1
  // forever.
  uint32_t state = 0x9E3779B9u;
  float Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) / 2147483648.0f - 1.0f;
  }
};

// The length is truncated to whole samples: 0.05 s is 1102.5 samples and gives 1102.
std::vector<float> Samples(float seconds) { return std::vector<float>(static_cast<size_t>(seconds * kRate), 0.0f); }

// A tone gliding from f0 to f1 with a short attack and an exponential decay.
void Glide(std::vector<float>& out, size_t start, float seconds, float f0, float f1, float gain, float decay,
           bool square = false) {
  size_t n = static_cast<size_t>(seconds * kRate);
  float phase = 0;
  for (size_t i = 0; i < n && start + i < out.size(); ++i) {
    float t = static_cast<float>(i) / kRate;
    float f = f0 + (f1 - f0) * (t / seconds);
    // Adding up the phase keeps the wave continuous while the pitch moves. Taking sin(kTau * f *
    // t) with a changing f would overshoot and end near 2 * f1 - f0.
    phase += kTau * f / kRate;
    float wave = square ? (std::sin(phase) > 0 ? 0.6f : -0.6f) : std::sin(phase);
    // The 4 ms ramp, about 88 samples, keeps the tone from starting with a click.
    float env = std::min(1.0f, t / 0.004f) * std::exp(-decay * t);
    out[start + i] += wave * env * gain;
  }
}

engine::SoundClip Clip(std::vector<float> samples) {
  // Overlapping tones are summed without limit, so peaks are cut here.
  for (float& s : samples) s = std::fmax(-1.0f, std::fmin(1.0f, s));
  return {"", kRate, std::move(samples)};
}

// Samples are made when the clip is first played (or at the window's start-up), never in
// a headless run.
template <typename Make>
void Register(const char* name, Make make) {
  engine::RegisterClipMaker(name, [make] { return Clip(make()); });
}

std::vector<float> Music() {
  // Eight bars of a bright arpeggio over a bass line and a soft beat, 128 bpm, looping.
  const float beat = 60.0f / 128.0f;
  const float bars = 8;
  std::vector<float> out = Samples(bars * 4 * beat);
  const float roots[8] = {220.0f, 174.6f, 261.6f, 196.0f, 220.0f, 174.6f, 196.0f, 246.9f};
  const float arp[4] = {1.0f, 1.25f, 1.5f, 2.0f};
  Noise noise;
  for (int bar = 0; bar < 8; ++bar) {
    for (int step = 0; step < 16; ++step) {
      // Computed afresh from bar and step, so truncation never accumulates. Bar 1, step 2 is beat
      // 4.5, which gives sample 46511.
      size_t at = static_cast<size_t>((bar * 4 + step * 0.25f) * beat * kRate);
      float f = roots[bar] * 2 * arp[step % 4];
      Glide(out, at, beat * 0.24f, f, f, 0.10f, 14, true);
      if (step % 4 == 0) Glide(out, at, beat * 0.9f, roots[bar] / 2, roots[bar] / 2, 0.22f, 3);
      // Steps 0, 4, 8 and 12 mark the beats; 6 and 14 add an off-beat kick.
      if (step % 4 == 0 || step % 8 == 6) {  // kick
        Glide(out, at, 0.12f, 120, 45, 0.35f, 22);
      }
      if (step % 4 == 2) {  // hat
        for (size_t i = 0; i < static_cast<size_t>(0.03f * kRate) && at + i < out.size(); ++i)
          out[at + i] += noise.Next() * 0.05f * std::exp(-120.0f * i / kRate);
      }
    }
  }
  return out;
}

}  // namespace

void RegisterSounds() {
  // This one name stands for the whole set, so a repeated call registers nothing.
  if (engine::HasClip("music")) return;
  Register("music", Music);

  Register("jump", [] {
    auto jump = Samples(0.18f);
    Glide(jump, 0, 0.18f, 380, 900, 0.5f, 10, true);
    return jump;
  });

  Register("coin", [] {
    auto coin = Samples(0.22f);
    Glide(coin, 0, 0.07f, 1319, 1319, 0.4f, 8);
    // Starts 10 ms before the first note ends, so no gap is heard, and ends with the buffer at
    // 0.22 s.
    Glide(coin, static_cast<size_t>(0.06f * kRate), 0.16f, 1976, 1976, 0.4f, 14);
    return coin;
  });

  Register("death", [] {
    auto death = Samples(0.7f);
    Glide(death, 0, 0.7f, 300, 60, 0.5f, 4, true);
    Noise n;
    for (size_t i = 0; i < death.size(); ++i) death[i] += n.Next() * 0.3f * std::exp(-7.0f * i / kRate);
    return death;
  });

  Register("tap", [] {
    auto tap = Samples(0.05f);
    Glide(tap, 0, 0.05f, 1800, 1200, 0.35f, 60);
    return tap;
  });

  Register("whop", [] {
    auto whop = Samples(0.25f);
    Glide(whop, 0, 0.25f, 160, 70, 0.6f, 12);
    return whop;
  });

  Register("powerup", [] {
    auto power = Samples(0.45f);
    const float notes[4] = {523.3f, 659.3f, 784.0f, 1046.5f};
    for (int i = 0; i < 4; ++i)
      Glide(power, static_cast<size_t>(i * 0.09f * kRate), 0.12f, notes[i], notes[i], 0.35f, 10, true);
    return power;
  });
}

}  // namespace brisko::content
