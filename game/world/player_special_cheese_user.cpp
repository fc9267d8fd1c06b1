/*
 * Answers contact with a cheese by running one pick from start to end: the experience is read, the
 * cheese picked, the effect played, the experience granted and the two events fired. The layer
 * test comes before the component lookup, so objects on other layers are turned away early.
 */
#include "game/world/player_special_cheese_user.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/math.hpp"
#include "engine/fx/particle_system.hpp"
#include "engine/physics/collider.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/layers.hpp"
#include "game/foundation/input.hpp"
#include "game/items/special_cheese.hpp"
#include "game/player/player_progression_processor.hpp"

void PlayerSpecialCheeseUser::OnTriggerEnter(eng::Collider* other) {
    // Looked up at the first contact and then kept; a negative id makes the next contact look
    // again.
    if (cheeseLayer_ < 0) cheeseLayer_ = eng::Layers::NameToLayer("SpecialCheese");
    if (!other || other->gameObject()->layer() != cheeseLayer_) return;
    if (auto* cheese = other->gameObject()->GetComponent<SpecialCheese>()) Pick(*cheese);
}

void PlayerSpecialCheeseUser::Pick(SpecialCheese& cheese) {
    // Read before the pick: the cheese switches itself off.
    const float exp = cheese.ExpForPick();
    cheese.PickCheese();
    PlayEffect();
    PlayerProgressionProcessor::ApplyExpGain(exp);
    Tolmek::Input::FireQuestEvent(QuestEventType::GoldCheese);
    Tolmek::Input::FireAchievementEvent(AchievementType::GoldCorn);
}

void PlayerSpecialCheeseUser::PlayEffect() {
    if (eng::ParticleSystem* particle = goldCollectParticle.Get()) {
        // Clearing the old particles lets a second pick during a running effect start it over.
        particle->Stop(true, eng::ParticleSystemStopBehavior::StopEmittingAndClear);
        particle->Play();
    }
    eng::AudioSource* source = audioSource.Get();
    if (!source || goldSounds.empty()) return;
    // The indexing relies on the upper bound being left out: three sounds must give 0, 1 or 2.
    const int pick = eng::Random::Global().Range(0, static_cast<int>(goldSounds.size()));
    const AudioClipVolume& sound = goldSounds[static_cast<size_t>(pick)];
    // An entry without a clip can be drawn too, and that pick is then silent.
    if (sound.clip) source->PlayOneShot(sound.clip, sound.volume);
}
