/*
 * Provides the shared scene for tests of building, upgrading and repairing a nest and of sleeping
 * in it. A test calls Launch first, then MakeNest, then MakePlayer, since each step uses objects
 * made by the one before. The holes manager keeps the nest's level and durability, and the helpers
 * read or write those records directly. Launch may be called again in the same test to imitate a
 * restart, and it removes the previous scene first.
 */
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/box_collider.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/layers.hpp"
#include "game/foundation/input.hpp"
#include "game/items/trigger.hpp"
#include "game/player/player_manager.hpp"
#include "game/player/player_sleeper.hpp"
#include "game/world/construction_site.hpp"
#include "game/world/holes_manager.hpp"
#include "game/world/nest.hpp"
#include "game/world/player_nest_builder.hpp"
#include "game/world/repair_site.hpp"
#include "tests/game/save/manager/save_manager_fixture.hpp"

namespace building_testing {

using namespace save_testing;
using ConstructionType = HolesManager::ConstructionType;
using ItemType = HolesManager::ItemType;
using LocationType = PlayerSleeper::LocationType;
using BCT = BuildConditionType;

// One launch of the managers with the holes' records, then a forest nest with three levels and
// its site (a construction site and a repair site on one trigger), and a player object with a
// sleeper and a nest builder standing in the site. The player's level is `level`.
class BuildingTest : public SaveManagerTest {
  protected:
    // The old connections and scene objects go before new managers are built, so nothing from the
    // earlier launch acts on them. The storage and upgrade records must be filled in before Init.
    // `nestLevel` becomes the forest nest's current upgrade, while the house nest starts at -1.
    void Launch(std::vector<HolesManager::StorageRes> storage, int nestLevel) {
        connections.Clear();
        DestroyScene();
        BuildManagers();
        holes = Managers::holes();
        holes->storageResources = std::move(storage);
        holes->buildingsUpgradeState = {{ConstructionType::Forest_Bedroom_Nest, nestLevel, 2},
                                        {ConstructionType::House_Bedroom_Nest, -1, 2}};
        holes->Init();
        StartUp();
        // The source reads the member on each query, so a test can change `level` after the launch
        // and the conditions see the new value.
        holes->gameConditionChecker.SetLevelSource([this] { return level; });
        // Quest events are appended in the order they arrive. Launch does not empty the list, so
        // after a second launch the earlier events are still in it.
        connections += Tolmek::Input::QuestEvent().Connect(
            [this](QuestEventType t, const QuestEventArgs*) { quests.push_back(t); });
    }
    // The quest handler captures this fixture, so it is disconnected before the rest is torn down.
    // The sleep flag is static and would otherwise stay set for the next test.
    void TearDown() override {
        connections.Clear();
        Tolmek::Input::isSleepAction = false;
        SaveManagerTest::TearDown();
    }

    // The previous launch's nest and player.
    void DestroyScene() {
        // DestroyImmediate removes the objects right away, with no frame in between, before the
        // managers are rebuilt. The models and the site are children of the nest and go with it.
        // The site pointers become valid again with the next MakeNest.
        if (nest) eng::Object::DestroyImmediate(nest->gameObject());
        if (player) eng::Object::DestroyImmediate(player);
        nest = nullptr;
        player = nullptr;
        models.clear();
    }
    // The nest and its site; Start runs in the next frame.
    Nest* MakeNest(std::vector<GameConditionList> levels, GameConditionList repair,
                   float maxDurability = 100.0f) {
        eng::GameObject* go = eng::GameObject::Create("ForestNest");
        for (int i = 0; i < 3; ++i) {
            eng::GameObject* model =
                eng::GameObject::Create("Level" + std::to_string(i), go->transform());
            // The models start hidden, so whichever one is active later was switched on by the
            // code under test.
            model->SetActive(false);
            models.push_back(model);
        }
        nest = go->AddComponent<Nest>();
        nest->conditionsForUpgrade = std::move(levels);
        nest->conditionsForRepair = std::move(repair);
        nest->maxDurability = maxDurability;
        // Both lists keep the same order, so index i is the model named for level i in `models`
        // and in the nest.
        for (eng::GameObject* m : models)
            nest->buildingGOs.push_back(m);
        site = eng::GameObject::Create("Site", go->transform());
        // The layer and the trigger collider mark this object as a building site. Both site
        // components refer to the same record type and the same nest, so upgrades and repairs act
        // on one building.
        site->SetLayer(eng::Layers::NameToLayer("NestConstructionSite"));
        siteCollider = site->AddComponent<eng::BoxCollider>();
        siteCollider->isTrigger = true;
        cs = site->AddComponent<ConstructionSite>();
        cs->type = ConstructionType::Forest_Bedroom_Nest;
        cs->upgradeBeh = nest;
        cs->myTrigger = site->AddComponent<Trigger>();
        rs = site->AddComponent<RepairSite>();
        rs->type = ConstructionType::Forest_Bedroom_Nest;
        rs->repairBeh = nest;
        return nest;
    }
    // The player object, entered into the nest site.
    void MakePlayer() {
        player = eng::GameObject::Create("Player");
        sleeper = player->AddComponent<PlayerSleeper>();
        builder = player->AddComponent<PlayerNestBuilder>();
        // The manager must know the player object before Init is sent to its components.
        Managers::player()->playerGO = player;
        player->SendMessage("Init");
        // This frame also runs Start on a nest made just before, so the site is ready when the
        // player enters it.
        Frames(1);
        // The entry is reported by hand rather than left to physics, so positions don't matter,
        // but MakeNest must have created the collider.
        builder->OnTriggerEnter(siteCollider);
    }
    void SetLocation(LocationType location) { Managers::player()->SetCurLocation(location); }
    float Durability() {
        return holes->FindRepairableState(ConstructionType::Forest_Bedroom_Nest)->curDurable;
    }
    void SetDurability(float value) {
        // Writes straight into the manager's record, bypassing the repair site and the nest.
        holes->FindRepairableState(ConstructionType::Forest_Bedroom_Nest)->curDurable = value;
    }
    int NestLevel() {
        return holes->FindUpgradeState(ConstructionType::Forest_Bedroom_Nest)->curUpgrade;
    }
    // One flag per model in level order. If only the middle model is active, the result is {false,
    // true, false}.
    std::vector<bool> Shown() const {
        std::vector<bool> shown;
        for (eng::GameObject* m : models)
            shown.push_back(m->activeSelf());
        return shown;
    }

    HolesManager* holes = nullptr;
    Nest* nest = nullptr;
    eng::GameObject* site = nullptr;
    eng::BoxCollider* siteCollider = nullptr;
    ConstructionSite* cs = nullptr;
    RepairSite* rs = nullptr;
    std::vector<eng::GameObject*> models;
    eng::GameObject* player = nullptr;
    PlayerSleeper* sleeper = nullptr;
    PlayerNestBuilder* builder = nullptr;
    // The player level given to the condition checker; set it before the step that checks
    // conditions.
    int level = 1;
    std::vector<QuestEventType> quests;
    eng::ConnectionList connections;
};

}  // namespace building_testing
