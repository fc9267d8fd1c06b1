#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <type_traits>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/scene/game_object.hpp"
#include "game/player/player_manager.hpp"
#include "game/player/player_teleporter.hpp"
#include "game/save/manager/service_manager.hpp"
#include "game/world/construction_site.hpp"
#include "game/world/hole_entrance.hpp"
#include "game/world/hole_help_arrows.hpp"
#include "game/world/holes_manager.hpp"
#include "game/world/statue.hpp"
#include "tests/game/save/manager/save_manager_fixture.hpp"

namespace {

using namespace save_testing;
using ConstructionType = HolesManager::ConstructionType;
using ItemType = HolesManager::ItemType;
using State = HolesManager::BuildingUpgradeState;
using BCT = BuildConditionType;
using CT = ConstructionType;

GameConditionList Food(int amount) {
    return {{{BCT::Food, amount}}};
}

// One launch of the managers with 1000 corn (1000 food points) and the given building records,
// then buildings placed on objects of their own, each with a construction site beside it; every
// resource added is recorded. A building's own levels ask only for the first player level, so
// whatever food a build costs comes from the entrance stages.
class StatueTest : public SaveManagerTest {
  protected:
    void Launch(std::vector<State> buildings) {
        DestroyBuildings();
        BuildManagers();
        holes = Managers::holes();
        holes->storageResources = {{ItemType::Corn, 1000, 2000}};
        holes->buildingsUpgradeState = std::move(buildings);
        holes->_forestEntranceConditions = {Food(10), Food(20), Food(30), Food(40)};
        holes->_houseEntranceConditions = {Food(50), Food(60)};
        holes->Init();
        StartUp();
        added.clear();
        connections.Clear();
        connections += holes->ResourceAdded.Connect(
            [this](const ResourceAddedArgs& a) { added.push_back(a); });
    }
    void TearDown() override {
        connections.Clear();
        DestroyBuildings();
        SaveManagerTest::TearDown();
    }
    void DestroyBuildings() {
        for (eng::GameObject* go : objects)
            eng::Object::DestroyImmediate(go);
        objects.clear();
    }

    // A building of kind K with `levels` levels and its site; the
    // building's view objects start shown, so that their first state is the building's own.
    template <class K>
    K* Place(CT type, int levels, ConstructionSite** siteOut = nullptr) {
        eng::GameObject* go = eng::GameObject::Create(HolesManager::KindName(type));
        objects.push_back(go);
        K* building = go->AddComponent<K>();
        building->type = type;
        building->conditionsForUpgrade.assign(static_cast<size_t>(levels), {{{BCT::Level, 1}}});
        eng::GameObject* view = eng::GameObject::Create("View", go->transform());
        if constexpr (std::is_base_of_v<Statue, K>)
            building->myMeshObj = view;
        else
            building->myBuildObjs = {view, eng::GameObject::Create("Part", go->transform())};
        auto* site =
            eng::GameObject::Create("Site", go->transform())->AddComponent<ConstructionSite>();
        site->type = type;
        site->upgradeBeh = building;
        if (siteOut) *siteOut = site;
        Frames(1);
        return building;
    }
    static bool Shown(Statue* s) { return s->myMeshObj->activeSelf(); }
    static std::vector<bool> Shown(HoleEntrance* e) {
        std::vector<bool> shown;
        for (const auto& ref : e->myBuildObjs)
            shown.push_back(ref->activeSelf());
        return shown;
    }
    int Level(CT type) { return holes->FindUpgradeState(type)->curUpgrade; }
    // A player object with a teleporter, not yet announced.
    PlayerTeleporter* MakePlayer() {
        eng::GameObject* go = eng::GameObject::Create("Player");
        objects.push_back(go);
        return go->AddComponent<PlayerTeleporter>();
    }
    int ExtraFood() const { return holes->extraFoodPoints; }

    HolesManager* holes = nullptr;
    std::vector<eng::GameObject*> objects;
    std::vector<ResourceAddedArgs> added;
    eng::ConnectionList connections;
};

// Built at its site, the moneybag statue shows its model and pays 300 extra food points as a
// building reward; the next launch shows the built model and pays nothing.
TEST_F(StatueTest, TheMoneybagPaysOnBuildingAndNeverOnALoad) {
    Launch({{CT::House_Moneybag_Statue, -1, 1}});
    ConstructionSite* site = nullptr;
    auto* statue = Place<MoneybagStatue>(CT::House_Moneybag_Statue, 2, &site);
    EXPECT_FALSE(Shown(statue));
    EXPECT_EQ(ExtraFood(), 0);

    ASSERT_TRUE(site->TryUpgrade({}));
    EXPECT_TRUE(Shown(statue));
    EXPECT_EQ(Level(CT::House_Moneybag_Statue), 0);
    EXPECT_EQ(ExtraFood(), 300);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].extraFoodAmount, 300);
    EXPECT_EQ(added[0].reason, ResourceAddedReason::BuildingReward);
    EXPECT_EQ(holes->CurFood(), 1000 + 300);

    save->SaveMain(false, false);
    Launch({{CT::House_Moneybag_Statue, -1, 1}});
    statue = Place<MoneybagStatue>(CT::House_Moneybag_Statue, 2, &site);
    Frames(3);
    EXPECT_TRUE(Shown(statue));
    EXPECT_EQ(ExtraFood(), 300);
    EXPECT_TRUE(added.empty());

    // The second level pays another 300.
    ASSERT_TRUE(site->TryUpgrade({}));
    EXPECT_EQ(Level(CT::House_Moneybag_Statue), 1);
    EXPECT_EQ(ExtraFood(), 600);
    EXPECT_FALSE(site->TryUpgrade({}));
    EXPECT_EQ(ExtraFood(), 600);
}

