/*
 * Gives tests a HolesManager whose events are recorded, and a helper that builds small storage
 * heaps. SetUp connects the handlers once, and the events then land in a counter and three lists
 * that a test reads after its calls. Init may run many times in one test: it swaps in new records,
 * runs the manager's start-up and empties the recordings, so each table row counts from zero.
 */
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "game/foundation/gameplay_effect_registry.hpp"
#include "game/foundation/input.hpp"
#include "game/foundation/mod_char.hpp"
#include "game/world/holes_manager.hpp"
#include "game/world/storage_heap.hpp"
#include "tests/support/engine_fixture.hpp"

namespace holes_testing {

using ItemType = HolesManager::ItemType;
using ConstructionType = HolesManager::ConstructionType;
using StorageRes = HolesManager::StorageRes;

// A holes manager on its own object, with the records each test gives it; every event it raises
// is counted.
class HolesTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        object = eng::GameObject::Create("HolesManager");
        holes = object->AddComponent<HolesManager>();
        connections += holes->ChangeResourcesEvent.Connect([this] { ++changes; });
        connections += holes->ResourceAdded.Connect(
            [this](const ResourceAddedArgs& a) { added.push_back(a); });
        connections += holes->ResourceSpent.Connect(
            [this](const ResourceSpentArgs& a) { spent.push_back(a); });
        connections += Tolmek::Input::QuestEvent().Connect(
            [this](QuestEventType t, const QuestEventArgs*) { quests.push_back(t); });
    }
    void TearDown() override {
        // The handlers capture this fixture, and the quest event is reached without the manager,
        // so they are disconnected before anything is torn down. The two registries are static and
        // would otherwise carry entries into the next test.
        connections.Clear();
        GameplayEffectRegistry::Clear();
        ModCharRegistry::Clear();
        EngineTest::TearDown();
    }

    // Authored records, then the manager's start-up.
    void Init(std::vector<StorageRes> records) {
        holes->storageResources = std::move(records);
        holes->Init();
        // Drops whatever the start-up itself raised, so that a test sees only the events of its
        // own calls.
        ClearEvents();
    }
    void ClearEvents() {
        changes = 0;
        added.clear();
        spent.clear();
        quests.clear();
    }
    std::vector<int> Counts() const {
        std::vector<int> c;
        for (const StorageRes& r : holes->storageResources)
            c.push_back(r.curCount);
        return c;
    }
    std::vector<int> SpentAmounts() const {
        std::vector<int> a;
        // Sums both fields so one list covers both kinds of spend: 3 branches, then 4 extra
        // points, read as {3, 4}.
        for (const ResourceSpentArgs& s : spent)
            a.push_back(s.resourceAmount + s.extraFoodAmount);
        return a;
    }

    eng::GameObject* object = nullptr;
    HolesManager* holes = nullptr;
    eng::ConnectionList connections;
    int changes = 0;
    std::vector<ResourceAddedArgs> added;
    std::vector<ResourceSpentArgs> spent;
    std::vector<QuestEventType> quests;
};

// A heap of `type` named "Heap" under `parent` with `piles` piles, initialised at once.
inline StorageHeap* MakeHeap(ItemType type, int piles, eng::Transform* parent = nullptr) {
    eng::GameObject* go = eng::GameObject::Create("Heap", parent);
    eng::GameObject* pilesParent = eng::GameObject::Create("Piles", go->transform());
    for (int i = 0; i < piles; ++i)
        eng::GameObject::Create("Pile", pilesParent->transform());
    auto* heap = go->AddComponent<StorageHeap>();
    heap->type = type;
    heap->MeshObjsParent = pilesParent->transform();
    // Runs last, once the type, the piles and their parent are in place.
    heap->Init();
    return heap;
}

}  // namespace holes_testing
