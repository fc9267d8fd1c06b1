/*
 * Decides when construction and nest repair quests may start and turns building events into their
 * progress. A construction quest selects sites by a bit mask of construction types and by one
 * level, where 0 means the first build. Starting needs a site one step below that level,
 * completion a site that has reached it, and both read a site list cached for the active scene. A
 * repair quest keeps no count of its own but copies the nest's durability from the holes manager.
 */
#include "game/progression/building_quests.hpp"

#include <algorithm>

#include "engine/scene/game_object.hpp"
#include "engine/scene/scene.hpp"
#include "game/player/player_manager.hpp"
#include "game/world/building_interfaces.hpp"
#include "game/world/construction_site.hpp"
#include "game/world/holes_manager.hpp"

namespace {
constexpr const char* kTargetsError = ": проверьте идентификаторы построек и уровень улучшения.";

// Tests the Level conditions alone; other kinds pass here even when unmet. A condition of 5 fails
// at level 4 and passes at 5. Without a player manager the level counts as 0.
bool LevelSufficient(const GameConditionList& conditions) {
    const PlayerManager* pm = Managers::player();
    const int level = pm ? pm->levelingData.curLevel : 0;
    for (const GameCondition& c : conditions.conditions)
        if (c.type == BuildConditionType::Level && c.value > level) return false;
    return true;
}

bool InForest() {
    const PlayerManager* pm = Managers::player();
    return pm && (static_cast<int>(pm->CurLocation()) & pm->forestMask) != 0;
}
}  // namespace

std::string ConstructionQuest::ConfigurationProblem() const {
    std::string problem = QuestBehaviour::ConfigurationProblem();
    if (!problem.empty()) return problem;
    if (_targetBuildingIds == 0 || (IsUpgrade() && _upgradeLevel < 1)) return kTargetsError;
    return {};
}

const std::vector<eng::Ref<ConstructionSite>>& ConstructionQuest::GetConstructionSites() {
    const eng::Scene* active = eng::SceneManager::GetActiveScene();
    // A scene loaded again may reuse the old one's address; its sites are then gone.
    const bool stale = std::any_of(constructionSites.begin(), constructionSites.end(),
                                   [](const eng::Ref<ConstructionSite>& s) { return !s; });
    // An empty list never counts as stale, so a scene without matching sites is searched once and
    // not on each call.
    if (active != cachedScene || stale) {
        constructionSites.clear();
        for (ConstructionSite* site : eng::FindObjectsOfType<ConstructionSite>(true))
            if ((static_cast<int32_t>(site->Type()) & _targetBuildingIds) != 0 &&
                site->gameObject()->scene() == active)
                constructionSites.emplace_back(site);
        cachedScene = active;
    }
    return constructionSites;
}

bool ConstructionQuest::TryGetAvailableConstruction(ConstructionSite*& out,
                                                    GameConditionList& conditions) {
    for (const eng::Ref<ConstructionSite>& ref : GetConstructionSites()) {
        ConstructionSite* site = ref.Get();
        IUpgradableBuilding* building = site ? site->UpgradableBuilding() : nullptr;
        // A build quest has level 0, so it wants CurUpgrade() at -1, a site not built yet; an
        // upgrade quest for level 2 wants a building now at 1.
        if (!building || building->CurUpgrade() + 1 != QuestLevel()) continue;
        GameConditionList found;
        if (!site->TryGetUpgradeConditions(QuestLevel(), found) || !LevelSufficient(found))
            continue;
        out = site;
        conditions = std::move(found);
        return true;
    }
    return false;
}

// Unlike TryGetAvailableConstruction, ignores both the building's present level and the player's,
// so the conditions can be read even while the quest cannot start.
bool ConstructionQuest::TryGetConfiguredConditions(GameConditionList& conditions) {
    for (const eng::Ref<ConstructionSite>& ref : GetConstructionSites()) {
        ConstructionSite* site = ref.Get();
        if (site && site->UpgradableBuilding() &&
            site->TryGetUpgradeConditions(QuestLevel(), conditions))
            return true;
    }
    return false;
}

bool ConstructionQuest::CanStart(std::optional<int>) {
    const PlayerManager* pm = Managers::player();
    if (!pm) return false;
    // Compares the whole mask, so a quest that targets this nest together with other constructions
    // skips the hole test.
    if (_action == ConstructionAction::Build &&
        _targetBuildingIds == static_cast<int32_t>(ConstructionType::House_Bedroom_Nest) &&
        !pm->IsHouseHoleVisited())
        return false;
    const int loc = static_cast<int>(pm->CurLocation());
    if (!(((loc & pm->forestMask) != 0 && isForestQuest) ||
          ((loc & pm->houseMask) != 0 && isHouseQuest)))
        return false;
    ConstructionSite* site = nullptr;
    GameConditionList conditions;
    return TryGetAvailableConstruction(site, conditions);
}

void ConstructionQuest::EventProcessing(QuestEventType type, const QuestEventArgs* args) {
    const auto* change = dynamic_cast<const BuildingChangeQEA*>(args);
    if (type != QuestEventType::UpgradeBuilding || !change ||
        (static_cast<int32_t>(change->type) & _targetBuildingIds) == 0)
        return;
    for (const eng::Ref<ConstructionSite>& ref : GetConstructionSites()) {
        ConstructionSite* site = ref.Get();
        // The mask may cover several types, so the site must be of the very type that changed;
        // otherwise another building already at this level would complete the quest.
        if (!site || site->Type() != change->type) continue;
        IUpgradableBuilding* building = site->UpgradableBuilding();
        if (!building || building->CurUpgrade() != QuestLevel()) continue;
        SetCurProgress(NeedProgress());
        UpdateProgress();
        return;
    }
}

float RepairNestQuest::CurDurable() const {
    HolesManager* holes = Managers::holes();
    const auto* state = holes ? holes->FindRepairableState(nest_) : nullptr;
    return state ? state->curDurable : 0.0f;
}

bool RepairNestQuest::IsBuilded() const {
    HolesManager* holes = Managers::holes();
    const auto* state = holes ? holes->FindUpgradeState(nest_) : nullptr;
    return state && state->curUpgrade >= 0;
}

bool RepairNestQuest::CanStart(std::optional<int>) {
    // IsBuilded comes first because CurDurable also answers 0 when there is no record, which would
    // otherwise pass for a worn nest.
    return IsBuilded() && CurDurable() < durableToStart && InForest() == forestSide_;
}

void RepairNestQuest::StartKind() {
    id = questId_;
    // Progress opens at the present durability, not at 0: a nest at 35 starts the quest at 35 of
    // 100.
    SetCurProgress(CurDurable());
    SetNeedProgress(100);
    UpdateProgress();
}

void RepairNestQuest::EventProcessing(QuestEventType type, const QuestEventArgs* args) {
    const auto* change = dynamic_cast<const BuildingChangeQEA*>(args);
    if (type != QuestEventType::RepairBuilding || !change || change->type != nest_) return;
    SetCurProgress(CurDurable());
    UpdateProgress();
}
