/*
 * Checks what audio sources, channel mutes and the vibration switch ask of the audio back end, and
 * when the clip library makes its clips. The fixture puts a recorder in place of the default back
 * end, and tests that need volumes put a VolumeSpy there instead. The back end, the channel mutes
 * and the vibration switch are shared by the whole process, so TearDown sets each of them back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// Sees the volume a back end is asked for, which the recorder does not report.
class VolumeSpy final : public AudioBackend {
 public:
  // Voices are numbered from 1 upwards. The volume noted is the one the source asks for after any
  // muting, so a muted source shows up as 0.
  int Play(std::string_view, float volume, bool loop) override {
    volumes.push_back(volume);
    looping = loop;
    return ++lastVoice;
  }
  void Stop(int) override { looping = false; }
  // Only changes to the newest voice are noted, so a test that reads volumes should keep its live
  // voice the last one started.
  void SetVolume(int voice, float volume) override {
    if (voice == lastVoice) volumes.push_back(volume);
  }
  // A one-shot is over as soon as it starts; only the newest voice, started as a loop and not
  // stopped since, counts as playing.
  bool IsPlaying(int voice) const override { return looping && voice == lastVoice; }
  void Vibrate() override {}

  std::vector<float> volumes;
  bool looping = false;
  int lastVoice = 0;
};

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GlobalLog().Clear();
    SetAudioBackend(&recorder);
  }
  void TearDown() override {
    // The recorder dies with the fixture, so the global back end must stop pointing to it first.
    // The mutes are lifted for the next test, whose sources would otherwise start silent.
    SetAudioBackend(nullptr);
    AudioSource::SetChannelMuted(AudioChannel::Music, false);
    AudioSource::SetChannelMuted(AudioChannel::Effects, false);
    Handheld::SetVibrationEnabled(true);
  }
  // The object is named after the clip, so "Jump" gives "Jump Sound", the name the error test
  // looks for. The world owns the source; the pointer holds until its object is destroyed.
  AudioSource* MakeSource(const std::string& clip, bool loop = false) {
    auto* s = world.CreateObject(clip + " Sound")->AddComponent<AudioSource>();
    s->clip = clip;
    s->loop = loop;
    return s;
  }
  RecordingAudio recorder;
  World world;
};

}  // namespace

TEST_F(AudioTest, PlayRecordsTheClipAndWhetherTheSourceWasMuted) {
  struct Case {
    const char* name;
    bool mute;
    float volume;
    bool recordedMuted;
  };
  const Case cases[] = {
      {"audible", false, 0.7f, false},
      {"muted still plays, silently", true, 0.7f, true},
  };
  for (const Case& c : cases) {
    // A new recorder for each case, so that the counts start from zero.
    RecordingAudio rec;
    SetAudioBackend(&rec);
    AudioSource* s = MakeSource("Coin");
    s->mute = c.mute;
    s->volume = c.volume;
    s->Play();
    // A second one-shot does not cut off the first: two plays give exactly two events, with no
    // stop between them.
    s->Play();
    ASSERT_EQ(rec.events.size(), 2u) << c.name;
    EXPECT_EQ(rec.events[0].what, "play") << c.name;
    EXPECT_EQ(rec.events[0].clip, "Coin") << c.name;
    EXPECT_EQ(rec.events[0].muted, c.recordedMuted) << c.name;
    EXPECT_EQ(rec.Count("play", "Coin"), 2u) << c.name;
    EXPECT_EQ(s->timesPlayed(), 2) << c.name;
    EXPECT_FALSE(s->isPlaying()) << c.name;  // one-shots are over at once
  }
  EXPECT_EQ(GlobalLog().ErrorCount(), 0u);
}

TEST_F(AudioTest, LoopingSourcePlaysUntilStoppedAndPlayingAgainRestartsIt) {
  AudioSource* music = MakeSource("Music", true);
  music->Play();
  EXPECT_TRUE(music->isPlaying());
  world.Frame(0.05f);
  EXPECT_TRUE(music->isPlaying());
  music->Play();
  EXPECT_TRUE(music->isPlaying());
  EXPECT_EQ(recorder.Count("stop", "Music"), 1u);  // the old voice gave way
  music->Stop();
  EXPECT_FALSE(music->isPlaying());
  music->Stop();  // stopping nothing records nothing
  // One stop came from playing again and one from the first Stop.
  EXPECT_EQ(recorder.Count("stop", "Music"), 2u);
  EXPECT_EQ(recorder.Count("play", "Music"), 2u);
  EXPECT_EQ(recorder.Count("play"), 2u);
}

TEST_F(AudioTest, SetMuteChangesTheLiveVoicesVolume) {
  VolumeSpy spy;
  SetAudioBackend(&spy);
  AudioSource* music = MakeSource("Music", true);
  music->volume = 0.8f;
  music->SetMute(true);  // nothing plays yet
  music->Play();
  music->SetMute(false);
  music->SetMute(true);
  // Playing while muted asks for 0, lifting the mute for 0.8 and muting again for 0. The SetMute
  // before Play adds nothing, as there was no voice to change.
  EXPECT_EQ(spy.volumes, (std::vector<float>{0.0f, 0.8f, 0.0f}));
  EXPECT_TRUE(music->mute);
  music->Stop();
  music->SetMute(false);  // no live voice to change
  EXPECT_EQ(spy.volumes.size(), 3u);
}

TEST_F(AudioTest, PlayOnAwakePlaysOnceAtStart) {
  AudioSource* music = MakeSource("Music", true);
  music->playOnAwake = true;
  // Setting the flag plays nothing by itself; the sound starts with the first frame, and the
  // second frame must not start it again.
  EXPECT_EQ(recorder.Count("play"), 0u);
  world.Frame(0.02f);
  world.Frame(0.02f);
  EXPECT_EQ(recorder.Count("play", "Music"), 1u);
  EXPECT_TRUE(music->isPlaying());

  // The flag is off unless set, so a plain source stays silent through its first frame.
  AudioSource* quiet = MakeSource("Tap");
  world.Frame(0.02f);
  EXPECT_EQ(quiet->timesPlayed(), 0);
}

TEST_F(AudioTest, LoopingVoiceEndsWhenItsObjectGoesInactiveOrAway) {
  AudioSource* music = MakeSource("Music", true);
  music->Play();
  music->gameObject()->SetActive(false);
  EXPECT_FALSE(music->isPlaying());
  EXPECT_EQ(recorder.Count("stop", "Music"), 1u);
  music->gameObject()->SetActive(true);
  EXPECT_FALSE(music->isPlaying());  // switching back on does not resume it

  AudioSource* engineHum = MakeSource("Hum", true);
  engineHum->Play();
  world.Destroy(engineHum->gameObject());
  // The stop is looked for after a frame, which gives the destroy time to be carried out.
  world.Frame(0.02f);
  EXPECT_EQ(recorder.Count("stop", "Hum"), 1u);
  EXPECT_EQ(recorder.Count("stop"), 2u);
}

TEST_F(AudioTest, SourceThatCannotPlayLogsAnError) {
  // Two ways to fail, an empty clip name and an inactive object. Each logs one error and reaches
  // no back end.
  AudioSource* silent = MakeSource("");
  silent->Play();
  AudioSource* off = MakeSource("Jump");
  off->gameObject()->SetActive(false);
  off->Play();
  EXPECT_EQ(GlobalLog().ErrorCount(), 2u);
  EXPECT_EQ(recorder.Count("play"), 0u);
  EXPECT_NE(GlobalLog().Lines().back().text.find("'Jump Sound'"), std::string::npos);
  EXPECT_TRUE(silent->CallByName("Stop"));  // buttons reach Play and Stop by name
  // The result says that the name was found, not that a sound played: this source is still
  // inactive.
  EXPECT_TRUE(off->CallByName("Play"));
}

TEST_F(AudioTest, VibrationGoesToTheBackEnd) {
  Handheld::Vibrate();
  Handheld::Vibrate();
  Handheld::Vibrate();
  EXPECT_EQ(recorder.vibrations, 3);
  EXPECT_EQ(recorder.Count("vibrate"), 3u);
  // The default back end receives none of the calls while the recorder is set.
  EXPECT_EQ(HeadlessAudio().vibrations, 0);
}

TEST_F(AudioTest, TurnedOffVibrationNeverReachesTheBackEnd) {
  Handheld::SetVibrationEnabled(false);
  Handheld::Vibrate();
  EXPECT_EQ(recorder.vibrations, 0);
  Handheld::SetVibrationEnabled(true);
  Handheld::Vibrate();
  // The call made while vibration was off is dropped, not kept for later, so the count is 1 and
  // not 2.
  EXPECT_EQ(recorder.vibrations, 1);
}

TEST_F(AudioTest, AMutedChannelSilencesItsPlayingAndLaterSoundsAndNoOther) {
  VolumeSpy spy;
  SetAudioBackend(&spy);
  AudioSource* music = MakeSource("Music", true);
  music->channel = AudioChannel::Music;
  music->volume = 0.8f;
  music->Play();
  AudioSource::SetChannelMuted(AudioChannel::Effects, true);
  // Still the single volume from Play: muting the other channel sent this voice nothing.
  EXPECT_EQ(spy.volumes, (std::vector<float>{0.8f})) << "the effects channel leaves the music alone";
  AudioSource::SetChannelMuted(AudioChannel::Music, true);
  AudioSource::SetChannelMuted(AudioChannel::Music, false);
  EXPECT_EQ(spy.volumes, (std::vector<float>{0.8f, 0, 0.8f})) << "the music playing now goes silent and comes back";
  // A source muted on its own stays muted when its channel comes back.
  music->SetMute(true);
  AudioSource::SetChannelMuted(AudioChannel::Music, true);
  AudioSource::SetChannelMuted(AudioChannel::Music, false);
  EXPECT_EQ(spy.volumes.back(), 0);
  // A sound started while its channel is off plays silently.
  spy.volumes.clear();
  MakeSource("Jump")->Play();
  AudioSource::SetChannelMuted(AudioChannel::Effects, false);
  MakeSource("Coin")->Play();
  // Both sources are on the effects channel at full volume by default. The jump asks for 0 while
  // the channel is off and the coin for 1 afterwards. Unmuting in between adds no entry, because
  // the jump, a one-shot, has no live voice left.
  EXPECT_EQ(spy.volumes, (std::vector<float>{0, 1}));
  // The spy is local to this test, so the recorder takes over again before it goes.
  SetAudioBackend(&recorder);
}

TEST_F(AudioTest, RecordingBackEndIsInUseUntilAnotherIsSet) {
  SetAudioBackend(nullptr);
  EXPECT_EQ(&Audio(), &HeadlessAudio());
  SetAudioBackend(&recorder);
  EXPECT_EQ(&Audio(), &recorder);
}

// The recorder drops old events to bound its memory, while its vibration counter covers the whole
// run.
TEST_F(AudioTest, LongRunKeepsTheNewestEventsAndGoesOnCounting) {
  constexpr int kEvents = 25000;
  for (int i = 0; i < kEvents; ++i) {
    recorder.Play(i % 2 ? "Coin" : "A clip with quite a long name", 1, false);
    recorder.Vibrate();
  }
  recorder.Play("Last", 1, false);
  EXPECT_EQ(recorder.vibrations, kEvents);
  // The loop makes two events a turn and one more follows, 50001 in all, so a size below 50000
  // shows that some were dropped.
  EXPECT_LT(recorder.events.size(), static_cast<size_t>(2 * kEvents));
  EXPECT_GT(recorder.events.size(), 1000u);
  EXPECT_EQ(recorder.events.back().clip, "Last");
  // Still in order: the newest events, alternating as they were played.
  const auto& e = recorder.events;
  // Counting back from "Last": the vibration of turn 24999, its "Coin" (odd turns), the vibration
  // of turn 24998, then that turn's long-named clip.
  EXPECT_EQ(e[e.size() - 2].what, "vibrate");
  EXPECT_EQ(e[e.size() - 3].clip, "Coin");
  EXPECT_EQ(e[e.size() - 5].clip, "A clip with quite a long name");
}

namespace {

// A clip registered as a maker costs nothing until it is looked up, and is made once.
TEST(AudioClipLibrary, AMakerRunsOnFirstLookUpOnlyAndKeepsItsName) {
  // Counts the runs of the one maker that all three names share, so each check on it tells how
  // many clips have been made so far.
  int made = 0;
  auto maker = [&made] {
    ++made;
    return engine::SoundClip{"whatever the maker says", 11025, std::vector<float>(4, 0.5f)};
  };
  engine::RegisterClipMaker("test-lazy-a", maker);
  engine::RegisterClipMaker("test-lazy-b", maker);
  EXPECT_TRUE(engine::HasClip("test-lazy-a"));
  EXPECT_EQ(made, 0);

  const engine::SoundClip* a = engine::FindClip("test-lazy-a");
  ASSERT_NE(a, nullptr);
  // The name it was registered under replaces the one the maker put in the clip.
  EXPECT_EQ(a->name, "test-lazy-a");
  EXPECT_EQ(a->sampleRate, 11025);
  EXPECT_EQ(a->samples.size(), 4u);
  // The same address as before: the clip is kept after its first making, not built again.
  EXPECT_EQ(engine::FindClip("test-lazy-a"), a);
  EXPECT_EQ(made, 1);

  engine::MakeAllClips();  // makes b, not a again
  EXPECT_EQ(made, 2);

  // Samples registered over a maker win, and the maker never runs.
  engine::RegisterClipMaker("test-lazy-c", maker);
  engine::RegisterClip({"test-lazy-c", 22050, {0.25f}});
  EXPECT_EQ(engine::FindClip("test-lazy-c")->samples, std::vector<float>{0.25f});
  EXPECT_EQ(made, 2);
  EXPECT_EQ(engine::FindClip("test-lazy-none"), nullptr);
  EXPECT_FALSE(engine::HasClip("test-lazy-none"));
}

}  // namespace
