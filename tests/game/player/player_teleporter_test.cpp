/*
 * Checks the player's teleporter: entering and leaving teleports, location triggers and the change
 * between the forest and cottage scenes. The tests hand colliders straight to the teleporter's
 * trigger methods, then ask it to teleport or change scene. The fixture logs the location changes
 * raised by the teleporter and by the player manager in separate lists, since the two do not fire
 * in all the same cases.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/scene/scene_loader.hpp"
#include "tests/game/world/places_fixture.hpp"

namespace places_testing {
namespace {

using Pair = std::pair<LocationType, LocationType>;

class TeleporterTest : public PlacesTest {
  protected:
    void SetUp() override {
        PlacesTest::SetUp();
        Launch();
        mouse = MakePlayer();
        // The handlers are connected after Launch and MakePlayer, so changes raised while the
        // world is being built are not in the lists.
        teleporter->ChangeLocationEvent.ConnectForever(
            [this](LocationType a, LocationType b) { changes.emplace_back(a, b); });
        teleporter->ChangeSceneEvent.ConnectForever(
            [this](LocationType a, LocationType b) { sceneChanges.emplace_back(a, b); });
        player->LocationChanged.ConnectForever(
            [this](PlayerManager&, const LocationChangedArgs& a) {
                managerChanges.emplace_back(a.PrevLocation, a.CurLocation);
            });
    }

    eng::GameObject* mouse = nullptr;
    std::vector<Pair> changes, sceneChanges, managerChanges;
};

// The order matters to listeners: at the teleport event the player already stands at the exit but
// the old location still holds, and the completed event comes last.
TEST_F(TeleporterTest, ATeleportPutsThePlayerAtItsExitThenChangesTheLocation) {
    Teleport* entrance = MakeTeleport("Entrance", {40, -60, 3}, LocationType::ForestHole_Lobby);
    std::vector<std::string> order;
    teleporter->NearTeleportEvent.ConnectForever(
        [&](Teleport* t) { order.push_back(t ? "near" : "left"); });
    teleporter->TeleportEvent.ConnectForever([&] {
        // Checked inside the handler, because once TryTeleport has returned the location has
        // changed and the order could no longer be seen.
        EXPECT_EQ(mouse->transform()->position(), (eng::Vec3{40, -60, 3}));
        EXPECT_EQ(player->CurLocation(), LocationType::Forest);  // not yet changed
        order.push_back("teleport");
    });
    teleporter->InputTeleportCompleted.ConnectForever(
        [&](PlayerTeleporter&) { order.push_back("completed"); });

    EXPECT_FALSE(teleporter->TryTeleport());  // nothing near
    teleporter->OnTriggerEnter(ColliderOf(entrance));
    ASSERT_TRUE(teleporter->CanTeleport());
    EXPECT_TRUE(teleporter->TryTeleport());
    // There is no "left" entry: the teleport itself does not report the entrance as left during
    // this call.
    EXPECT_EQ(order, (std::vector<std::string>{"near", "teleport", "completed"}));
    EXPECT_EQ(player->CurLocation(), LocationType::ForestHole_Lobby);
    EXPECT_EQ(changes, (std::vector<Pair>{{LocationType::Forest, LocationType::ForestHole_Lobby}}));
    EXPECT_EQ(managerChanges, changes);
    EXPECT_EQ(quests, (std::vector<QuestEventType>{QuestEventType::ChangeLocation}));
    // The forest's bit 1 and the hole lobby's bit 2 together make 3.
    EXPECT_TRUE(player->VisitedLocations() == static_cast<LocationType>(3));
}

// An authored teleport without an exit point is reported and takes nobody.
TEST_F(TeleporterTest, ATeleportWithoutAnExitIsReportedAndTakesNobody) {
    eng::LogCapture log;
    Teleport* broken = MakeTeleport("Broken", {}, LocationType::ForestHole_Lobby);
    // The exit is removed before the first frame, in which the teleport reports the fault. The
    // capture is already in place by then.
    broken->teleportOut = nullptr;
    Frames(1);
    EXPECT_TRUE(
        log.Contains("Teleport 'Broken': no exit point; it takes nobody", eng::LogType::Error));
    int teleports = 0;
    teleporter->TeleportEvent.ConnectForever([&] { ++teleports; });
    teleporter->OnTriggerEnter(ColliderOf(broken));
    // The refusal comes before any event, so neither the position nor the location changes.
    EXPECT_FALSE(teleporter->TryTeleport());
    EXPECT_EQ(teleports, 0);
    EXPECT_EQ(player->CurLocation(), LocationType::Forest);
}

TEST_F(TeleporterTest, LeavingATeleportThatIsNotTheNearOneKeepsIt) {
    Teleport* a = MakeTeleport("A", {1, 0, 0}, LocationType::ForestHole_Storage);
    Teleport* b = MakeTeleport("B", {2, 0, 0}, LocationType::ForestHole_Bedroom);
    teleporter->OnTriggerEnter(ColliderOf(a));
    teleporter->OnTriggerEnter(ColliderOf(b));
    // B was entered last and is now the near one. Walking from one teleport's area into an
    // overlapping one gives this order of calls, and the late exit from A must not clear B.
    teleporter->OnTriggerExit(ColliderOf(a));
    EXPECT_EQ(teleporter->NearTeleport(), b);
    teleporter->OnTriggerExit(ColliderOf(b));
    EXPECT_FALSE(teleporter->CanTeleport());
    // A teleport on another layer is not seen at all.
    Teleport* c = MakeTeleport("C", {3, 0, 0}, LocationType::Forest);
    c->gameObject()->SetLayer(eng::Layers::NameToLayer("Default"));
    // The method is called directly, without physics in between, so it is the teleporter itself
    // that ignores the layer.
    teleporter->OnTriggerEnter(ColliderOf(c));
    EXPECT_FALSE(teleporter->CanTeleport());
}

TEST_F(TeleporterTest, ALocationTriggerOfTheCurrentLocationRaisesTheTeleportersEventsOnly) {
    eng::Collider* trigger = Trigger("Lobby", {});
    trigger->gameObject()->AddComponent<LocationTrigger>()->location = LocationType::Forest;
    teleporter->OnTriggerEnter(trigger);
    // The teleporter reports the change even from Forest to Forest, and a quest event goes with
    // it. The manager's event is raised for a real change only, so its list stays empty.
    EXPECT_EQ(changes, (std::vector<Pair>{{LocationType::Forest, LocationType::Forest}}));
    EXPECT_TRUE(managerChanges.empty());
    EXPECT_EQ(quests.size(), 1u);
}

// Where the scene change lands and which scene it loads, from each side and season.
TEST_F(TeleporterTest, TheSceneChangeFlipsTheLocationAndLoadsTheOtherScene) {
    struct Case {
        LocationType from;
        SeasonType season;
        LocationType to;
        const char* scene;
    };
    // Both forest rows, whatever the part, lead to the cottage's lobby, and both house rows lead
    // to the forest. The season picks the scene for the way out: summer loads "Forest" and winter
    // "ForestWinter".
    for (const Case c :
         {Case{LocationType::Forest, SeasonType::Summer, LocationType::House_Lobby, "Cottage"},
          Case{LocationType::ForestHole_Bedroom, SeasonType::Summer, LocationType::House_Lobby,
               "Cottage"},
          Case{LocationType::House_Storage, SeasonType::Summer, LocationType::Forest, "Forest"},
          Case{LocationType::House, SeasonType::Winter, LocationType::Forest, "ForestWinter"}}) {
        player->SetCurLocation(c.from);
        Managers::season()->curSeason = c.season;
        // The list grows over the whole loop, so it is emptied to leave only this case's change.
        sceneChanges.clear();
        eng::Collider* way = Trigger("Way", {});
        way->gameObject()->AddComponent<SceneChangeTrigger>();
        teleporter->OnTriggerEnter(way);
        ASSERT_TRUE(teleporter->CanChangeScene());
        EXPECT_TRUE(teleporter->TryChangeScene());
        EXPECT_EQ(sceneChanges, (std::vector<Pair>{{c.from, c.to}}));
        // The location has flipped as soon as the call returns, while the scene is checked only
        // after a frame has run.
        EXPECT_EQ(player->CurLocation(), c.to);
        // The trigger is used up by the change, so each case has to enter a new one.
        EXPECT_FALSE(teleporter->CanChangeScene());
        Frames(1);
        EXPECT_EQ(ActiveScene(), c.scene);
    }
}

// The location flips before the load: with a transition already under way no load would follow,
// so the scene change is refused and nothing changes.
TEST_F(TeleporterTest, ASceneChangeAskedWhileATransitionRunsChangesNothing) {
    eng::Collider* way = Trigger("Way", {});
    way->gameObject()->AddComponent<SceneChangeTrigger>();
    teleporter->OnTriggerEnter(way);
    // This load is started directly and has not finished when the teleporter is asked, because no
    // frame has run in between.
    transitions->LoadSceneAsync("Forest");
    EXPECT_FALSE(teleporter->TryChangeScene());
    EXPECT_EQ(player->CurLocation(), LocationType::Forest);
    EXPECT_TRUE(sceneChanges.empty());
    // The refusal keeps the trigger, so the same call can succeed later without the player
    // entering it again.
    EXPECT_TRUE(teleporter->CanChangeScene());
    Frames(3);  // the running load completes; now it goes
    EXPECT_TRUE(teleporter->TryChangeScene());
    EXPECT_EQ(player->CurLocation(), LocationType::House_Lobby);
}

}  // namespace
}  // namespace places_testing
