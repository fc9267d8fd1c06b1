/*
 * Ties the quest classes to the engine's component registry, pairing each class with a name and
 * its members with field names. RegisterQuestComponents is the entry point. It binds the manager
 * and the spawner directly, then sends quests and chains through the Quest and Chain templates,
 * which bind a family's shared members before the caller adds the class's own. The two FieldTraits
 * specialisations convert rows of the spawner's tables between JSON and their structs. No state is
 * kept here between calls, as the results go into the registry passed in.
 */
#include "game/progression/quest_register.hpp"

#include "engine/scene/component_registry.hpp"
#include "game/progression/building_quests.hpp"
#include "game/progression/collect_quests.hpp"
#include "game/progression/family_quests.hpp"
#include "game/progression/hunting_quests.hpp"
#include "game/progression/needs_quests.hpp"
#include "game/progression/quest_chain.hpp"
#include "game/progression/quest_manager.hpp"
#include "game/progression/quest_spawner.hpp"

// Authored as {"_conditionType": <condition number>, "_quest": <quest object>}.
template <>
struct eng::FieldTraits<QuestConditionQuestMapping> {
    // Declared because _quest is an eng::Ref to another object; QuestCategoryChance holds plain
    // values and has no such flag.
    static constexpr bool kHoldsReferences = true;
    static const char* TypeName() { return "QuestConditionQuestMapping"; }
    static bool Read(const Json& j, QuestConditionQuestMapping& out, std::string& err) {
        RecordReader r(j, err);
        // Both keys must be absent for a row to count as empty: {} is empty, a row with just
        // _conditionType is not. ValidateContent tests this flag first, so such a row is reported
        // as empty and does not take the place of Food, the default condition.
        out.empty = j.is_object() && !j.contains("_conditionType") && !j.contains("_quest");
        // The reads short-circuit: the first one that fails ends the parse, and Done is then not
        // reached.
        return r.Read("_conditionType", out._conditionType) && r.Read("_quest", out._quest) &&
               r.Done();
    }
    static Json Write(const QuestConditionQuestMapping& m) {
        // Writes the condition number alone; the quest reference and the empty flag are not part
        // of the output.
        return {{"_conditionType", static_cast<int>(m._conditionType)}};
    }
};

// Authored as {"category": <category bit>, "chance": <weight>}.
template <>
struct eng::FieldTraits<QuestCategoryChance> {
    static const char* TypeName() { return "QuestCategoryChance"; }
    static bool Read(const Json& j, QuestCategoryChance& out, std::string& err) {
        RecordReader r(j, err);
        // Adds no range check of its own; QuestSpawner::ValidateContent later drops rows whose
        // weight is negative or not finite.
        return r.Read("category", out.category) && r.Read("chance", out.chance) && r.Done();
    }
    static Json Write(const QuestCategoryChance& c) {
        return {{"category", static_cast<int>(c.category)}, {"chance", c.chance}};
    }
};

