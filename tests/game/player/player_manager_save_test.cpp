/*
 * Takes the player manager's state through saving and loading. A launch builds a new set of
 * managers, gives the player manager its tables, initialises it and starts up, after which a
 * stored document has replaced the starting values. Tests either change state, save and launch
 * again, or write a document by hand before the first launch to set up contents of their own
 * choosing. The player manager must be fetched again after each launch, as the managers are
 * rebuilt.
 */
#include <gtest/gtest.h>

#include "game/player/player_manager.hpp"
#include "game/player/player_progression_processor.hpp"
#include "tests/game/save/manager/save_manager_fixture.hpp"

namespace save_testing {
namespace {

using modules::ExploreAreaId;
using modules::LocationType;

// The player manager's module through the real save manager: written at a save point, read by a
// fresh set of managers at the next launch.
class PlayerManagerSaveTest : public SaveManagerTest {
  protected:
    PlayerManager* Launch() {
        BuildManagers();
        PlayerManager* p = Managers::player();
        // Each range gives the cost of a level, then the first and last level it holds for: levels
        // 1 to 4 cost 100, levels 5 to 100 cost 250.
        p->levelRanges = {{100, 1, 4}, {250, 5, 100}};
        p->levelingData = {1, 0, 0};  // the authored start of a new game
        p->Init();
        StartUp();
        return p;
    }
};

TEST_F(PlayerManagerSaveTest, EverySavedFieldComesBackAtTheNextLaunch) {
    PlayerManager* p = Launch();
    p->SetCurLocation(LocationType::House_Storage);
    p->levelingData = {6, 42.5f, 260};
    p->curHealthPercent = 0.25f;
    p->curSatietyPercent = 0.5f;
    p->curCheerfulPercent = 0.75f;
    p->curHydration = 0.4f;
    p->curLoadingAdvice = 3;
    p->exploredAreas[ExploreAreaId::ForestArea4] = true;
    p->exploredAreas[ExploreAreaId::HouseArea1] = true;
    // Copied now because p is about to be pointed at the next launch's manager.
    const modules::PlayerManagerSaveData saved = p->SaveData();
    save->SaveMain(false, true);

    p = Launch();
    EXPECT_EQ(p->curLocation, LocationType::House_Storage);
    // The visited set was never written directly: 1 is the forest, where a new game begins, and 64
    // was added by SetCurLocation for the storage.
    EXPECT_EQ(static_cast<int>(p->visitedLocations), 1 | 64);
    EXPECT_EQ(p->levelingData.curLevel, 6);
    EXPECT_FLOAT_EQ(p->levelingData.curExp, 42.5f);
    EXPECT_FLOAT_EQ(p->levelingData.maxExp, 260);  // the stored cost, not the table's 250
    EXPECT_FLOAT_EQ(p->curHealthPercent, saved.curHealthPercent);
    EXPECT_FLOAT_EQ(p->curSatietyPercent, saved.curSatietyPercent);
    EXPECT_FLOAT_EQ(p->curCheerfulPercent, saved.curCheerfulPercent);
    EXPECT_FLOAT_EQ(p->curHydration, saved.curHydration);
    EXPECT_EQ(p->curLoadingAdvice, 3);
    EXPECT_EQ(p->exploredAreas, saved.exploredAreas);
    // Level 6 is five steps of 10 % above level 1. The restored cheerfulness of 0.75 does not
    // enter this value.
    EXPECT_FLOAT_EQ(p->CurLevelScaledDamage(), 120 * 1.5f);  // level modifiers follow the load
}

TEST_F(PlayerManagerSaveTest, ANewGameTakesTheCostOfItsStartingLevelFromTheTable) {
    PlayerManager* p = Launch();
    EXPECT_FALSE(save->IsLoaded());
    EXPECT_EQ(p->levelingData.curLevel, 1);
    EXPECT_FLOAT_EQ(p->levelingData.maxExp, 100);
}

TEST_F(PlayerManagerSaveTest, ARelaunchAfterALevelUpRestoresLevelAndExperience) {
    Launch();
    // 130 pays the 100 for level 1 and leaves 30; level 2 costs 100 as well, so no second level
    // follows.
    PlayerProgressionProcessor::ApplyExpGain(130);
    EXPECT_EQ(Managers::player()->levelingData.curLevel, 2);
    Frames(1);  // the level-up's save point, at the end of the frame

    PlayerManager* p = Launch();
    EXPECT_TRUE(save->IsLoaded());
    EXPECT_EQ(p->levelingData.curLevel, 2);
    EXPECT_FLOAT_EQ(p->levelingData.curExp, 30);
    EXPECT_FLOAT_EQ(p->levelingData.maxExp, 100);
}

TEST_F(PlayerManagerSaveTest, AnAreaMissingFromTheSaveIsNotExplored) {
    // An older document that knew only the forest areas, all found.
    modules::GameSaveData data;
    data.playerManager.exploredAreas = {{ExploreAreaId::ForestArea1, true},
                                        {ExploreAreaId::ForestArea2, true},
                                        {ExploreAreaId::ForestArea3, true},
                                        {ExploreAreaId::ForestArea4, true},
                                        {ExploreAreaId::ForestArea5, true}};
    Write(MainJson(), SaveJsonSerializer::Serialize(data.BuildSaveRoot()));

    PlayerManager* p = Launch();
    EXPECT_TRUE(save->IsLoaded());
    EXPECT_TRUE(p->IsForestExplored());
    EXPECT_FALSE(p->IsHouseExplored());
    // Loading adds the ids the document lacks as not explored, so the map has its ten entries
    // again and at() below finds one.
    EXPECT_EQ(p->exploredAreas.size(), 10u);
    EXPECT_FALSE(p->exploredAreas.at(ExploreAreaId::HouseArea3));
}

TEST_F(PlayerManagerSaveTest, AStoredCostThatCannotBePassedIsTakenFromTheTable) {
    modules::GameSaveData data;
    // Level 7 with 10 experience and a cost of 0, which any gain would pass.
    data.playerManager.levelingData = {7, 10, 0};
    Write(MainJson(), SaveJsonSerializer::Serialize(data.BuildSaveRoot()));

    PlayerManager* p = Launch();
    EXPECT_TRUE(save->IsLoaded());
    EXPECT_EQ(p->levelingData.curLevel, 7);
    EXPECT_FLOAT_EQ(p->levelingData.maxExp, 250);
    // 10 + 1 stays far below the 250 taken from the table; against the stored 0 this gain would
    // have raised the level.
    PlayerProgressionProcessor::ApplyExpGain(1);
    EXPECT_EQ(p->levelingData.curLevel, 7);  // no level for nothing
}

}  // namespace
}  // namespace save_testing
