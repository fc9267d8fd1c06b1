/*
 * Calls the explorer's trigger callback directly with an area's collider and checks both sides of
 * the result: the quest event that goes out and the collider that switches off. The fixture builds
 * the world first, then the explorer, and attaches its listener last, so events raised during
 * setup are not recorded. Areas are made after a launch, and the explored state passes from one
 * launch to the next through the save.
 */
#include <gtest/gtest.h>

#include "game/world/explore_area.hpp"
#include "game/world/player_explorer.hpp"
#include "tests/game/world/places_fixture.hpp"

namespace places_testing {
namespace {

class ExploreTest : public PlacesTest {
  protected:
    ExploreArea* MakeArea(ExploreAreaId id) {
        eng::Collider* trigger = Trigger("Area", {}, "ExploreArea");
        auto* area = trigger->gameObject()->AddComponent<ExploreArea>();
        area->myId = id;
        return area;
    }
    // Hides the base Launch and can run twice in one test. It does not empty `reported`, so a test
    // that relaunches clears that itself.
    void Launch() {
        PlacesTest::Launch();
        explorer = MakePlayer()->AddComponent<PlayerExplorer>();
        explorer->Init();
        quests.clear();
        questConnection = Tolmek::Input::QuestEvent().Connect(
            [this](QuestEventType type, const QuestEventArgs* args) {
                // The cast gives null for arguments of another type, so other quest events are
                // ignored.
                auto* e = dynamic_cast<const ExploreQEA*>(args);
                if (type == QuestEventType::ExploreArea && e) reported.push_back(e->id);
            });
    }
    PlayerExplorer* explorer = nullptr;
    std::vector<ExploreAreaId> reported;
};

// An area is reported once: its trigger goes off, and the saved state keeps it off after a
// relaunch.
TEST_F(ExploreTest, AnAreaIsExploredOnceAndStaysExploredAcrossALaunch) {
    Launch();
    ExploreArea* pond = MakeArea(ExploreAreaId::ForestArea3);
    ExploreArea* meadow = MakeArea(ExploreAreaId::ForestArea1);
    Frames(1);
    EXPECT_TRUE(ColliderOf(pond)->enabled());
    explorer->OnTriggerEnter(ColliderOf(pond));
    EXPECT_EQ(reported, std::vector<ExploreAreaId>{ExploreAreaId::ForestArea3});
    EXPECT_FALSE(ColliderOf(pond)->enabled());
    EXPECT_TRUE(ColliderOf(meadow)->enabled());
    EXPECT_TRUE(player->IsAreaExplored(ExploreAreaId::ForestArea3));
    // The second launch can know about ForestArea3 only if the state is written here first.
    save->SaveMain(false, false);

    Launch();
    reported.clear();
    ExploreArea* again = MakeArea(ExploreAreaId::ForestArea3);
    Frames(1);
    EXPECT_FALSE(ColliderOf(again)->enabled());
    EXPECT_TRUE(again->MyExploreState());
    EXPECT_FALSE(MakeArea(ExploreAreaId::ForestArea1)->MyExploreState());
}

TEST_F(ExploreTest, OnlyAreasOnTheirLayerAreExplored) {
    Launch();
    ExploreArea* area = MakeArea(ExploreAreaId::HouseArea2);
    // MakeArea put the object on the right layer and the component stays attached, so the layer
    // alone decides the refusal.
    area->gameObject()->SetLayer(eng::Layers::NameToLayer("Teleport"));
    explorer->OnTriggerEnter(ColliderOf(area));
    EXPECT_TRUE(reported.empty());
    EXPECT_FALSE(area->MyExploreState());
}

}  // namespace
}  // namespace places_testing
