#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/sphere_collider.hpp"
#include "engine/render/renderers.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "game/items/food.hpp"
#include "game/items/item_hold_registry.hpp"
#include "tests/support/engine_fixture.hpp"

// A holder that is not a scene object.
struct TestHolder : IItemHolder {};

// World items made in code: an object with the item component and a child carrying its collider
// and its renderer, as item templates are authored.
class ItemsTest : public EngineTest {
  protected:
    void TearDown() override {
        ItemHoldRegistry::ReleaseAll();
        EngineTest::TearDown();
    }

    template <class T = Item>
    T* MakeItem(const std::string& name, ItemType type = ItemType::Berry, float scale = 1) {
        eng::GameObject* go = eng::GameObject::Create(name);
        go->transform()->SetLocalScale({scale, scale, scale});
        eng::GameObject* mesh = eng::GameObject::Create("Mesh", go->transform());
        mesh->AddComponent<eng::SphereCollider>();
        mesh->AddComponent<eng::render::PrimitiveRenderer>();
        T* item = go->AddComponent<T>();
        item->m_type = type;
        return item;
    }
    // Hands the item out; every return to the pool is counted.
    template <class T>
    T* Spawned(T* item, bool dropped = false) {
        item->Setup([this](Item* i) { returned.push_back(i); }, dropped);
        return item;
    }

    std::vector<Item*> returned;
};
