/*
 * Makes the player's sound and particle components known to the component registry, tying each
 * authored field name to the member it fills. It calls the engine's effect registration first,
 * then adds its own types.
 */
#include "game/player/player_sound_register.hpp"

#include "engine/fx/register.hpp"
#include "engine/scene/component_registry.hpp"
#include "engine/scene/reference_field.hpp"
#include "game/player/player_particles.hpp"
#include "game/player/player_sound_controller.hpp"
#include "game/player/player_sound_sources.hpp"

void RegisterPlayerSoundComponents() {
    // The effects play on the engine's particle systems.
    eng::RegisterFxComponents();
    auto& r = eng::ComponentRegistry::Get();
    using S = PlayerSoundController;
    // The strings are the names authored data uses, so renaming a member is harmless while
    // changing a string breaks the data written with it. A new authored member needs its own Field
    // line to be filled from data.
    r.Register<S>("PlayerSoundController")
        .Field("jumpSounds", &S::jumpSounds)
        .Field("eatingSounds", &S::eatingSounds)
        .Field("drinkingSounds", &S::drinkingSounds)
        .Field("footstepSounds", &S::footstepSounds)
        .Field("walkingStepDistance", &S::walkingStepDistance)
        .Field("walkingStepDistanceMultiplierByInput", &S::walkingStepDistanceMultiplierByInput)
        .Field("runningStepDistance", &S::runningStepDistance)
        .Field("itemPickSound", &S::itemPickSound)
        .Field("itemPutSound", &S::itemPutSound)
        .Field("gameOverSound", &S::gameOverSound);
    r.Register<PlayerSoundSources>("PlayerSoundSources")
        .Field("oneShotSource", &PlayerSoundSources::oneShotSource)
        .Field("continuousAudioSource", &PlayerSoundSources::continuousAudioSource);
    r.Register<PlayerLevelUpEffect>("PlayerLevelUpEffect")
        .Field("lvlUpParticle", &PlayerLevelUpEffect::lvlUpParticle);
    // Registered without fields, so it can be placed by name but takes no authored values.
    r.Register<AirJumpParticleEffect>("AirJumpParticleEffect");
    r.Register<OneShotParticleEffect>("OneShotParticleEffect")
        .Field("particles", &OneShotParticleEffect::particles);
}
