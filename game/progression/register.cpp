/*
 * Ties the names used in authored data to the progression component types and their members, so
 * the engine can create and fill them by name. RegisterProgressionComponents is the entry point:
 * it fetches the one registry and passes it through the achievement, quest and skin groups. The
 * two FieldTraits specialisations at the top cover list elements rather than components: they turn
 * one JSON record into one ModCharModifier or SkinFoodPrice and back, which the "modifiers" and
 * "skinFoodPrices" fields rely on.
 */
#include "game/progression/register.hpp"

#include "engine/scene/component_registry.hpp"
#include "game/player/player_progression_processor.hpp"
#include "game/progression/achievements.hpp"
#include "game/progression/player_quest.hpp"
#include "game/progression/quest_register.hpp"
#include "game/progression/skin_bonuses.hpp"
#include "game/progression/skin_buyer.hpp"
#include "game/progression/skin_config.hpp"
#include "game/progression/skin_dresser.hpp"
#include "game/progression/skin_manager.hpp"
#include "game/progression/thankyou_timer.hpp"

// Authored as {"id": "<characteristic field>", "value": v, "valueType": 0|1, "level": 1|2}.
template <>
struct eng::FieldTraits<ModCharModifier> {
    static const char* TypeName() { return "ModCharModifier"; }
    // The reads are chained with &&, so the first one that fails stops the rest and can leave
    // `out` partly filled; use it only when this returns true. Done comes last, after all four
    // fields have been read.
    static bool Read(const Json& j, ModCharModifier& out, std::string& err) {
        RecordReader r(j, err);
        return r.Read("id", out.id.value) && r.Read("value", out.value) &&
               r.Read("valueType", out.valueType) && r.Read("level", out.level) && r.Done();
    }
    // The keys must stay the same as in Read, or a written record could not be read back. Both
    // enums are written as plain integers, the form the authored records use.
    static Json Write(const ModCharModifier& m) {
        return {{"id", m.id.value},
                {"value", m.value},
                {"valueType", static_cast<int>(m.valueType)},
                {"level", static_cast<int>(m.level)}};
    }
};

// Authored as {"type": <skin number>, "m_foodPrice": points}.
template <>
struct eng::FieldTraits<SkinFoodPrice> {
    static const char* TypeName() { return "SkinFoodPrice"; }
    // The sign of the price is not checked here: a record with 0 or a negative price is accepted,
    // and SkinBuyer later treats that skin as not for sale.
    static bool Read(const Json& j, SkinFoodPrice& out, std::string& err) {
        RecordReader r(j, err);
        return r.Read("type", out.type) && r.Read("m_foodPrice", out.m_foodPrice) && r.Done();
    }
    static Json Write(const SkinFoodPrice& p) {
        return {{"type", static_cast<int>(p.type)}, {"m_foodPrice", p.m_foodPrice}};
    }
};

namespace {
// Each string is the authored name and is independent of the C++ member beside it, so renaming a
// member is harmless while changing a string breaks the data that uses it.
void RegisterSkinComponents(eng::ComponentRegistry& r) {
    using C = SkinConfig;
    r.Register<C>("SkinConfig")
        .Field("_type", &C::_type)
        .Field("_graphicTemplate", &C::_graphicTemplate)
        .Field("_avatar", &C::_avatar)
        .Field("_animatorController", &C::_animatorController)
        .Field("_requiredLevel", &C::_requiredLevel)
        .Field("modifiers", &C::modifiers)
        .Field("_effects", &C::_effects);
    r.Register<SkinDresser>("SkinDresser");
    r.Register<SkinBuyer>("SkinBuyer").Field("skinFoodPrices", &SkinBuyer::skinFoodPrices);
    r.Register<GoldSkinUnlocker>("GoldSkinUnlocker");
    r.Register<KingSkinUnlocker>("KingSkinUnlocker");
    // Only the concrete bonuses are registered. Their bases, such as FinishingBonus and FoodBonus,
    // still have pure virtual functions and cannot be instantiated, so a new bonus class needs its
    // own entry here.
    r.Register<ExecuteBonus>("ExecuteBonus")
        .Field("healthThresholdPercent", &ExecuteBonus::healthThresholdPercent);
    r.Register<InstantKillBonus>("InstantKillBonus")
        .Field("chancePercent", &InstantKillBonus::chancePercent);
    r.Register<FoodCheerfulBonus>("FoodCheerfulBonus");
    r.Register<FoodHydrationBonus>("FoodHydrationBonus");
    r.Register<ExtraFoodRewardBonus>("ExtraFoodRewardBonus")
        .Field("foodPerKill", &ExtraFoodRewardBonus::foodPerKill)
        .Field("foodPerDeposit", &ExtraFoodRewardBonus::foodPerDeposit);
    r.Register<ForestHealthPenaltyBonus>("ForestHealthPenaltyBonus");
    r.Register<StorageFoodRegenBonus>("StorageFoodRegenBonus");
}

void RegisterAchievementComponents(eng::ComponentRegistry& r) {
    using A = Achievements;
    r.Register<A>("Achievements")
        .Field("m_hoursToThankYou", &A::m_hoursToThankYou)
        .Field("apartmentMask", &A::apartmentMask)
        .Field("holeMask", &A::holeMask)
        .Field("newbieLvl", &A::newbieLvl)
        .Field("experiencedLvl", &A::experiencedLvl)
        .Field("oldTimerLvl", &A::oldTimerLvl)
        .Field("realMouseLvl", &A::realMouseLvl)
        .Field("trueGamerLvl", &A::trueGamerLvl)
        .Field("killsForSquaddie", &A::killsForSquaddie)
        .Field("killsForSoldier", &A::killsForSoldier)
        .Field("gathererFood", &A::gathererFood)
        .Field("cleanerNotFood", &A::cleanerNotFood)
        .Field("gluttonEatCount", &A::gluttonEatCount);
    r.Register<ThankyouTimer>("ThankyouTimer").Field("achievements", &ThankyouTimer::achievements);
    r.Register<PlayerQuest>("PlayerQuest")
        .Field("audioSource", &PlayerQuest::audioSource)
        .Field("newQuestSound", &PlayerQuest::newQuestSound)
        .Field("questParticle", &PlayerQuest::questParticle);
}
}  // namespace

void RegisterProgressionComponents() {
    auto& r = eng::ComponentRegistry::Get();
    RegisterAchievementComponents(r);
    RegisterQuestComponents(r);
    r.Register<SkinManager>("SkinManager")
        .Field("requiredKingCatKills", &SkinManager::requiredKingCatKills);
    RegisterSkinComponents(r);
}
