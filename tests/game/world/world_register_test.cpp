/*
 * Checks that items read their tuning from the world's managers once the real components are
 * registered and the managers resolved. One test raises food storage points through the
 * characteristics registry, the other hides a golden cheese by the items manager's distance.
 */
#include <gtest/gtest.h>

#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "game/foundation/managers.hpp"
#include "game/foundation/mod_char.hpp"
#include "game/foundation/player_component_cache.hpp"
#include "game/items/food.hpp"
#include "game/items/special_cheese.hpp"
#include "game/session/register.hpp"
#include "game/world/holes_manager.hpp"
#include "game/world/items_manager.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/managers_fixture.hpp"

namespace {

// The world's managers feeding the items below them, once every component is registered.
class WorldHooksTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Registration precedes the managers object, and resolving comes last because it needs
        // that object's children.
        RegisterAllGameComponents();
        Managers::ResolveManagers(testing_support::BuildManagersObject());
        ASSERT_TRUE(Managers::IsInitialized());
    }
    void TearDown() override {
        // Drops the static registrations before the engine teardown destroys the managers they
        // point to.
        Managers::ClearRegistrations();
        EngineTest::TearDown();
    }
};

TEST_F(WorldHooksTest, FoodStoragePointsTakeTheHolesBonusesOfCheeseAndCorn) {
    // As a building level grants them: through the characteristics registry.
    ModCharRegistry::Find("_cheeseStoragePointsBonus")
        ->SetModifier("Building:Test", ModChar::ModLevel::Final, ModChar::ValueType::Unit, 2);
    ModCharRegistry::Find("_cornStoragePointsBonus")
        ->SetModifier("Building:Test", ModChar::ModLevel::Final, ModChar::ValueType::Unit, 1);
    struct Case {
        ItemType type;
        int points;
    };
    // An unboosted food is worth 1, as the berry shows; cheese gets 1 + 2 = 3 and corn 1 + 1 = 2,
    // so neither bonus leaks to another kind.
    for (const Case& c :
         {Case{ItemType::Cheese, 3}, Case{ItemType::Corn, 2}, Case{ItemType::Berry, 1}}) {
        Food* food = eng::GameObject::Create("Food")->AddComponent<Food>();
        food->m_type = c.type;
        EXPECT_EQ(food->StoragePoints(), c.points) << static_cast<int>(c.type);
    }
}

TEST_F(WorldHooksTest, GoldenCheesesHideBeyondTheItemsManagersDistance) {
    Managers::items()->ForestDisableRenderDist = 5;
    eng::GameObject* go = eng::GameObject::Create("GoldCheese");
    eng::GameObject* mesh = eng::GameObject::Create("Mesh", go->transform());
    // A zero interval lets the distance check run within the two frames stepped below.
    go->AddComponent<SpecialCheese>()->rendUpdateInterval = 0;
    eng::GameObject* player = eng::GameObject::Create("Player");
    // The cheese stays at the origin, so the player is 8 away, beyond the limit of 5.
    player->transform()->SetPosition({8, 0, 0});
    PlayerComponentCache::Initialize(player);
    Frames(2);
    EXPECT_FALSE(mesh->activeSelf());
    // The cache is static and would otherwise keep pointing at this test's player after it is
    // destroyed.
    PlayerComponentCache::Clear();
}

}  // namespace
