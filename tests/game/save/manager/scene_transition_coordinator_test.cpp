#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/items/item.hpp"
#include "game/items/item_hold_registry.hpp"
#include "game/items/item_holder.hpp"
#include "game/world/holes_manager.hpp"
#include "game/world/scene_selector.hpp"
#include "tests/game/world/places_fixture.hpp"

namespace places_testing {
namespace {

class TransitionTest : public PlacesTest {
  protected:
    // The saved location in the main file, or -1 when there is none.
    int SavedLocation() const {
        if (!std::filesystem::exists(MainJson())) return -1;
        SaveRoot root = ReadDocument(MainJson());
        return (*root.TryGetModule("PlayerManager"))["curLocation"].get<int>();
    }
};

// The player's own change: the change-started listeners run before the player manager hears of
// it, the device file is written with the new location before the other scene loads, and the
// loaded scene completes the transition.
TEST_F(TransitionTest, ThePlayersSceneChangeSavesBeforeTheOldSceneGoes) {
    Launch();
    std::vector<std::string> order;
    transitions->SceneChangeStarted.ConnectForever(
        [&] { order.push_back("started, saved " + std::to_string(SavedLocation())); });
    player->SceneChangeStartEvent.ConnectForever([&] { order.push_back("player"); });
    transitions->SceneChangeCompleted.ConnectForever([&] {
        order.push_back("completed in " + ActiveScene() + ", saved " +
                        std::to_string(SavedLocation()));
    });
    player->SetCurLocation(LocationType::House_Lobby);
    transitions->LoadScene("Cottage", {true, true});
    EXPECT_EQ(SavedLocation(), static_cast<int>(LocationType::House_Lobby));
    EXPECT_TRUE(transitions->IsTransitionStarted());
    EXPECT_NE(ActiveScene(), "Cottage");  // the load waits for the frame
    Frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"started, saved -1", "player",
                                               "completed in Cottage, saved 32"}));
    EXPECT_FALSE(transitions->IsTransitionStarted());
}

struct Carrier : IItemHolder {};

// A carried branch goes with the old scene: it is let go of before the old scene unloads, and it
// neither reaches the storage nor stays held, in the game or in the saved document.
TEST_F(TransitionTest, AnItemCarriedThroughASceneChangeIsNeitherLostFromStorageNorDuplicated) {
    Launch();
    Managers::holes()->storageResources = {{ItemType::Branch, 2, 30}};
    transitions->LoadSceneAsync("Forest");
    Frames(3);
    eng::GameObject* go = eng::GameObject::Create("Branch");  // in the forest scene
    auto* branch = go->AddComponent<Item>();
    branch->m_type = ItemType::Branch;
    branch->Setup([](Item*) {}, false);
    Carrier mouse;
    ASSERT_TRUE(ItemHoldRegistry::TryHold(branch, &mouse));
    bool heldAtStart = true;
    transitions->SceneChangeStarted.ConnectForever(
        [&] { heldAtStart = ItemHoldRegistry::IsHeld(branch); });
    eng::Ref<Item> ref(branch);
    transitions->LoadScene("Cottage", {true, true});
    Frames(2);
    EXPECT_FALSE(heldAtStart);
    EXPECT_FALSE(ref);
    std::vector<Item*> held;
    ItemHoldRegistry::FillHeldItems(held);
    EXPECT_TRUE(held.empty());
    EXPECT_EQ(Managers::holes()->GetResourceCount(ItemType::Branch), 2);
    SaveRoot root = ReadDocument(MainJson());
    EXPECT_EQ((*root.TryGetModule("HolesManager"))["storageResources"][0]["curCount"].get<int>(),
              2);
}

// Starting from the menu and the season reload use the default options: no save, no notice.
TEST_F(TransitionTest, TheDefaultTransitionNeitherNotifiesNorSaves) {
    Launch();
    int notices = 0;
    player->SceneChangeStartEvent.ConnectForever([&] { ++notices; });
    transitions->LoadSceneAsync(SceneSelector::GetGameSceneName());
    Frames(3);
    EXPECT_EQ(ActiveScene(), "Forest");
    EXPECT_EQ(notices, 0);
    EXPECT_FALSE(std::filesystem::exists(MainJson()));
}

TEST_F(TransitionTest, ASecondTransitionIsRefusedUntilASceneHasLoaded) {
    Launch();
    int started = 0;
    transitions->SceneChangeStarted.ConnectForever([&] { ++started; });
    transitions->LoadSceneAsync("Cottage");
    transitions->LoadSceneAsync("Forest");  // a second tap on Play
    transitions->LoadScene("Forest", {true, true});
    EXPECT_EQ(started, 1);
    EXPECT_FALSE(std::filesystem::exists(MainJson()));
    // One that does not prevent re-entry goes through even now.
    EXPECT_TRUE(transitions->TryStartTransition({false, false}));
    Frames(3);
    EXPECT_EQ(ActiveScene(), "Cottage");
    EXPECT_FALSE(transitions->IsTransitionStarted());
    EXPECT_TRUE(transitions->TryStartTransition(SceneTransitionCoordinator::TransitionOptions{}));
}

// The saved location decides the game scene; the winter forest is never chosen here.
TEST_F(TransitionTest, TheSelectorChoosesTheSceneOfTheSavedLocation) {
    struct Case {
        LocationType location;
        const char* scene;
    };
    Launch();
    Managers::season()->curSeason = SeasonType::Winter;
    for (const Case c :
         {Case{LocationType::Forest, "Forest"}, Case{LocationType::ForestHole_Storage, "Forest"},
          Case{LocationType::House_Bedroom, "Cottage"}, Case{LocationType::House, "Cottage"}}) {
        player->SetCurLocation(c.location);
        EXPECT_EQ(SceneSelector::GetGameSceneName(), c.scene);
    }
}

TEST_F(TransitionTest, ASecondCoordinatorTakesItselfAway) {
    Launch();
    eng::Ref<eng::GameObject> extra = eng::GameObject::Create("More");
    extra->AddComponent<SceneTransitionCoordinator>();
    Frames(1);
    EXPECT_EQ(SceneTransitionCoordinator::Instance(), transitions);
    EXPECT_FALSE(extra);
}

}  // namespace
}  // namespace places_testing