// Every other statue kind shows its model when built and pays nothing.
TEST_F(StatueTest, OtherStatuesOnlyShowTheirModel) {
    using Make = std::function<Statue*(CT, ConstructionSite**)>;
    auto make = [this](auto* kind) -> Make {
        using K = std::remove_pointer_t<decltype(kind)>;
        return [this](CT type, ConstructionSite** site) { return Place<K>(type, 1, site); };
    };
    struct Case {
        CT type;
        Make place;
    };
    const Case cases[] = {
        {CT::Forest_WaterStorage_Statue, make(static_cast<WaterStorageStatue*>(nullptr))},
        {CT::Forest_Squirel_Statue, make(static_cast<SquirrelStatue*>(nullptr))},
        {CT::Forest_Tree_Statue, make(static_cast<TreeStatue*>(nullptr))},
        {CT::Forest_Heart_Statue, make(static_cast<HeartStatue*>(nullptr))},
        {CT::House_SpoungeDuck_Statue, make(static_cast<SpoungeDuckToyStatue*>(nullptr))},
        {CT::House_Mousetrap_Statue, make(static_cast<MousetrapStatue*>(nullptr))},
    };
    for (const Case& c : cases) {
        Launch({{c.type, -1, 0}});
        ConstructionSite* site = nullptr;
        Statue* statue = c.place(c.type, &site);
        EXPECT_FALSE(Shown(statue)) << HolesManager::KindName(c.type);
        ASSERT_TRUE(site->TryUpgrade({}));
        EXPECT_TRUE(Shown(statue));
        EXPECT_EQ(ExtraFood(), 0);
        EXPECT_EQ(holes->CurFood(), 1000);
    }
}

// A statue whose type has no record keeps its level in its own copy.
TEST_F(StatueTest, AStatueWithoutARecordKeepsItsOwnLevel) {
    Launch({});
    auto* statue = Place<HeartStatue>(CT::Forest_Heart_Statue, 1);
    EXPECT_EQ(statue->CurUpgrade(), -1);
    statue->SetCurUpgrade(0);
    statue->UpgradeEvent().Emit();
    EXPECT_EQ(statue->CurUpgrade(), 0);
    EXPECT_TRUE(Shown(statue));
    EXPECT_EQ(holes->FindUpgradeState(CT::Forest_Heart_Statue), nullptr);
}

// Levels that the record cannot keep are named at start: they would be lost at the next load.
TEST_F(StatueTest, MoreLevelsThanTheRecordKeepsAreReported) {
    Launch({{CT::House_Moneybag_Statue, -1, 0}});
    eng::LogCapture log;
    Place<MoneybagStatue>(CT::House_Moneybag_Statue, 2);
    EXPECT_EQ(log.CountOfType(eng::LogType::Error), 1);
    EXPECT_TRUE(log.Contains("(House_Moneybag_Statue) has 2 levels", eng::LogType::Error));
}

// The next forest entrance costs the stage of how many forest entrances are built, whichever
// they are; the last authored stage serves every later one. Building one shows its passage.
TEST_F(StatueTest, EntrancePricesRiseByStage) {
    struct Case {
        std::vector<int> forestLevels;  // entrances 1..4
        int fourStagesPrice, twoStagesPrice;
    };
    const Case cases[] = {
        {{-1, -1, -1, -1}, 10, 10},
        {{0, -1, -1, -1}, 20, 20},
        {{0, -1, -1, 0}, 30, 20},
        {{-1, 0, 0, 0}, 40, 20},
    };
    const CT forest[] = {CT::Forest_HoleEntrance1, CT::Forest_HoleEntrance2,
                         CT::Forest_HoleEntrance3, CT::Forest_HoleEntrance4};
    for (const Case& c : cases)
        for (bool twoStages : {false, true}) {
            std::vector<State> records;
            for (int i = 0; i < 4; ++i)
                records.push_back({forest[i], c.forestLevels[i], 0});
            Launch(records);
            if (twoStages) holes->_forestEntranceConditions.resize(2);
            const size_t next =
                static_cast<size_t>(std::find(c.forestLevels.begin(), c.forestLevels.end(), -1) -
                                    c.forestLevels.begin());
            ConstructionSite* site = nullptr;
            auto* entrance = Place<HoleEntrance>(forest[next], 1, &site);
            EXPECT_EQ(Shown(entrance), (std::vector<bool>{false, false}));
            GameConditionList price;
            ASSERT_TRUE(site->TryGetNextUpgradeConditions(price));
            ASSERT_EQ(price.conditions.size(), 1u);
            const int expected = twoStages ? c.twoStagesPrice : c.fourStagesPrice;
            EXPECT_EQ(price.conditions[0].value, expected) << next << " " << twoStages;

            ASSERT_TRUE(site->TryUpgrade({}));
            EXPECT_EQ(holes->CurFood(), 1000 - expected);
            EXPECT_EQ(Shown(entrance), (std::vector<bool>{true, true}));
            EXPECT_FALSE(site->TryGetNextUpgradeConditions(price));
        }
}

