/*
 * Binds the spawn points and the three spawners to the component registry by name and field, and
 * adds a season and an item section to the state dump. The section functions look up the managers
 * and spawners afresh at each call and keep nothing between calls, so they also work in a scene
 * that lacks some of them.
 */
#include "game/world/spawners_register.hpp"

#include "engine/scene/component_registry.hpp"
#include "engine/scene/game_object.hpp"
#include "game/foundation/state_dump.hpp"
#include "game/world/holes_manager.hpp"
#include "game/world/item_spawner.hpp"
#include "game/world/items_manager.hpp"
#include "game/world/season_manager.hpp"
#include "game/world/special_cheese_spawner.hpp"
#include "game/world/special_item_spawner.hpp"

namespace {

// Yields JSON null when no season manager is registered. The keys repeat the field names letter
// for letter, curSeasonCoolodwn included.
eng::Json SeasonSection() {
    const SeasonManager* season = Managers::season();
    if (!season) return nullptr;
    return {{"curSeason", static_cast<int>(season->curSeason)},
            {"curSeasonCoolodwn", season->curSeasonCoolodwn},
            {"isTimeChangeSeason", season->isTimeChangeSeason}};
}

// Each block is left out when its object is absent, so a missing key means there is no such
// manager or spawner, while a 0 is a real count.
eng::Json ItemsSection() {
    eng::Json out = eng::Json::object();
    if (const ItemsManager* items = Managers::items()) {
        out["curGoldCheese"] = items->CurGoldCheese();
        out["maxGoldCheese"] = items->MaxGoldCheese();
        eng::Json active = eng::Json::object();
        for (const auto& s : items->specialItemsActiveState)
            active[HolesManager::KindName(s.type)] = s.state;
        out["specialItemsActive"] = active;
    }
    if (const auto* cheese = eng::FindObjectOfType<SpecialCheeseSpawner>()) {
        int shown = 0;
        // CheeseObj gives null for a point where no piece was laid, and an inactive piece adds 0.
        // With 5 points, one never laid and one switched off, the entry reads points 5, shown 3.
        for (int i = 0; i < cheese->PointsCount(); ++i)
            if (const eng::GameObject* piece = cheese->CheeseObj(i))
                shown += piece->activeInHierarchy();
        out["goldCheeseSpawner"] = {{"points", cheese->PointsCount()}, {"shown", shown}};
    }
    if (const auto* special = eng::FindObjectOfType<SpecialItemSpawner>()) {
        eng::Json kinds = eng::Json::object();
        // Walks the authored configs, not the runtimes, so a spawner that is not initialized still
        // lists its kinds, with 0 records and 0 shown.
        for (const auto& s : special->spawnConfigs)
            kinds[HolesManager::KindName(s.type)] = {{"records", special->RecordsCount(s.type)},
                                                     {"shown", special->ShownCount(s.type)}};
        out["specialSpawner"] = {{"initialized", special->IsInitialized()}, {"kinds", kinds}};
    }
    const ItemSpawner* spawner = ItemSpawner::Instance();
    // This return skips only the last block; a block added below it would be lost in scenes
    // without an ItemSpawner.
    if (!spawner) return out;
    eng::Json kinds = eng::Json::object();
    for (const auto& r : spawner->Runtimes())
        kinds[HolesManager::KindName(r->type)] = {{"spawned", spawner->SpawnedCount(r->type)},
                                                  {"shown", spawner->ShownCount(r->type)},
                                                  {"max", spawner->MaxCount(r->type)}};
    out["spawner"] = {{"initialized", spawner->IsInitialized()},
                      {"warmupCompleted", spawner->IsWarmupCompleted()},
                      {"kinds", kinds}};
    return out;
}

}  // namespace

void RegisterSpawnerComponents() {
    auto& r = eng::ComponentRegistry::Get();
    r.Register<SpawnPoint>("SpawnPoint")
        .Field("color", &SpawnPoint::color)
        .Field("isWire", &SpawnPoint::isWire)
        .Field("scale", &SpawnPoint::scale);
    r.Register<SpawnPointSphere>("SpawnPointSphere");
    r.Register<ItemSpawner>("ItemSpawner")
        .Field("itemSpawnConfigs", &ItemSpawner::itemSpawnConfigs)
        .Field("minItemsCountPercent", &ItemSpawner::minItemsCountPercent)
        .Field("itemSpawnCooldown", &ItemSpawner::itemSpawnCooldown)
        .Field("spawnPointCooldown", &ItemSpawner::spawnPointCooldown)
        .Field("simulationRange", &ItemSpawner::simulationRange)
        .Field("blockingColliderMask", &ItemSpawner::blockingColliderMask)
        .Field("maxSpawnAngle", &ItemSpawner::maxSpawnAngle)
        .Field("objectPool", &ItemSpawner::objectPool)
        .Field("distributionBoundsTransform", &ItemSpawner::distributionBoundsTransform);
    r.Register<SpecialCheeseSpawner>("SpecialCheeseSpawner")
        .Field("cheese", &SpecialCheeseSpawner::cheese)
        .Field("objectPool", &SpecialCheeseSpawner::objectPool);
    r.Register<SpecialItemSpawner>("SpecialItemSpawner")
        .Field("spawnConfigs", &SpecialItemSpawner::spawnConfigs)
        .Field("objectPool", &SpecialItemSpawner::objectPool)
        .Field("simulationRange", &SpecialItemSpawner::simulationRange);
    // Both are free functions that capture nothing, so the registrations depend on no object's
    // lifetime and need no owner.
    StateDump::Register("season", &SeasonSection);
    StateDump::Register("items", &ItemsSection);
}
