#include <gtest/gtest.h>

#include "engine/input/input.hpp"
#include "engine/scene/application.hpp"
#include "engine/time/time.hpp"
#include "tests/support/engine_fixture.hpp"

using namespace eng;

namespace {

class InputTest : public EngineTest {};

TEST_F(InputTest, ScriptedKeysGiveEdgesForOneFrameAndSmoothedAxes) {
    ScriptedInput::Load(Json::parse(R"([
        {"frame": 2, "key": "W", "down": true},
        {"frame": 40, "key": "W", "down": false},
        {"frame": 50, "tap": "Space"},
        {"frame": 55, "bogus": 1}
    ])"));
    LogCapture log;
    Frames(1);
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
    Frames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), 1.0f);
    EXPECT_GT(Input::GetAxis("Vertical"), 0.0f);
    EXPECT_LT(Input::GetAxis("Vertical"), 1.0f) << "the axis moves towards the key, not at once";
    Frames(1);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::W)) << "a press is an edge of one frame";
    EXPECT_TRUE(Input::GetKey(KeyCode::W));
    Frames(30);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1.0f);
    Frames(7);  // frame 40
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
    Frames(10);  // frame 50
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    Frames(1);
    EXPECT_FALSE(Input::GetKey(KeyCode::Space)) << "a tap releases at the next frame";
    Frames(5);
    EXPECT_TRUE(log.Contains("Input script: unknown action", LogType::Error));
}

TEST_F(InputTest, MalformedScriptsAreRejectedWithoutCrashing) {
    LogCapture log;
    EXPECT_FALSE(ScriptedInput::Load(Json::parse(R"({"frame": 1})")));
    EXPECT_TRUE(
        ScriptedInput::Load(Json::parse(R"([{"key": "W"}, {"frame": 3, "key": "NoSuchKey"}])")));
    Frames(4);
    EXPECT_TRUE(log.Contains("needs an integer 'frame'", LogType::Error));
    EXPECT_TRUE(log.Contains("unknown key", LogType::Error));
    EXPECT_FALSE(ScriptedInput::LoadFile("/nonexistent/script.json"));
}

TEST_F(InputTest, PreferencesPersistInTheDataFolder) {
    PlayerPrefs::SetString("Save.CloudMigrationProtection", "abc");
    PlayerPrefs::SetInt("count", 3);
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("count"));
    PlayerPrefs::Load();
    EXPECT_EQ(PlayerPrefs::GetString("Save.CloudMigrationProtection"), "abc");
    EXPECT_EQ(PlayerPrefs::GetInt("count"), 3);
    EXPECT_EQ(PlayerPrefs::GetInt("missing", 7), 7);
}

}  // namespace
