#pragma once

#include <string>

#include "engine/audio/audio_source.hpp"
#include "engine/core/signal.hpp"
#include "engine/fx/particle_system.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"
#include "game/foundation/damage_taker.hpp"

// On the player object: from the player's "Init" on, plays `newQuestSound` once on
// `audioSource` whenever a quest starts and `questParticle` whenever one is completed.
class PlayerQuest : public eng::Component {
  public:
    eng::Ref<eng::AudioSource> audioSource;
    AudioClipVolume newQuestSound;
    eng::Ref<eng::ParticleSystem> questParticle;

    void OnMessage(const std::string& name) override;
    void OnDestroy() override { questEvents_.Clear(); }

  private:
    void Init();
    void OnQuestStarted();
    void OnQuestCompleted();
    eng::ConnectionList questEvents_;
};
