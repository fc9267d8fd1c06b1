/*
 * Checks the state dump: what the player manager adds to it, how sections are replaced, fail and
 * disappear, and how it is written to a file. The tests change the manager from the base fixture,
 * collect the sections into one JSON object and compare its parts. The section registry is static,
 * so it is shared between tests.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "engine/scene/game_object.hpp"
#include "game/foundation/state_dump.hpp"
#include "tests/game/player/player_manager_fixture.hpp"

namespace {

class PlayerStateDumpTest : public PlayerManagerTest {
  protected:
    // These sections would otherwise stay registered and turn up in the dumps of later tests.
    // Removing them here also works when a test stops early.
    void TearDown() override {
        StateDump::Unregister("other");
        StateDump::Unregister("broken");
        PlayerManagerTest::TearDown();
    }
};

TEST_F(PlayerStateDumpTest, ThePlayerManagerContributesProgressLocationAndNeeds) {
    player->levelingData = {4, 12.5f, 160};
    player->SetCurLocation(LocationType::House_Lobby);
    player->curSatietyPercent = 0.5f;
    player->SetHydration(0.2f);
    player->SetCheerful(0.75f);
    player->curHealthPercent = 0.9f;

    const eng::Json d = StateDump::Collect();
    // 12.5 is exact in binary, so whole objects can be compared. Values such as 0.2f differ from
    // the double 0.2, which is why the needs below are compared as floats.
    EXPECT_EQ(d["progress"], (eng::Json{{"level", 4}, {"exp", 12.5}, {"maxExp", 160}}));
    EXPECT_EQ(d["location"]["current"], "House_Lobby");
    EXPECT_EQ(d["location"]["value"], 32);
    // The visited value gathers bits: the forest, where the player began, is 1 and the house lobby
    // is 32, which makes 33.
    EXPECT_EQ(d["location"]["visited"], 33);
    EXPECT_FLOAT_EQ(d["needs"]["satiety"].get<float>(), 0.5f);
    EXPECT_FLOAT_EQ(d["needs"]["hydration"].get<float>(), 0.2f);
    EXPECT_FLOAT_EQ(d["needs"]["cheerfulness"].get<float>(), 0.75f);
    EXPECT_FLOAT_EQ(d["needs"]["health"].get<float>(), 0.9f);
}

TEST_F(PlayerStateDumpTest, SectionsGoWithTheirOwnerAndAFaultySectionStaysContained) {
    StateDump::Register("other", [] { return eng::Json(1); });
    StateDump::Register("other", [] { return eng::Json(2); });  // replaces by name
    StateDump::Register("broken", []() -> eng::Json { throw std::runtime_error("no data"); });
    eng::Json d = StateDump::Collect();
    EXPECT_EQ(d["other"], 2);
    // The exception's text becomes the section's content, and the other sections are still
    // collected.
    EXPECT_EQ(d["broken"], (eng::Json{{"error", "no data"}}));
    EXPECT_TRUE(d.contains("progress"));

    StateDump::Unregister("progress");  // not its owner: kept
    EXPECT_TRUE(StateDump::Has("progress"));
    // Destroying the managers object takes the player manager's sections with it, while "other",
    // which does not belong to it, remains.
    eng::Object::DestroyImmediate(managers.Get());
    d = StateDump::Collect();
    EXPECT_FALSE(d.contains("progress"));
    EXPECT_FALSE(d.contains("needs"));
    EXPECT_EQ(d["other"], 2);
}

TEST_F(PlayerStateDumpTest, WritingToAFolderThatDoesNotExistFails) {
    std::string error;
    // The write does not create the absent folder; it returns false and names the file in the
    // error.
    EXPECT_FALSE(StateDump::WriteFile((DataDir() / "missing" / "state.json").string(), error));
    EXPECT_NE(error.find("state.json"), std::string::npos);
    std::filesystem::create_directories(DataDir());
    ASSERT_TRUE(StateDump::WriteFile((DataDir() / "state.json").string(), error));
    std::ifstream in(DataDir() / "state.json");
    EXPECT_EQ(eng::Json::parse(in)["progress"]["level"], player->levelingData.curLevel);
}

}  // namespace
