/*
 * Describes PlayerManager to the component registry, tying each authored name to the member it
 * fills. It covers the tuning values, the level table, the starting levelingData and the location
 * and area masks; the characteristics are not registered here.
 */
#include "engine/scene/component_registry.hpp"
#include "game/player/player_manager.hpp"
#include "game/player/register.hpp"

void RegisterPlayerManagerComponent() {
    using P = PlayerManager;
    // levelingData comes from a base class, so its member pointer is cast to one of PlayerManager
    // to fit the same Field call as the others. levelRanges goes through Custom, with the built-in
    // table as its default value.
    eng::ComponentRegistry::Get()
        .Register<P>("PlayerManager")
        .Field("thirstInterval", &P::thirstInterval)
        .Field("thirstPartsCount", &P::thirstPartsCount)
        .Field("thirstSatietyDecMult", &P::thirstSatietyDecMult)
        .Field("_maxSatiety", &P::_maxSatiety)
        .Field("_satietyDecInterval", &P::_satietyDecInterval)
        .Field("_satietyDecValue", &P::_satietyDecValue)
        .Field("_satietyPerHit", &P::_satietyPerHit)
        .Field("_hpDecPerc", &P::_hpDecPerc)
        .Field("damagePerLevel", &P::damagePerLevel)
        .Field("cheerfulBuffDamageRange", &P::cheerfulBuffDamageRange)
        .Field("_sleepDamageBonusThresholdPerc", &P::_sleepDamageBonusThresholdPerc)
        .Field("_sleepNestRestore", &P::_sleepNestRestore)
        .Field("_sleepBrokenNestRestore", &P::_sleepBrokenNestRestore)
        .Field("_sleepOutsideHoleRestore", &P::_sleepOutsideHoleRestore)
        .Field("healthPerLevel", &P::healthPerLevel)
        .Field("_takeDamageAnimationInterval", &P::_takeDamageAnimationInterval)
        .Field("_healthRegenPerc", &P::_healthRegenPerc)
        .Custom("levelRanges", "list of LevelRange", eng::Json(P::BuiltInLevelRanges()),
                [](P& p, const eng::Json& j, std::string& err) {
                    // Parsing writes straight into the manager's table and reports problems
                    // through err.
                    return ReadLevelRanges(j, p.levelRanges, err);
                })
        .Field("levelingData", static_cast<LevelingData P::*>(&P::levelingData))
        .Field("forestMask", &P::forestMask)
        .Field("houseMask", &P::houseMask)
        .Field("forestExploreAreaMask", &P::forestExploreAreaMask);
}
