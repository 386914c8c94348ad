// The scene's holder of the sound sources the runner and its contacts play. Made with the
// scene, it hands the player's sound switches to the engine before anything plays.
#pragma once

#include "engine/audio/Audio.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace brisko {

class SoundFxManager : public engine::Behaviour {
  ENGINE_COMPONENT(SoundFxManager)
 public:
  static inline engine::Ref<SoundFxManager> instance;
  engine::Ref<engine::AudioSource> gameMusic;
  engine::Ref<engine::AudioSource> buttonTapSound;
  engine::Ref<engine::AudioSource> jumpSound;
  engine::Ref<engine::AudioSource> coinCollectSound;
  engine::Ref<engine::AudioSource> gameOverSound;
  engine::Ref<engine::AudioSource> whopSound;

  void Awake() override;
};

}  // namespace brisko
