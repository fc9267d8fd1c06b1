/*
 * Checks how PlayerManager takes its level table from authored JSON. Load wraps the given fields
 * in a one-component object and sends it through the real scene loader, so reading and validation
 * run as they do for a scene. Bad tables must leave the built-in rows and log an error, a valid
 * one replaces them, and the table in the Menu scene is checked row by row.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/core/log.hpp"
#include "engine/scene/scene_loader.hpp"
#include "game/player/player_manager.hpp"
#include "game/session/register.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

using eng::Json;

class LevelTableContentTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The loader finds components by their type name, so they must be registered before Load
        // is used.
        RegisterAllGameComponents();
    }
    // A player manager loaded from authored fields.
    PlayerManager* Load(const Json& fields) {
        // The name "test.json" passed below is the source that the logged errors have to mention.
        Json obj = {{"name", "PlayerManager"},
                    {"components", Json::array({{{"type", "PlayerManager"}, {"fields", fields}}})}};
        eng::GameObject* go = eng::SceneLoader::CreateObject(obj, nullptr, nullptr, "test.json");
        return go->GetComponent<PlayerManager>();
    }
};

TEST_F(LevelTableContentTest, ATableTheLevelLoopCannotFinishIsRefusedAndTheBuiltInRowKept) {
    struct Case {
        const char* name;
        Json table;
        const char* error;
    };
    // Rows count from 0 in the messages, so "level range 1" is the second row. Where a good row
    // comes first, the case also shows that one bad row refuses the whole table. 1e308 fits a
    // double but is far past a float's largest value, about 3.4e38.
    const Case cases[] = {
        {"empty", Json::array(), "the level table is empty"},
        {"zero exp", Json::parse(R"([{"exp": 100, "minLevel": 1, "maxLevel": 5},
                         {"exp": 0, "minLevel": 6, "maxLevel": 100}])"),
         "level range 1 has exp 0"},
        {"negative exp", Json::parse(R"([{"exp": -5, "minLevel": 1, "maxLevel": 100}])"),
         "level range 0 has exp -5"},
        {"missing exp", Json::parse(R"([{"minLevel": 1, "maxLevel": 100}])"),
         "level range 0 needs a number exp"},
        // A cost past a float's range would become infinite and poison every save.
        {"exp beyond a float", Json::parse(R"([{"exp": 100, "minLevel": 1, "maxLevel": 5},
                         {"exp": 1e308, "minLevel": 6, "maxLevel": 100}])"),
         "level range 1 has exp 1e+308"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture for each case, so a message from an earlier one can't satisfy this
        // check.
        eng::LogCapture log;
        PlayerManager* p = Load({{"levelRanges", c.table}});
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->levelRanges, PlayerManager::BuiltInLevelRanges());
        EXPECT_TRUE(log.Contains(c.error, eng::LogType::Error));
        EXPECT_TRUE(log.Contains("test.json", eng::LogType::Error));
    }
}

TEST_F(LevelTableContentTest, AValidTableReplacesTheBuiltInRow) {
    PlayerManager* p = Load({{"levelRanges", Json::parse(R"([{"exp": 50, "minLevel": 1,
                                                            "maxLevel": 3}])")}});
    // This table stops at level 3 and is still accepted: loading doesn't demand cover up to 100,
    // which is why the shipped table has its own test.
    EXPECT_EQ(p->levelRanges, (std::vector<LevelRange>{{50, 1, 3}}));
}

// The shipped table: every level from 1 to 100 in exactly one row, costs never falling, and a new
// game starting at level 1.
TEST_F(LevelTableContentTest, TheAuthoredTableCoversLevelsOneToAHundredWithRisingCosts) {
    std::ifstream in(std::string(BRAMBLETON_SOURCE_DIR) + "/content/scenes/Menu.json");
    const Json scene = Json::parse(in);
    Json fields;
    // A std::function, since the lambda calls itself to go down through the children. If no
    // PlayerManager is found, fields stays null and the assertion below stops the test.
    std::function<void(const Json&)> find = [&](const Json& objects) {
        for (const Json& o : objects) {
            if (o.contains("components"))
                for (const Json& c : o["components"])
                    if (c.value("type", "") == "PlayerManager") fields = c["fields"];
            if (o.contains("children")) find(o["children"]);
        }
    };
    find(scene["objects"]);
    ASSERT_TRUE(fields.is_object());
    PlayerManager* p = Load(fields);
    EXPECT_EQ(p->levelingData.curLevel, 1);
    EXPECT_EQ(p->levelingData.curExp, 0);
    // The level at which the next row must start. A row for 1 to 5 makes it 6, so a gap or an
    // overlap fails at the following row, and 101 at the end means that level 100 was the last one
    // covered.
    int next = 1;
    float cost = 0;
    for (const LevelRange& r : p->levelRanges) {
        EXPECT_EQ(r.minLevel, next);
        EXPECT_GE(r.maxLevel, r.minLevel);
        // Strictly greater, so two neighbouring rows with equal costs fail too; starting from 0
        // also makes the first cost positive.
        EXPECT_GT(r.exp, cost);
        cost = r.exp;
        next = r.maxLevel + 1;
    }
    EXPECT_EQ(next, 101);
}

}  // namespace
