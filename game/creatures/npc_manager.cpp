/*
 * Serves creature tuning, the aggression factor for the player's level, and lookups of enemy
 * schemes and navigation agent types. The lookups by kind and by agent type call Init themselves,
 * so the registries are filled on first need and only once. A failed lookup comes back as false or
 * null, and callers have to check for it.
 */
#include "game/creatures/npc_manager.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/nav/nav_mesh.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/scene_loader.hpp"
#include "game/creatures/enemy_archetype.hpp"
#include "game/player/player_manager.hpp"

namespace {
constexpr const char* kNoTemplate = " has no prefab template: no creature of it can spawn";
}  // namespace

void NpcManager::Init() {
    if (isInitialized) return;
    // Set before the build, so a lookup reached while building cannot start a second one.
    isInitialized = true;
    BuildArchetypeRegistry();
    BuildAgentTypeRegistry();
}

void NpcManager::BuildArchetypeRegistry() {
    archetypeByType.clear();
    for (EnemyArchetype* a : gameObject()->GetComponentsInChildren<EnemyArchetype>(true)) {
        // The first archetype found for a kind keeps the entry; a later one is logged and skipped,
        // without the prefab check below.
        if (archetypeByType.count(a->Type()) != 0) {
            eng::Log::Error("NpcManager: Duplicate EnemyArchetype for " + AITypeName(a->Type()) +
                            ".");
            continue;
        }
        archetypeByType[a->Type()] = a;
        // This also holds for an empty list, so having no prefabs and having only null ones are
        // reported alike. The archetype stays registered either way.
        if (std::none_of(a->prefabs.begin(), a->prefabs.end(),
                         [](const eng::PrefabRef& p) { return p != nullptr; }))
            eng::Log::Error(eng::SceneLoader::Where(a->gameObject()) + ": EnemyArchetype for " +
                            AITypeName(a->Type()) + kNoTemplate);
    }
}

void NpcManager::BuildAgentTypeRegistry() {
    agentTypeIdByName.clear();
    for (int i = 0; i < eng::NavMesh::GetSettingsCount(); ++i) {
        const auto s = eng::NavMesh::GetSettingsByIndex(i);
        agentTypeIdByName[s.name] = s.agentTypeID;
    }
    // Missing names are reported once here, which is why TryGetAgentTypeId returns false for them
    // without logging.
    for (const char* name : {HumanoidAgentTypeName, SmallAgentTypeName, BigAgentTypeName})
        if (agentTypeIdByName.count(name) == 0)
            eng::Log::Error(std::string("NpcManager: NavMesh Agent Type '") + name +
                            "' is not found.");
}

// The choice is made anew on each call, so code that asks again, as NpcDamageTaker does in Update,
// picks up a manager registered later.
NpcManager& NpcManager::Tuning() {
    if (IsRegistered()) return *Instance();
    static NpcManager* defaults = new NpcManager();  // never destroyed: outlives every creature
    return *defaults;
}

int NpcManager::CurPlayerLvl() const {
    // Without a player manager the level counts as 1.
    return PlayerManager::IsRegistered() ? PlayerManager::Instance()->levelingData.curLevel : 1;
}

float NpcManager::CurCommonAggro() {
    return CommonAggroFor(CurPlayerLvl());
}

float NpcManager::CommonAggroFor(int playerLevel) {
    const float l = static_cast<float>(playerLevel);
    // Rows are tried in order and both ends are inclusive: with rows 1 to 10 and 10 to 20, level
    // 10 takes the first.
    for (const AggroRange& r : _aggroRanges)
        if (r.minPlayerLvl <= l && l <= r.maxPlayerLvl) return r.aggroModifier;
    // Each uncovered level is remembered, since this may be asked often and would otherwise log
    // every time.
    if (std::find(uncoveredLevelsWarned_.begin(), uncoveredLevelsWarned_.end(), playerLevel) ==
        uncoveredLevelsWarned_.end()) {
        uncoveredLevelsWarned_.push_back(playerLevel);
        eng::Log::Warning("NpcManager: no aggression row covers player level " +
                          std::to_string(playerLevel) + "; the base aggression chance is used.");
    }
    return 1.0f;
}

EnemyArchetype* NpcManager::FindArchetype(AIType kind) {
    Init();
    const auto it = archetypeByType.find(kind);
    return it == archetypeByType.end() ? nullptr : it->second;
}

bool NpcManager::TryGetScheme(AIType kind, EnemyRole role, EnemyArchetype*& archetype,
                              EnemyScheme*& scheme) {
    scheme = nullptr;
    archetype = FindArchetype(kind);
    if (!archetype) {
        eng::Log::Error("NpcManager: EnemyArchetype for " + AITypeName(kind) + " is not found.");
        return false;
    }
    // When this fails, the caller gets false but a non-null archetype: the kind is known and only
    // the role lacks a scheme.
    if (!archetype->TryGetScheme(role, scheme)) {
        eng::Log::Error(std::string("NpcManager: ") + EnemyRoleName(role) +
                        " scheme is not assigned for " + AITypeName(kind) + ".");
        return false;
    }
    return true;
}

bool NpcManager::TryGetAgentTypeId(EnemySize size, EnemyEnvironment environment, int& agentTypeId) {
    Init();
    agentTypeId = 0;
    // In the forest both sizes share the humanoid agent, while in a house the size decides. Any
    // other pair leaves the name null and is logged below.
    const char* name = nullptr;
    if (environment == EnemyEnvironment::Forest &&
        (size == EnemySize::Small || size == EnemySize::Big))
        name = HumanoidAgentTypeName;
    else if (environment == EnemyEnvironment::House && size == EnemySize::Small)
        name = SmallAgentTypeName;
    else if (environment == EnemyEnvironment::House && size == EnemySize::Big)
        name = BigAgentTypeName;
    if (!name) {
        eng::Log::Error(std::string("NpcManager: Unsupported enemy navigation combination: ") +
                        EnemyEnvironmentName(environment) + ", " + EnemySizeName(size) + ".");
        return false;
    }
    const auto it = agentTypeIdByName.find(name);
    if (it == agentTypeIdByName.end()) return false;
    agentTypeId = it->second;
    return true;
}
