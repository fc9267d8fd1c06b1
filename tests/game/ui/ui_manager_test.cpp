/*
 * Checks how UIManager looks up item and NPC icon data, how it decides whether a world icon is
 * near enough to the player, and how the session learns that the game window is open. Icon rows go
 * in through the registered fields as JSON and become searchable after BuildInfos. Range checks
 * combine a modifiable range with a player position, taken from the cached player object or from
 * an installed reader. Both of those are static and are cleared between tests.
 */
#include <gtest/gtest.h>

#include "engine/scene/component_registry.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "game/foundation/player_component_cache.hpp"
#include "game/save/manager/game_window_state.hpp"
#include "game/session/game_contracts.hpp"
#include "game/ui/register.hpp"
#include "game/ui/ui_bootstrap.hpp"
#include "game/ui/ui_manager.hpp"
#include "game/ui/windows.hpp"
#include "tests/support/engine_fixture.hpp"

using namespace eng;
using ItemType = UIManager::ItemType;

namespace {

class UIManagerTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        ui = GameObject::Create("UI")->AddComponent<UIManager>();
    }
    // The cached player and the position reader belong to no instance, so they would survive into
    // the next test. The test without a range, for one, expects that no player is known.
    void TearDown() override {
        PlayerComponentCache::Clear();
        UIManager::SetPlayerPositionReader({});
        EngineTest::TearDown();
    }
    UIManager* ui = nullptr;
};

TEST_F(UIManagerTest, AuthoredRowsAreKeyedByIdAndTheLastOfAnIdWins) {
    RegisterUiComponents();
    const FieldInfo* items =
        ComponentRegistry::Get().Find("UIManager")->FindField("itemUiInfoList");
    const FieldInfo* npcs = ComponentRegistry::Get().Find("UIManager")->FindField("npcUiInfoList");
    ASSERT_TRUE(items && npcs);
    std::string err;
    // Rows 1 and 3 share id 1. The later one replaces the earlier, so Corn ends with corn_b and
    // 0.4, and three rows leave two entries.
    ASSERT_TRUE(items->assign(*ui, Json::parse(R"([
        {"id": 1, "sprite": "corn_a", "locKey": "corn", "panelOffsetY": 0.3},
        {"id": 2, "sprite": "berry"},
        {"id": 1, "sprite": "corn_b", "locKey": "corn", "panelOffsetY": 0.4}])"),
                              err))
        << err;
    ASSERT_TRUE(npcs->assign(*ui, Json::parse(R"([{"id": 4, "sprite": "spider"}])"), err)) << err;
    // Assigning the fields only stores the rows; the lookups below are made after this call has
    // keyed them by id.
    ui->BuildInfos();
    ASSERT_NE(ui->FindItemUiInfo(ItemType::Corn), nullptr);
    EXPECT_EQ(ui->FindItemUiInfo(ItemType::Corn)->sprite, "corn_b");
    EXPECT_FLOAT_EQ(ui->FindItemUiInfo(ItemType::Corn)->panelOffsetY, 0.4f);
    EXPECT_EQ(ui->ItemUiInfos().size(), 2u);
    EXPECT_EQ(ui->FindItemUiInfo(ItemType::Branch), nullptr);
    ASSERT_NE(ui->FindNpcUiInfo(AIType::Spider), nullptr);
    EXPECT_EQ(ui->FindNpcUiInfo(AIType::Spider)->sprite, "spider");
    EXPECT_EQ(ui->FindNpcUiInfo(AIType::Cat), nullptr);
}

TEST_F(UIManagerTest, WithoutARangeEveryIconCountsEvenWithoutAPlayer) {
    EXPECT_FALSE(PlayerComponentCache::HasPlayer());
    EXPECT_TRUE(ui->IsWorldIconInRange({1000, 0, 0}));
}

TEST_F(UIManagerTest, ARangeNeedsAPlayerWithinItsDistance) {
    ui->WorldIconRange().SetModifier("test", ModChar::ModLevel::Base, ModChar::ValueType::Unit, 20);
    EXPECT_FALSE(ui->IsWorldIconInRange({0, 0, 0})) << "no player";
    GameObject* player = GameObject::Create("Player");
    player->transform()->SetPosition({5, 1, 0});
    PlayerComponentCache::Initialize(player);
    // The player is at (5, 1, 0) and the range is 20. An icon at x = 25 is exactly 20 away and
    // still counts, while 25.01 does not. The last case is 20.01 above the player, so height is
    // part of the distance.
    const std::pair<Vec3, bool> cases[] = {
        {{25, 1, 0}, true}, {{25.01f, 1, 0}, false}, {{5, 1, -20}, true}, {{5, 21.01f, 0}, false}};
    for (auto [pos, in] : cases)
        EXPECT_EQ(ui->IsWorldIconInRange(pos), in) << pos.x << "," << pos.y << "," << pos.z;
    // The player subsystem's own reader of its position takes over.
    UIManager::SetPlayerPositionReader([] { return std::optional<Vec3>(Vec3{100, 0, 0}); });
    // Measured from (100, 0, 0), x = 110 is 10 away. The point (25, 1, 0) was in range of the
    // player object but is now about 75 away.
    EXPECT_TRUE(ui->IsWorldIconInRange({110, 0, 0}));
    EXPECT_FALSE(ui->IsWorldIconInRange({25, 1, 0}));
}

class GameWindowStateTest : public EngineTest {};

// The interface tells the session whether the game screen is the open window.
TEST_F(GameWindowStateTest, TheGameWindowCountsOnlyWhileItIsTheOpenWindow) {
    BindGameContracts();
    GameObject* root = GameObject::Create("UIRoot");
    auto* menu = GameObject::Create("Menu", root->transform())->AddComponent<MenuWindow>();
    auto* game = GameObject::Create("Game", root->transform())->AddComponent<GameWindow>();
    root->AddComponent<UIBootstrap>();
    // No frame has run yet, so the windows are initialized by hand before either is opened.
    menu->OnInitializeUI();
    game->OnInitializeUI();
    EXPECT_FALSE(GameWindowState::IsGameWindowOpen());
    game->Open();
    EXPECT_TRUE(GameWindowState::IsGameWindowOpen());
    menu->Open();
    EXPECT_FALSE(GameWindowState::IsGameWindowOpen());
    game->Open();
    // The game window is open when the interface goes, so a remembered open state would show up as
    // true after the frame that carries out the destruction.
    Object::Destroy(root);
    Frames(1);
    EXPECT_FALSE(GameWindowState::IsGameWindowOpen()) << "no interface, no game window";
}

}  // namespace
