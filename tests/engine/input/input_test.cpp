#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/input.hpp"
#include "engine/scene/application.hpp"
#include "engine/scene/game_object.hpp"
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
    // Captured from here on, after the load: an unknown action passes Load and is reported only
    // while the frames run. The steps below add up to 56 frames, one past the bogus entry.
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
    // Half a second is enough for the smoothed axis to arrive at exactly 1 and stay there.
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
    // The top level must be an array, so a lone object is refused outright. An array with bad
    // entries still loads, as the next check shows.
    EXPECT_FALSE(ScriptedInput::Load(Json::parse(R"({"frame": 1})")));
    EXPECT_TRUE(
        ScriptedInput::Load(Json::parse(R"([{"key": "W"}, {"frame": 3, "key": "NoSuchKey"}])")));
    // Runs past frame 3, so that the entry with the unknown key has had its turn.
    Frames(4);
    EXPECT_TRUE(log.Contains("needs an integer 'frame'", LogType::Error));
    EXPECT_TRUE(log.Contains("unknown key", LogType::Error));
    EXPECT_FALSE(ScriptedInput::LoadFile("/nonexistent/script.json"));
}

// Each entry has one field of the wrong type and sits beside a good one at the same frame; the
// bad one is a logged error and skipped, the good one and the rest of the timeline still play.
TEST_F(InputTest, WrongTypedEntriesAreLoggedAndSkippedWhileTheRestPlays) {
    struct Case {
        const char* entry;
        const char* error;
    };
    const Case cases[] = {
        {R"({"frame": 2, "pause": "yes"})", "'pause' must be true or false"},
        {R"({"frame": 2, "focus": null})", "'focus' must be true or false"},
        {R"({"frame": 2, "key": "W", "down": 1})", "'down' must be true or false"},
        {R"({"frame": 2, "key": 7})", "'key' must be a key name"},
        {R"({"frame": 2, "tap": ["Space"]})", "'tap' must be a key name"},
        {R"({"frame": 2, "mouse": [10], "button": 0})", "'mouse' expected an array of 2"},
        {R"({"frame": 2, "mouse": [10, 20], "button": "left"})", "'button' must be a whole"},
        {R"({"frame": 2, "jump": 1})", "action {\"frame\":2,\"jump\":1} failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // Each case's timeline counts from frame 1 again, so the frame count left by the last case
        // has to go.
        FrameLoop::Reset();
        // Shared with the handlers, which stay registered after the test.
        auto paused = std::make_shared<std::vector<bool>>();
        auto focused = std::make_shared<std::vector<bool>>();
        ScriptedInput::RegisterFlagAction("pause", [paused](bool v) { paused->push_back(v); });
        ScriptedInput::RegisterFlagAction("focus", [focused](bool v) { focused->push_back(v); });
        // The entry has no height, so at() throws inside the handler. That must end as an ordinary
        // logged error naming the action, with no Exception entry in the log.
        ScriptedInput::RegisterAction("jump", [](const Json& a) { (void)a.at("height"); });
        LogCapture log;
        // The bad entry goes first in the array, so an implementation that gave up on the whole
        // frame at an error would lose the tap of E behind it.
        ASSERT_TRUE(ScriptedInput::Load(Json::parse(std::string("[") + c.entry + R"(,
            {"frame": 2, "tap": "E"}, {"frame": 3, "pause": true}, {"frame": 4, "key": "D"}])")));
        Frames(2);
        EXPECT_TRUE(Input::GetKeyDown(KeyCode::E)) << "the good entry of the same frame plays";
        Frames(2);
        EXPECT_TRUE(log.Contains(c.error, LogType::Error));
        EXPECT_EQ(*paused, std::vector<bool>{true}) << "only the well-typed pause reached the game";
        EXPECT_TRUE(focused->empty());
        EXPECT_TRUE(Input::GetKey(KeyCode::D)) << "the timeline plays on";
        // A wrong-typed entry must have no partial effect: "down": 1 is not taken as a press of W,
        // nor a short mouse position with button 0 as a click.
        EXPECT_FALSE(Input::GetKey(KeyCode::W));
        EXPECT_FALSE(Input::GetMouseButton(0));
        EXPECT_EQ(log.CountOfType(LogType::Exception), 0);
    }
}

TEST_F(InputTest, ATimelineNestedTooDeeplyIsRefusedWithoutRecursing) {
    std::filesystem::create_directories(DataDir());
    const auto path = DataDir() / "deep.json";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // LoadFile opens the file. 50000 levels could exhaust the stack of a parser that recursed into
    // each.
    std::ofstream(path) << R"([{"frame": 1, "key": "W", "deep": )" << std::string(50000, '[')
                        << std::string(50000, ']') << "}]";
    LogCapture log;
    EXPECT_FALSE(ScriptedInput::LoadFile(path.string()));
    EXPECT_TRUE(log.Contains("nests deeper than 64 levels", LogType::Error));
    // Nothing of the refused file is kept, not even the well-formed key press at its start.
    EXPECT_FALSE(ScriptedInput::Active());
}

// The window's pump stands in here as a source that delivers a press while the frame starts; the
// window test drives the real pump with SDL events.
TEST_F(InputTest, AnEventFromTheSourceIsThisFramesEdge) {
    struct Probe : Component {
        std::vector<int64_t> downFrames;
        void Update() override {
            if (Input::GetKeyDown(KeyCode::Space)) downFrames.push_back(Time::frameCount());
        }
    };
    auto* probe = GameObject::Create("Probe")->AddComponent<Probe>();
    int64_t pressAt = 3;
    // The source runs once the frame count has moved on, so it sees the same number as the probe's
    // Update in that frame. It captures the local pressAt by reference and so must be removed
    // before the test returns.
    Input::SetEventSource([&] {
        if (Time::frameCount() == pressAt) Input::SetKey(KeyCode::Space, true);
        if (Time::frameCount() == pressAt + 1) Input::SetKey(KeyCode::Space, false);
    });
    Frames(5);
    Input::SetEventSource(nullptr);
    // One entry proves both halves: the press was not a frame late, and the edge did not show
    // again in frame 4.
    EXPECT_EQ(probe->downFrames, std::vector<int64_t>{pressAt});
}

TEST_F(InputTest, PreferencesPersistInTheDataFolder) {
    PlayerPrefs::SetString("Save.CloudMigrationProtection", "abc");
    PlayerPrefs::SetInt("count", 3);
    ASSERT_TRUE(PlayerPrefs::Save());
    // Empties the values in memory but not the saved file, so what Load brings back can only come
    // from disk.
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("count"));
    PlayerPrefs::Load();
    EXPECT_EQ(PlayerPrefs::GetString("Save.CloudMigrationProtection"), "abc");
    EXPECT_EQ(PlayerPrefs::GetInt("count"), 3);
    EXPECT_EQ(PlayerPrefs::GetInt("missing", 7), 7);
}

TEST_F(InputTest, APreferencesFileNestedTooDeeplyStartsEmptyAndIsReplaced) {
    std::filesystem::create_directories(DataDir());
    std::ofstream(DataDir() / "prefs.json")
        << R"({"count": 3, "deep": )" << std::string(50000, '[') << std::string(50000, ']') << "}";
    LogCapture log;
    PlayerPrefs::Load();
    EXPECT_TRUE(log.Contains("is unreadable; starting with empty preferences", LogType::Warning));
    // The count stands before the deep part and is valid by itself, yet the file is dropped as a
    // whole.
    EXPECT_FALSE(PlayerPrefs::HasKey("count"));
    PlayerPrefs::SetInt("count", 4);
    ASSERT_TRUE(PlayerPrefs::Save());
    // An unreadable file would leave the preferences empty, so reading 4 shows that Save replaced
    // the broken one.
    PlayerPrefs::Load();
    EXPECT_EQ(PlayerPrefs::GetInt("count"), 4);
}

}  // namespace
