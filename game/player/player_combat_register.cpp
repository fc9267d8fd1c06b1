/*
 * Tells the component registry which player fight components exist and which of their members can
 * be set by name. Each registration pairs a string with a class or a member pointer. The strings
 * are independent of the C++ names, so renaming a member leaves its registered name as it was.
 */
#include "game/player/player_combat_register.hpp"

#include "engine/scene/component_registry.hpp"
#include "engine/scene/reference_field.hpp"
#include "game/player/player_agressor.hpp"
#include "game/player/player_damage_dealer.hpp"
#include "game/player/player_damage_taker.hpp"
#include "game/player/player_eater.hpp"
#include "game/player/player_target_detector.hpp"

void RegisterPlayerCombatComponents() {
    // Bound by reference, so the registrations land in the shared registry and not in a copy.
    auto& r = eng::ComponentRegistry::Get();
    r.Register<PlayerTargetDetector>("PlayerTargetDetector")
        .Field("targetSelectionConfig", &PlayerTargetDetector::targetSelectionConfig);
    using D = PlayerDamageDealer;
    r.Register<D>("PlayerDamageDealer")
        .Field("attackInterval", &D::attackInterval)
        .Field("attackRange", &D::attackRange)
        .Field("attackBoxSize", &D::attackBoxSize)
        .Field("attackLayerMask", &D::attackLayerMask)
        .Field("attackTriggersNames", &D::attackTriggersNames)
        .Field("attackClips", &D::attackClips)
        .Field("myAggroInterval", &D::myAggroInterval)
        .Field("showGizmos", &D::showGizmos);
    using T = PlayerDamageTaker;
    // Four of these fields spell out their value type, so a change of the member's type has to be
    // repeated here.
    r.Register<T>("PlayerDamageTaker")
        .Field("playerEater", &T::playerEater)
        .Field<float>("dieInterval", &T::dieInterval)
        .Field<std::vector<std::string>>("takeDamageTriggersNames", &T::takeDamageTriggersNames)
        .Field<std::vector<std::string>>("dieTriggersNames", &T::dieTriggersNames)
        .Field<AudioClipVolume>("dieClip", &T::dieClip);
    r.Register<PlayerAgressor>("PlayerAgressor")
        .Field("aggressionDuration", &PlayerAgressor::aggressionDuration);
}