// House entrances follow their own stages and count only house entrances; without stages an
// entrance pays its own list.
TEST_F(StatueTest, HouseEntrancesHaveTheirOwnStages) {
    Launch({{CT::Forest_HoleEntrance1, 0, 0},
            {CT::Forest_HoleEntrance2, 0, 0},
            {CT::House_HoleEntrance1, -1, 0},
            {CT::House_HoleEntrance2, -1, 0}});
    ConstructionSite* first = nullptr;
    ConstructionSite* second = nullptr;
    Place<HoleEntrance>(CT::House_HoleEntrance1, 1, &first);
    auto* entrance = Place<HoleEntrance>(CT::House_HoleEntrance2, 1, &second);
    ASSERT_TRUE(first->TryUpgrade({}));
    EXPECT_EQ(holes->CurFood(), 950);
    GameConditionList price;
    ASSERT_TRUE(second->TryGetNextUpgradeConditions(price));
    EXPECT_EQ(price.conditions[0].value, 60);

    holes->_houseEntranceConditions.clear();
    ASSERT_TRUE(second->TryGetNextUpgradeConditions(price));
    ASSERT_EQ(price.conditions.size(), 1u);
    EXPECT_EQ(price.conditions[0].type, BCT::Level);
    ASSERT_TRUE(second->TryUpgrade({}));
    EXPECT_EQ(holes->CurFood(), 950);
    EXPECT_EQ(Shown(entrance), (std::vector<bool>{true, true}));
}

// The arrows show on the first entry into the forest hole, stay between its rooms, hide when the
// player leaves, and never show again with the default maximum; the count is the service
// manager's. The player's teleporter is taken when the player is announced after the arrows
// started.
TEST_F(StatueTest, HelpArrowsShowOnTheFirstEntryIntoTheForestHole) {
    using L = LocationType;
    Launch({});
    eng::GameObject* go = eng::GameObject::Create("HoleHelpArrows");
    objects.push_back(go);
    auto* arrows = go->AddComponent<HoleHelpArrows>();
    Frames(1);
    EXPECT_FALSE(go->activeSelf());
    auto* teleporter = MakePlayer();
    Managers::player()->OnPlayerSpawned(teleporter->gameObject());
    EXPECT_EQ(arrows->Teleporter(), teleporter);
    struct Step {
        L to;
        bool shown;
        int count;
    };
    const Step steps[] = {
        {L::Forest, false, 0},
        {L::ForestHole_Lobby, true, 1},
        {L::ForestHole_Storage, true, 1},
        {L::ForestHole_Storage, true, 1},
        {L::ForestHole_Bedroom, true, 1},
        {L::ForestHole_Lobby, true, 1},
        {L::Forest, false, 1},
        {L::ForestHole_Lobby, false, 1},
        {L::House, false, 1},
    };
    L at = L::Forest;
    for (const Step& s : steps) {
        teleporter->ChangeLocationEvent.Emit(at, s.to);
        at = s.to;
        EXPECT_EQ(go->activeSelf(), s.shown) << static_cast<int>(s.to);
        EXPECT_EQ(arrows->curForestHoleArrowsCount(), s.count);
        EXPECT_EQ(Managers::service()->curForestHoleArrowsCount, s.count);
    }

    // A larger maximum shows them again on the next entry from outside.
    Managers::service()->maxForestHoleArrowsCount = 2;
    teleporter->ChangeLocationEvent.Emit(L::House, L::ForestHole_Storage);
    EXPECT_TRUE(go->activeSelf());
    EXPECT_EQ(arrows->curForestHoleArrowsCount(), 2);
}

// A player already there when the arrows start gives its teleporter at once; a saved count at
// the maximum shows nothing.
TEST_F(StatueTest, HelpArrowsTakeAPlayerThatIsAlreadyThere) {
    Launch({});
    auto* teleporter = MakePlayer();
    Managers::player()->OnPlayerSpawned(teleporter->gameObject());
    Managers::service()->curForestHoleArrowsCount = 1;
    eng::GameObject* go = eng::GameObject::Create("HoleHelpArrows");
    objects.push_back(go);
    auto* arrows = go->AddComponent<HoleHelpArrows>();
    Frames(1);
    EXPECT_EQ(arrows->Teleporter(), teleporter);
    teleporter->ChangeLocationEvent.Emit(LocationType::Forest, LocationType::ForestHole_Lobby);
    EXPECT_FALSE(go->activeSelf());
    EXPECT_EQ(arrows->curForestHoleArrowsCount(), 1);
}

}  // namespace
