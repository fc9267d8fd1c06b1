#pragma once

#include <vector>

#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"
#include "game/foundation/damage_taker.hpp"

namespace eng {
class AudioSource;
class ParticleSystem;
}  // namespace eng
class SpecialCheese;

// On the player: a golden cheese whose trigger (layer "SpecialCheese") the player touches is
// picked: the cheese hands itself back to its spawner, the collect effect restarts and one of
// `goldSounds` plays once at its volume, the cheese's experience is granted as general experience,
// and the quest event GoldCheese and the achievement event GoldCorn fire once each. It lives with
// the world, not the player, because the cheeses and their spawners are the world's.
class PlayerSpecialCheeseUser : public eng::Component {
  public:
    // Authored.
    eng::Ref<eng::ParticleSystem> goldCollectParticle;
    std::vector<AudioClipVolume> goldSounds;
    eng::Ref<eng::AudioSource> audioSource;

    void OnTriggerEnter(eng::Collider* other) override;
    void Pick(SpecialCheese& cheese);

  private:
    void PlayEffect();

    int cheeseLayer_ = -1;
};
