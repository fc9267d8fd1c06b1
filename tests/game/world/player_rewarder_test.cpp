/*
 * Checks the one-time stocking of the storages when the player first changes scene. Each test
 * launches a session with empty storages, creates a rewarder with chosen amounts, then walks the
 * player through a scene change and reads back the counts and the recorded additions. Launch has
 * to come first, since it sets the holes manager and the player's teleporter that the other
 * helpers use. The rewarded flag outlives a session through the save, which the relaunch test
 * relies on and the table of cases has to undo.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "game/save/manager/service_manager.hpp"
#include "game/world/holes_manager.hpp"
#include "game/world/player_rewarder.hpp"
#include "tests/game/world/places_fixture.hpp"

namespace places_testing {
namespace {

using Tolmek::SaveSystem::Modules::StorageRes;

class RewarderTest : public PlacesTest {
  protected:
    // The storages are replaced after the base launch has applied the save, so counts start at 0
    // in every session whatever was saved.
    void Launch(int breadMax = 40) {
        PlacesTest::Launch();
        holes = Managers::holes();
        holes->storageResources = {{ItemType::Bread, 0, breadMax}, {ItemType::Cheese, 0, 40},
                                   {ItemType::CatFood, 0, 40},     {ItemType::Paper, 0, 15},
                                   {ItemType::Thread, 0, 15},      {ItemType::Corn, 0, 60}};
        added.clear();
        holes->ResourceAdded.ConnectForever([this](const ResourceAddedArgs& a) {
            // Checked on every addition, so one made for another reason fails the test even when
            // the totals match.
            EXPECT_EQ(a.reason, ResourceAddedReason::HouseVisitReward);
            added.push_back(a.resourceType);
        });
        MakePlayer();
    }
    // The player walks into the way to the other scene and takes it.
    void ChangeScene() {
        eng::Collider* way = Trigger("Way", {});
        way->gameObject()->AddComponent<SceneChangeTrigger>();
        teleporter->OnTriggerEnter(way);
        ASSERT_TRUE(teleporter->TryChangeScene());
        Frames(1);
    }
    std::map<ItemType, int> Counts() const {
        std::map<ItemType, int> counts;
        for (const StorageRes& r : holes->storageResources)
            counts[r.type] = r.curCount;
        return counts;
    }
    PlayerRewarder* MakeRewarder(int food, int res) {
        auto* r = eng::GameObject::Create("Rewarder")->AddComponent<PlayerRewarder>();
        // The amounts are set before the first frame runs, so the component never gets a frame
        // with its default amounts.
        r->foodForHouseVisit = food;
        r->resForHouseVisit = res;
        Frames(1);
        return r;
    }

    HolesManager* holes = nullptr;
    std::vector<ItemType> added;
};

// The food is split in whole thirds, each addition clamped to its storage's maximum; additions
// of nothing raise nothing.
TEST_F(RewarderTest, TheFirstSceneChangeStocksTheStorages) {
    struct Case {
        int food, res, breadMax;
        std::map<ItemType, int> counts;
        size_t events;
    };
    // With 20 food each kind gets 20 / 3 = 6 and the remaining 2 are dropped. With 2 food each
    // share is 0, so only Paper and Thread raise events. With a Bread maximum of 4, the share of 6
    // is cut to 4 but still counts as an event.
    for (const Case& c : {Case{20,
                               3,
                               40,
                               {{ItemType::Bread, 6},
                                {ItemType::Cheese, 6},
                                {ItemType::CatFood, 6},
                                {ItemType::Paper, 3},
                                {ItemType::Thread, 3},
                                {ItemType::Corn, 0}},
                               5},
                          Case{2,
                               3,
                               40,
                               {{ItemType::Bread, 0},
                                {ItemType::Cheese, 0},
                                {ItemType::CatFood, 0},
                                {ItemType::Paper, 3},
                                {ItemType::Thread, 3},
                                {ItemType::Corn, 0}},
                               2},
                          Case{20,
                               3,
                               4,
                               {{ItemType::Bread, 4},
                                {ItemType::Cheese, 6},
                                {ItemType::CatFood, 6},
                                {ItemType::Paper, 3},
                                {ItemType::Thread, 3},
                                {ItemType::Corn, 0}},
                               5}}) {
        // The scene change of the previous case saved the rewarded flag; without a clean directory
        // the next case would load it and get nothing.
        std::filesystem::remove_all(DataDir());
        Launch(c.breadMax);
        MakeRewarder(c.food, c.res);
        ChangeScene();
        EXPECT_EQ(Counts(), c.counts) << c.food << " food, bread up to " << c.breadMax;
        EXPECT_EQ(added.size(), c.events);
        EXPECT_TRUE(Managers::service()->isHouseRewarded);
    }
}

TEST_F(RewarderTest, TheRewardIsGivenOnceAcrossARelaunch) {
    Launch();
    MakeRewarder(20, 3);
    ChangeScene();  // forest -> cottage; the transition wrote the device save
    ChangeScene();  // and back: nothing more
    EXPECT_EQ(Counts()[ItemType::Bread], 6);
    EXPECT_EQ(added.size(), 5u);

    Launch();
    EXPECT_TRUE(PlayerRewarder::IsHouseRewarded());
    EXPECT_EQ(Counts()[ItemType::Bread], 0);  // the records were reset above; nothing is added
    MakeRewarder(20, 3);
    ChangeScene();
    // Launch cleared the list, so this covers the second session alone.
    EXPECT_TRUE(added.empty());
}

}  // namespace
}  // namespace places_testing
