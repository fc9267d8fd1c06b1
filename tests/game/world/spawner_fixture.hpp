/*
 * Provides the shared ground for spawner tests: an engine with all components registered, a pool,
 * map bounds, a player object and an item spawner wired to them. Tests add item kinds, usually
 * from a template and a grid of points, and start the spawner themselves once its configuration is
 * complete. Fixtures for other spawners build on it for the templates and the pool.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/register.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/scene_loader.hpp"
#include "engine/scene/transform.hpp"
#include "game/session/register.hpp"
#include "game/world/item_spawner.hpp"
#include "tests/support/engine_fixture.hpp"

namespace spawner_testing {

// An item spawner over a 100 x 100 map centred on (50, 0, 50), with the small item templates of
// this folder's content and a player object the test moves.
class SpawnerTest : public EngineTest {
  protected:
    std::string ContentRoot() const override {
        return std::string(BRAMBLETON_SOURCE_DIR) + "/tests/game/world/content";
    }
    void SetUp() override {
        EngineTest::SetUp();
        RegisterEveryComponent();
        player = eng::GameObject::Create("Player");
        auto* obj = eng::GameObject::Create("ItemSpawner");
        spawner = obj->AddComponent<ItemSpawner>();
        // A fixed seed keeps the spawner's random choices the same from run to run.
        spawner->SetRandomSeed(7);
        spawner->objectPool = eng::GameObject::Create("Pool")->transform();
        eng::GameObject* bounds = eng::GameObject::Create("Bounds");
        bounds->transform()->SetPosition({50, 0, 50});
        bounds->transform()->SetLocalScale({100, 10, 100});
        spawner->distributionBoundsTransform = bounds->transform();
    }

    static eng::PrefabRef Template(const std::string& name) {
        std::string err;
        return eng::Prefab::Load("prefabs/" + name + ".json", err);
    }
    // `n` exact spawn spots on a grid over the map, under a new parent.
    static eng::Transform* Points(const std::string& name, int n, float y = 0) {
        eng::GameObject* parent = eng::GameObject::Create(name);
        // The smallest square grid that holds `n` points: 5 points give side 3, so point 4 has
        // column 1 and row 1 and lands at x = z = 5 + 90 * 1 / 3 = 35. Coordinates start at 5 and
        // stay below 95, inside the map. With `n` 0 the side is 0, but the loop that divides by it
        // does not run.
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
        for (int i = 0; i < n; ++i) {
            auto* p = eng::GameObject::Create(name + std::to_string(i), parent->transform());
            p->transform()->SetPosition({5.0f + 90.0f * static_cast<float>(i % side) / side, y,
                                         5.0f + 90.0f * static_cast<float>(i / side) / side});
            p->AddComponent<SpawnPoint>();
        }
        return parent->transform();
    }
    // The reference points into the config vector, so use it before the next AddKind, which may
    // move the elements.
    ItemSpawner::ItemSpawnConfig& AddKind(const std::string& prefab, eng::Transform* points,
                                          int max) {
        ItemSpawner::ItemSpawnConfig c;
        c.item = Template(prefab);
        c.spawnPointsParent = points;
        c.maxItemsCount = max;
        spawner->itemSpawnConfigs.push_back(c);
        return spawner->itemSpawnConfigs.back();
    }

    eng::GameObject* player = nullptr;
    ItemSpawner* spawner = nullptr;
};

}  // namespace spawner_testing