namespace {
template <class C>
using Builder = eng::ComponentRegistry::Builder<C>;

// A base member as a member of C, for binding it on C's registration.
template <class C, class V, class Base>
V C::*On(V Base::*member) {
    // For an inherited member, &C::field has the type V Base::*, naming the class that declares
    // it. The language converts this implicitly to a member pointer of the derived class, so no
    // cast is needed, but it will not compile if Base is an ambiguous or virtual base of C. V and
    // Base are deduced; the call spells out C alone.
    return member;
}

// Returns the builder so that the caller can chain the kind's own fields after the shared ones. C
// must declare or inherit each member listed here, or the instantiation does not compile.
template <class C>
Builder<C> Quest(eng::ComponentRegistry& reg, const char* name) {
    Builder<C> b = reg.Register<C>(name);
    // The strings are independent of the C++ names: renaming a member leaves its field name as it
    // was, while editing a string changes the name the value is registered under.
    b.Field("isForestQuest", On<C>(&C::isForestQuest))
        .Field("isHouseQuest", On<C>(&C::isHouseQuest))
        .Field("keepOnLocationChange", On<C>(&C::keepOnLocationChange))
        .Field("category", On<C>(&C::category))
        .Field("_debugExclusivePriority", On<C>(&C::_debugExclusivePriority))
        .Field("questName", On<C>(&C::questName))
        .Field("helpIUCList", On<C>(&C::helpIUCList))
        .Field("_hasHelpButton", On<C>(&C::_hasHelpButton))
        .Field("_needProgressRange", On<C>(&C::_needProgressRange))
        .Field("_expForQuest", On<C>(&C::_expForQuest))
        .Field("_foodForQuest", On<C>(&C::_foodForQuest))
        .Field("id", On<C>(&C::id));
    return b;
}

// Chains name their comparable settings differently (isForestQC, _category, qcName), so they
// cannot reuse the list in Quest. No id, experience or food field is bound for them.
template <class C>
Builder<C> Chain(eng::ComponentRegistry& reg, const char* name) {
    Builder<C> b = reg.Register<C>(name);
    b.Field("isForestQC", On<C>(&C::isForestQC))
        .Field("isHouseQC", On<C>(&C::isHouseQC))
        .Field("keepOnLocationChange", On<C>(&C::keepOnLocationChange))
        .Field("_category", On<C>(&C::_category))
        .Field("_debugExclusivePriority", On<C>(&C::_debugExclusivePriority))
        .Field("qcName", On<C>(&C::qcName))
        .Field("qcSprite", On<C>(&C::qcSprite));
    return b;
}

// A kind with no Field call here, such as SatisfyThirstQuest, is set up by the shared fields
// alone.
void RegisterNeedsAndPlaceQuests(eng::ComponentRegistry& r) {
    Quest<SatisfyThirstQuest>(r, "SatisfyThirstQuest");
    Quest<GetSleepQuest>(r, "GetSleepQuest")
        .Field("cheerfulPercentToStart", &GetSleepQuest::cheerfulPercentToStart);
    Quest<ExploringForestQuest>(r, "ExploringForestQuest");
    Quest<ExploringHouseQuest>(r, "ExploringHouseQuest");
    Quest<ForestHoleEnterQuest>(r, "ForestHoleEnterQuest");
    Quest<ForestHoleNestQuest>(r, "ForestHoleNestQuest");
    Quest<ForestHoleStorageQuest>(r, "ForestHoleStorageQuest");
    Quest<HouseEnterQuest>(r, "HouseEnterQuest").Field("lvlToStart", &HouseEnterQuest::lvlToStart);
    Quest<VisitTheForest>(r, "VisitTheForest").Field("lvlToStart", &VisitTheForest::lvlToStart);
    Quest<GoldCheeseQuest>(r, "GoldCheeseQuest")
        .Field("startThresholdPercent", &GoldCheeseQuest::startThresholdPercent)
        .Field("lvlToStart", &GoldCheeseQuest::lvlToStart);
    Quest<RuiningQuest>(r, "RuiningQuest");
}

// lvlToStart is not among the shared fields, so a new kind with a starting level has to bind it
// itself, as AngryPredatorQuest does.
void RegisterFamilyAndHuntingQuests(eng::ComponentRegistry& r) {
    Quest<GetSpouseQuest>(r, "GetSpouseQuest");
    Quest<MakeChildQuest>(r, "MakeChildQuest");
    Quest<TeachChildQuest>(r, "TeachChildQuest");
    Quest<FeedFamilyQuest>(r, "FeedFamilyQuest")
        .Field("startSatietyPerc", &FeedFamilyQuest::startSatietyPerc);
    Quest<FeedChildQuest>(r, "FeedChildQuest");
    Quest<FamilyMigrationQuest>(r, "FamilyMigrationQuest");
    Quest<AngryPredatorQuest>(r, "AngryPredatorQuest")
        .Field("lvlToStart", &AngryPredatorQuest::lvlToStart)
        .Field("aiMask", &AngryPredatorQuest::aiMask);
    Quest<HuntArchetypeQuest>(r, "HuntArchetypeQuest")
        .Field("_huntAIType", &HuntArchetypeQuest::_huntAIType)
        .Field("lvlToStart", &HuntArchetypeQuest::lvlToStart);
}
}  // namespace

