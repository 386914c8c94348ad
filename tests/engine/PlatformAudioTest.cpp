/*
 * Checks sound playback at two levels. The mixer tests build small clips in memory, start them
 * with Play, pull frames out with Mix and compare the samples with values worked out by hand, so
 * they need no sound device. One of them mixes on a second thread while the main thread starts,
 * changes and stops voices. The last two tests go through SdlAudio and choose SDL's driver with an
 * environment variable, which has to be set before the device is opened.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/SoftwareMixer.h"
#include "engine/core/Log.h"
#include "engine/platform/SdlAudio.h"

namespace {

using engine::SoftwareMixer;
using engine::SoundClip;

// A flat clip makes the expected output simple: sample value times volume, whatever the resampling
// position.
SoundClip Constant(float value, int rate, size_t length, std::string name = "constant") {
  return SoundClip{std::move(name), rate, std::vector<float>(length, value)};
}

// Interleaved stereo of `frames` frames.
std::vector<float> Mix(SoftwareMixer& m, int frames) {
  // The filler -9 lies far outside the range of mixed sound, so a frame that Mix left unwritten
  // would fail the comparisons instead of passing as silence.
  std::vector<float> out(2 * static_cast<size_t>(frames), -9.0f);
  m.Mix(out.data(), frames);
  return out;
}

float Left(const std::vector<float>& s, size_t frame) { return s[2 * frame]; }

}  // namespace

TEST(PlatformAudioTest, AOneShotPlaysForItsLengthAtTheOutputRateThenEnds) {
  // 100 samples at 24 kHz last 200 frames at 48 kHz.
  SoftwareMixer m(48000);
  SoundClip clip = Constant(0.5f, 24000, 100);
  const int voice = m.Play(clip, 0.8f, false);
  // Play answers 0 when it gives no voice, and the checks below would mean nothing without one.
  ASSERT_NE(voice, 0);
  EXPECT_TRUE(m.IsPlaying(voice));
  std::vector<float> out = Mix(m, 256);
  // Each output frame moves half a sample, so frame 198 reads sample 99, the last one. Frame 199
  // falls at 99.5, between the last sample and the end, and its value is deliberately left open.
  for (size_t f = 0; f < 199; ++f) {
    ASSERT_FLOAT_EQ(out[2 * f], 0.4f) << f;
    ASSERT_FLOAT_EQ(out[2 * f + 1], 0.4f) << f;  // mono goes to both sides
  }
  // Frame 200 is position 100, just past the clip, so from here on the output must be exactly
  // zero.
  for (size_t f = 200; f < 256; ++f) ASSERT_EQ(Left(out, f), 0.0f) << f;
  EXPECT_FALSE(m.IsPlaying(voice));
}

TEST(PlatformAudioTest, ResamplingInterpolatesBetweenSamples) {
  SoftwareMixer m(44100);
  SoundClip ramp{"ramp", 22050, {0.0f, 0.1f, 0.2f, 0.3f, 0.4f}};
  m.Play(ramp, 1.0f, false);
  std::vector<float> out = Mix(m, 8);
  // At half the output rate, frame f reads position f / 2. Frame 3 is at 1.5, halfway between 0.1
  // and 0.2, which gives 0.15.
  const float want[] = {0.0f, 0.05f, 0.1f, 0.15f, 0.2f, 0.25f, 0.3f, 0.35f};
  for (size_t f = 0; f < std::size(want); ++f) EXPECT_NEAR(Left(out, f), want[f], 1e-6f) << f;
}

TEST(PlatformAudioTest, ALoopGoesOnPastItsEndAndJoinsItsStart) {
  SoftwareMixer m(22050);
  SoundClip saw{"saw", 22050, {0.0f, 0.2f, 0.4f, 0.6f}};
  const int voice = m.Play(saw, 1.0f, true);
  // 102 frames are 25 whole rounds of the four samples and two more, so the mix stops in the
  // middle of a round.
  std::vector<float> out = Mix(m, 4 * 25 + 2);
  for (size_t f = 0; f < out.size() / 2; ++f) ASSERT_NEAR(Left(out, f), saw.samples[f % 4], 1e-6f) << f;
  EXPECT_TRUE(m.IsPlaying(voice));

  // A loop at another rate wraps with interpolation towards the first sample.
  SoftwareMixer half(44100);
  half.Play(saw, 1.0f, true);
  std::vector<float> wrapped = Mix(half, 10);
  // Frame 7 is at position 3.5, where a clip that did not loop would have no next sample to blend
  // with. Frame 8 is at position 4, which wraps to sample 0.
  EXPECT_NEAR(Left(wrapped, 7), 0.3f, 1e-6f);  // between 0.6 and the start's 0.0
  EXPECT_NEAR(Left(wrapped, 8), 0.0f, 1e-6f);
}

TEST(PlatformAudioTest, VolumeChangesAndStopsGlideInsteadOfClicking) {
  const int rate = 48000;
  // The length of a volume glide in frames, taken from the mixer's own constant so that the bounds
  // below follow it if it changes.
  const int ramp = static_cast<int>(SoftwareMixer::kRampSeconds * rate);
  SoftwareMixer m(rate);
  // Ten seconds of sound, so the clip cannot run out during the glides and be mistaken for a stop.
  SoundClip clip = Constant(0.5f, rate, 10 * rate);
  const int voice = m.Play(clip, 1.0f, false);
  // Gets the voice sounding at full volume first, so that SetVolume changes a running voice and
  // not one that has yet to be mixed.
  Mix(m, 64);
  m.SetVolume(voice, 0.2f);
  std::vector<float> out = Mix(m, ramp + 64);
  EXPECT_GT(Left(out, 0), 0.1f + 1e-3f);  // not yet at the new volume
  EXPECT_LT(Left(out, 0), 0.5f);
  // Ten frames after the glide should be over, the level is 0.5 * 0.2 = 0.1.
  EXPECT_FLOAT_EQ(Left(out, ramp + 10), 0.1f);
  // Bounds the fall from one frame to the next. 0.5 / ramp is the slope of a glide from 0.5 to
  // silence, so the 0.4 drop made here fits only when it is spread over the glide.
  for (size_t f = 1; f < out.size() / 2; ++f) ASSERT_LE(Left(out, f - 1) - Left(out, f), 0.5f / ramp + 1e-6f) << f;

  m.Stop(voice);
  // The stopped voice is still heard at frame 0 and counts as ended only once a mix has carried it
  // down to silence.
  std::vector<float> after = Mix(m, ramp + 64);
  EXPECT_GT(Left(after, 0), 0.0f);
  EXPECT_EQ(Left(after, ramp + 10), 0.0f);
  EXPECT_FALSE(m.IsPlaying(voice));

  // Stopping or changing a voice that has ended, or voice 0, does nothing.
  m.Stop(voice);
  m.SetVolume(voice, 1.0f);
  m.Stop(0);
  EXPECT_FALSE(m.IsPlaying(0));
  std::vector<float> silent = Mix(m, 16);
  for (float s : silent) EXPECT_EQ(s, 0.0f);
}

TEST(PlatformAudioTest, TheLimiterKeepsLoudSumsInsideFullScale) {
  struct Case {
    float in, low, high;
  };
  const Case cases[] = {
      {0.0f, 0.0f, 0.0f},  {0.5f, 0.5f, 0.5f},  {0.75f, 0.75f, 0.75f},   {-0.6f, -0.6f, -0.6f},
      {1.0f, 0.9f, 0.99f}, {4.0f, 0.99f, 1.0f}, {-24.0f, -1.0f, -0.99f},
  };
  // Up to 0.75 the limiter passes values through unchanged, with their sign. Above that it bends
  // them towards 1, so 1.0 comes out between 0.9 and 0.99.
  for (const Case& c : cases) {
    const float y = SoftwareMixer::SoftLimit(c.in);
    EXPECT_GE(y, c.low) << c.in;
    EXPECT_LE(y, c.high) << c.in;
  }
  // Louder in is never quieter out (strictly louder while float can still tell).
  for (float x = 0.0f; x < 8.0f; x += 0.01f) {
    // Near full scale the curve is so flat that neighbouring inputs can round to the same float,
    // so above 1.5 only "not quieter" is asked.
    if (x < 1.5f) {
      ASSERT_LT(SoftwareMixer::SoftLimit(x), SoftwareMixer::SoftLimit(x + 0.01f)) << x;
    }
    ASSERT_LE(SoftwareMixer::SoftLimit(x), SoftwareMixer::SoftLimit(x + 0.01f)) << x;
  }

  SoftwareMixer m(48000);
  SoundClip loud = Constant(1.0f, 48000, 4800);
  // Twelve voices at full level add up to far more than 1, yet the result must stay within (0.99,
  // 1].
  for (int i = 0; i < 12; ++i) m.Play(loud, 1.0f, false);
  for (float s : Mix(m, 512)) {
    ASSERT_LE(s, 1.0f);
    ASSERT_GT(s, 0.99f);
  }
}

TEST(PlatformAudioTest, WhenEveryVoiceIsBusyTheOldestOneShotGivesWayButNeverALoop) {
  SoftwareMixer m(48000);
  SoundClip music = Constant(0.01f, 48000, 48000, "music");
  SoundClip coin = Constant(0.01f, 48000, 48000, "coin");
  const int musicVoice = m.Play(music, 1.0f, true);
  std::vector<int> coins;
  // The loop holds one voice, which leaves kMaxVoices - 1 for coins. Starting kMaxVoices + 6 of
  // them therefore pushes out the seven oldest, the first coin among them.
  for (int i = 0; i < SoftwareMixer::kMaxVoices + 6; ++i) coins.push_back(m.Play(coin, 1.0f, false));
  Mix(m, 16);
  EXPECT_TRUE(m.IsPlaying(musicVoice));
  int playing = 0;
  for (int v : coins) playing += m.IsPlaying(v) ? 1 : 0;
  EXPECT_EQ(playing, SoftwareMixer::kMaxVoices - 1);
  EXPECT_FALSE(m.IsPlaying(coins.front()));
  EXPECT_TRUE(m.IsPlaying(coins.back()));

  // With every voice a loop, a new sound is dropped instead.
  SoftwareMixer loops(48000);
  // Volume 0 does not make a loop count as free: these silent loops still hold their voices.
  for (int i = 0; i < SoftwareMixer::kMaxVoices; ++i) loops.Play(music, 0.0f, true);
  // Whether this is 0 or a number whose sound was dropped is left open; it only must not be
  // playing.
  const int extra = loops.Play(coin, 1.0f, false);
  Mix(loops, 16);
  EXPECT_FALSE(loops.IsPlaying(extra));
}

TEST(PlatformAudioTest, AVoiceKeepsItsSamplesWhenTheClipIsReplacedWhilePlaying) {
  SoftwareMixer m(48000);
  SoundClip clip = Constant(0.25f, 48000, 4800, "jump");
  m.Play(clip, 1.0f, false);
  Mix(m, 16);
  clip.samples = std::vector<float>(4800, 0.5f);  // what the clip library does on a new registration
  m.Play(clip, 1.0f, false);
  std::vector<float> out = Mix(m, 16);
  // 0.25 from the first voice plus 0.5 from the second. Had the first voice followed the replaced
  // samples, both would give 0.5. The sum also stays where the limiter changes nothing.
  EXPECT_FLOAT_EQ(Left(out, 0), 0.75f);
}

TEST(PlatformAudioTest, ClipsWithNothingToPlayGiveNoVoice) {
  SoftwareMixer m(48000);
  EXPECT_EQ(m.Play(SoundClip{"empty", 48000, {}}, 1.0f, false), 0);
  // A rate of 0 gives no usable step through the samples, so the clip is refused like an empty
  // one.
  EXPECT_EQ(m.Play(Constant(1.0f, 0, 10), 1.0f, false), 0);
  // A volume that is not a number plays silently rather than spoiling the mix.
  m.Play(Constant(1.0f, 48000, 100), std::nanf(""), false);
  for (float s : Mix(m, 16)) EXPECT_EQ(s, 0.0f);
}

TEST(PlatformAudioTest, TheGameAndTheAudioThreadCanWorkAtOnce) {
  SoftwareMixer m(48000);
  // 300 samples at 22050 Hz become about 653 output frames, under three buffers, so voices also
  // end by themselves while the main thread is handling them.
  SoundClip clip = Constant(0.1f, 22050, 300);
  std::atomic<bool> stop{false};
  // Mixes without a pause, which gives the two threads many chances to meet inside the mixer.
  std::thread audio([&] {
    std::vector<float> buffer(2 * 256);
    while (!stop.load()) m.Mix(buffer.data(), 256);
  });
  std::vector<int> voices;
  for (int i = 0; i < 2000; ++i) {
    // One voice in fifty loops and so would not end unless it is stopped.
    voices.push_back(m.Play(clip, 0.5f, i % 50 == 0));
    // Picks a voice from halfway back, which has often ended or given way already, so stale
    // numbers are covered too.
    if (i % 3 == 0) m.Stop(voices[static_cast<size_t>(i) / 2]);
    if (i % 5 == 0) m.SetVolume(voices.back(), 0.1f);
  }
  for (int v : voices)
    if (m.IsPlaying(v)) m.Stop(v);
  // Every voice is let go by the mixer in the end.
  bool allDone = false;
  // Waits up to about ten seconds. The audio thread has to keep running meanwhile, because stopped
  // voices fade out and end only as frames are mixed.
  for (int tries = 0; tries < 10000 && !allDone; ++tries) {
    allDone = true;
    for (int v : voices) allDone = allDone && !m.IsPlaying(v);
    if (!allDone) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The flag must be set before join, or the mixing loop would not finish. The result is checked
  // after join so that the thread is gone whatever the outcome.
  stop = true;
  audio.join();
  EXPECT_TRUE(allDone);
}

TEST(PlatformAudioTest, TheSdlBackEndOpensADeviceOrSaysWhyNot) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  {
    // The dummy driver needs no sound hardware. The block closes this device before the next
    // driver name is set.
    engine::SdlAudio audio;
    std::string error;
    ASSERT_TRUE(audio.Open(error)) << error;
    EXPECT_GT(audio.sampleRate(), 0);
    engine::RegisterClip(Constant(0.1f, 22050, 2205, "platform-test-tone"));
    const int voice = audio.Play("platform-test-tone", 1.0f, true);
    EXPECT_TRUE(audio.IsPlaying(voice));
    audio.Stop(voice);

    engine::GlobalLog().Clear();
    EXPECT_EQ(audio.Play("no-such-clip", 1.0f, false), 0);
    EXPECT_EQ(audio.Play("no-such-clip", 1.0f, false), 0);
    // Asking twice for the same missing clip leaves one log line, so a sound missing from a busy
    // scene cannot flood the log.
    EXPECT_EQ(engine::GlobalLog().Count("audio: no clip named 'no-such-clip'"), 1u);
    audio.Vibrate();
    EXPECT_TRUE(engine::GlobalLog().Contains("vibrate"));
  }
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  {
    engine::SdlAudio audio;
    std::string error;
    EXPECT_FALSE(audio.Open(error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(audio.isOpen());
    // The clip was registered above, so the 0 comes from the closed device and not from an unknown
    // name.
    EXPECT_EQ(audio.Play("platform-test-tone", 1.0f, false), 0);
  }
  ::unsetenv("SDL_AUDIODRIVER");
}

// Start-up does not wait for the device: sounds played while it opens are kept and the
// outcome is told once, on the game thread.
TEST(PlatformAudioTest, OpeningInTheBackgroundKeepsSoundsAndTellsHowItWent) {
  using State = engine::SdlAudio::State;
  // Polls Settle for about five seconds at most. It returns the last state seen, so a device that
  // never settles shows up as Opening.
  auto settle = [](engine::SdlAudio& audio, std::string& error) {
    State s = audio.Settle(error);
    for (int i = 0; i < 5000 && s == State::Opening; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      s = audio.Settle(error);
    }
    return s;
  };
  engine::RegisterClip(Constant(0.1f, 22050, 22050, "platform-background-tone"));
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  {
    engine::SdlAudio audio;
    audio.OpenInBackground();
    const int voice = audio.Play("platform-background-tone", 1.0f, true);  // before the device is there
    EXPECT_NE(voice, 0);
    std::string error;
    EXPECT_EQ(settle(audio, error), State::Open) << error;
    EXPECT_TRUE(audio.isOpen());
    // The number handed out before the device existed must still name the same voice afterwards.
    EXPECT_TRUE(audio.IsPlaying(voice));
    // Open is a lasting answer, whereas Failed below is given once and then turns into Closed.
    EXPECT_EQ(audio.Settle(error), State::Open);
  }
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  {
    engine::SdlAudio audio;
    audio.OpenInBackground();
    std::string error;
    EXPECT_EQ(settle(audio, error), State::Failed);
    EXPECT_FALSE(error.empty());
    // Emptied so that the next check can tell whether the second Settle writes the message again.
    error.clear();
    EXPECT_EQ(audio.Settle(error), State::Closed);  // said once
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(audio.Play("platform-background-tone", 1.0f, false), 0);
  }
  {
    engine::SdlAudio audio;  // going away while still opening waits for the opener
    audio.OpenInBackground();
  }
  ::unsetenv("SDL_AUDIODRIVER");
}
