/*
 * Checks when an ItemPanel shows for an item, and which sprite and height offset it takes from the
 * UI manager's item rows. The fixture sets up the panel stage, a UIManager with two rows and then
 * a bare panel; the tests place items ahead of the camera and call the panel's methods directly,
 * without stepping frames. Manager registrations are held outside the fixture, so teardown clears
 * them before the engine is torn down.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "game/family/family_followers.hpp"
#include "game/foundation/managers.hpp"
#include "game/items/item.hpp"
#include "game/items/item_hold_registry.hpp"
#include "game/panels/item_panel.hpp"
#include "game/ui/ui_manager.hpp"
#include "tests/game/panels/panel_probe.hpp"
#include "tests/support/engine_fixture.hpp"

using namespace eng;

namespace {

class ItemPanelTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        PanelStage();
        GameObject* managers = GameObject::Create("Managers");
        ui = GameObject::Create("UIManager", managers->transform())->AddComponent<UIManager>();
        // The bad mushroom has a row with an icon, so its refusal below can't be put down to a
        // missing one. Corn has no row at all.
        ui->itemUiInfoList = {
            {ItemType::Berry, "ui/sprites/item_berry.png", {}, 0.2f},
            {ItemType::MushroomBad, "ui/sprites/item_mushroomgood.png", {}, 0.3f}};
        ui->BuildInfos();
        std::vector<ManagerBase*> owners;
        Managers::TryRegisterManager(ManagerId::UI, managers, owners);
        panel = GameObject::Create("ItemPanel")->AddComponent<ItemPanel>();
    }
    void TearDown() override {
        Managers::ClearRegistrations();
        EngineTest::TearDown();
    }
    Item* MakeItem(ItemType type, float z) {
        GameObject* go = GameObject::Create("Item");
        // Switched off before the component is added, so the Item doesn't start running on its
        // own.
        go->SetActive(false);
        go->transform()->SetPosition({0, 0, z});
        auto* item = go->AddComponent<Item>();
        item->m_type = type;
        return item;
    }
    UIManager* ui = nullptr;
    ItemPanel* panel = nullptr;
};

TEST_F(ItemPanelTest, OnlyAnIconedLooseItemInRangeIsShown) {
    GameObject* followerObj = GameObject::Create("Child");
    followerObj->SetActive(false);
    auto* follower = followerObj->AddComponent<ChildFollower>();
    struct Case {
        const char* what;
        ItemType type;
        float z;
        std::function<void(Item*)> prepare;
        bool shown;
    };
    // The camera sits at the origin and looks along +z, so z is the distance. 30 is shown and 30.5
    // is not: the limit itself counts as in range.
    const std::vector<Case> cases = {
        {"a berry 10 m ahead", ItemType::Berry, 10, nullptr, true},
        {"a berry 30 m ahead", ItemType::Berry, 30, nullptr, true},
        {"a berry beyond 30 m", ItemType::Berry, 30.5f, nullptr, false},
        {"a type without an icon", ItemType::Corn, 10, nullptr, false},
        {"a bad mushroom, even with an icon", ItemType::MushroomBad, 10, nullptr, false},
        {"a picked berry", ItemType::Berry, 10, [](Item* i) { i->IsPicked = true; }, false},
        {"a berry a follower holds", ItemType::Berry, 10,
         [follower](Item* i) {
             // A handed-out item, live in the scene, can be held.
             i->despawnCallback = [](Item*) {};
             i->gameObject()->SetActive(true);
             // A failed ASSERT here leaves only this lambda; the loop still goes on to check the
             // case.
             ASSERT_TRUE(ItemHoldRegistry::TryHold(i, follower));
         },
         false},
    };
    for (const Case& c : cases) {
        Item* item = MakeItem(c.type, c.z);
        if (c.prepare) c.prepare(item);
        EXPECT_EQ(panel->DefineTargetActiveState(item), c.shown) << c.what;
        // The follower is shared by the cases, so a hold must not outlast its own case.
        ItemHoldRegistry::Release(item);
    }
    // A berry at 10 m passed in the table above; only this start value differs, so the refusal
    // comes from the world-icon range.
    ui->WorldIconRange().SetStartValue(5);
    EXPECT_FALSE(panel->DefineTargetActiveState(MakeItem(ItemType::Berry, 10)))
        << "without a player nothing is inside a world-icon range";
}

TEST_F(ItemPanelTest, TheIconAndOffsetComeFromTheTypesRow) {
    Item* berry = MakeItem(ItemType::Berry, 10);
    EXPECT_EQ(ItemPanel::SpriteOf(berry), "ui/sprites/item_berry.png");
    EXPECT_NEAR(panel->GetWorldPositionOffset(berry).y, 0.2f, 1e-6f);
    // A type without a row gets a zero offset, not an error.
    EXPECT_EQ(panel->GetWorldPositionOffset(MakeItem(ItemType::Corn, 10)).y, 0);
    EXPECT_EQ(panel->EatPartLeft(), 1) << "nobody eats it";
}

}  // namespace