// A new quest kind needs its own line here or in one of the two helpers before the registry knows
// it.
void RegisterQuestComponents(eng::ComponentRegistry& r) {
    r.Register<QuestManager>("QuestManager")
        .Field("questSpawner", &QuestManager::questSpawner)
        .Field("questCancelPenalty", &QuestManager::questCancelPenalty)
        .Field("questChainCancelPenalty", &QuestManager::questChainCancelPenalty)
        .Field("_questExpMultiplier", &QuestManager::_questExpMultiplier)
        .Field("_debug", &QuestManager::_debug)
        .Field("_showChainInfoForAllQuests", &QuestManager::_showChainInfoForAllQuests)
        .Field("maxSceneQuestCounter", &QuestManager::maxSceneQuestCounter);
    using S = QuestSpawner;
    // Binds the spawner's authored settings and none of its running state: the current quest, the
    // quest lists and the counters are built up during play.
    r.Register<S>("QuestSpawner")
        .Field("questsParent", &S::questsParent)
        .Field("questConditionQuestMappings", &S::questConditionQuestMappings)
        .Field("categoriesChances", &S::categoriesChances)
        .Field("pauseBetweenQuest", &S::pauseBetweenQuest)
        .Field("checkCancelCount", &S::checkCancelCount)
        .Field("chainProgressCancel", &S::chainProgressCancel)
        .Field("cancelQuestKey", &S::cancelQuestKey);
    Quest<CollectFoodQuest>(r, "CollectFoodQuest");
    // On retypes the questId pointer for the class being registered, just as Quest does for the
    // shared fields.
    Quest<CollectResourceAmountQuest>(r, "CollectResourceAmountQuest")
        .Field("questId", On<CollectResourceAmountQuest>(&CollectResourceAmountQuest::questId));
    Quest<CollectResourcePickupQuest>(r, "CollectResourcePickupQuest")
        .Field("questId", On<CollectResourcePickupQuest>(&CollectResourcePickupQuest::questId))
        .Field("resourceType", &CollectResourcePickupQuest::resourceType)
        .Field("maxPartToStart", &CollectResourcePickupQuest::maxPartToStart);
    Quest<CollectSpecialResourceQuest>(r, "CollectSpecialResourceQuest")
        .Field("questId", On<CollectSpecialResourceQuest>(&CollectSpecialResourceQuest::questId));
    using CQ = ConstructionQuest;
    Quest<CQ>(r, "ConstructionQuest")
        .Field("_questId", &CQ::_questId)
        .Field("_targetBuildingIds", &CQ::_targetBuildingIds)
        .Field("_action", &CQ::_action)
        .Field("_upgradeLevel", &CQ::_upgradeLevel);
    Quest<RepairForestNestQuest>(r, "RepairForestNestQuest")
        .Field("durableToStart", On<RepairForestNestQuest>(&RepairForestNestQuest::durableToStart));
    Quest<RepairHouseNestQuest>(r, "RepairHouseNestQuest")
        .Field("durableToStart", On<RepairHouseNestQuest>(&RepairHouseNestQuest::durableToStart));
    Quest<SatisfyHungerQuest>(r, "SatisfyHungerQuest")
        .Field("satietyPercToStart", &SatisfyHungerQuest::satietyPercToStart);
    Quest<CureQuest>(r, "CureQuest").Field("hpPercentToStart", &CureQuest::hpPercentToStart);
    // Each chain kind binds its own _finalQuest, since Chain covers only the settings common to
    // both.
    Chain<ConstructionQuestChain>(r, "ConstructionQuestChain")
        .Field("_finalQuest", &ConstructionQuestChain::_finalQuest);
    Chain<MakeChildQuestChain>(r, "MakeChildQuestChain")
        .Field("_finalQuest", &MakeChildQuestChain::_finalQuest);
    RegisterNeedsAndPlaceQuests(r);
    RegisterFamilyAndHuntingQuests(r);
}
