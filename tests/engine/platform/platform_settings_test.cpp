/*
 * Feeds settings to the platform layer as JSON, either parsed text or a file on disk, and reads
 * back through the services what took effect. The services are reached through static calls, so
 * the table-driven test resets the frame loop and the sign-in before each row. Sign-in and network
 * requests finish over later frames, so frames are stepped between starting one and checking it.
 * Two tests write files nested 50,000 arrays deep to check that such a document is refused as a
 * whole.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/platform/ads.hpp"
#include "engine/platform/connectivity.hpp"
#include "engine/platform/key_value_store.hpp"
#include "engine/platform/platform.hpp"
#include "tests/support/engine_fixture.hpp"

using namespace eng;
using namespace eng::platform;

namespace {

class PlatformSettingsTest : public EngineTest {};

// One setting of the wrong type in each row: it is a logged error naming the setting, it keeps
// its default, and the service still answers.
TEST_F(PlatformSettingsTest, AWrongTypedSettingIsLoggedAndKeepsItsDefault) {
    struct Case {
        const char* settings;
        // A part of the expected message; only the first row also pins the offending value, "not
        // 5".
        const char* error;
        std::function<void()> check;
    };
    const Case cases[] = {
        {R"({"signIn": {"outcome": 5}})", "'signIn.outcome' must be a string, not 5",
         [] { EXPECT_TRUE(GameService::IsAuthenticated()); }},
        {R"({"signIn": {"playerId": 5}})", "'signIn.playerId' must be a string",
         [] { EXPECT_EQ(GameService::PlayerId(), "local-player"); }},
        {R"({"signIn": {"delay": "soon"}})", "'signIn.delay' must be a number",
         [] { EXPECT_TRUE(GameService::IsAuthenticated()) << "the default delay elapsed"; }},
        {R"({"network": {"online": "no"}})", "'network.online' must be true or false",
         [] { EXPECT_TRUE(Connectivity::IsOnline()); }},
        {R"({"network": {"status": 404.5}})", "'network.status' must be a whole number",
         [] {
             // Starts at something other than Ok, so a callback that never runs fails the check.
             // The callback writes to this local by reference, so the frames that let the request
             // finish are stepped before the lambda returns.
             Connectivity::Result result = Connectivity::Result::ServerError;
             Connectivity::Request("example.org", 0, [&](auto r) { result = r.result; });
             FrameLoop::StepFrames(30);
             EXPECT_EQ(result, Connectivity::Result::Ok);
         }},
        {R"({"kvStore": {"userId": ["u"]}})", "'kvStore.userId' must be a string",
         [] { EXPECT_EQ(KeyValueStore::ActiveUser()->id, "kv-user"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        // The resets keep a sign-in completed in the row before from satisfying this row's check.
        // The capture starts after them, so it holds this row's messages only.
        FrameLoop::Reset();
        GameService::Reset();
        LogCapture log;
        Platform::Load(Json::parse(c.settings));
        GameService::Authenticate(nullptr);
        Frames(60);
        c.check();
        EXPECT_TRUE(log.Contains(c.error, LogType::Error));
        // Contains would also pass with further errors beside the expected one; counting the
        // shared prefix rules those out.
        EXPECT_EQ(log.Count("Platform settings:"), 1) << "one error for the one bad setting";
    }
}

// A standing device clock reads the same at any moment of any run, still moved by the offset.
TEST_F(PlatformSettingsTest, AStandingDeviceClockReadsTheSameInEveryRun) {
    const int64_t wall = Device::WallClockSeconds();
    // Seconds counted from 1970 would be under two billion, so this bound tells the two epochs
    // apart.
    EXPECT_GT(wall, int64_t{63'000'000'000}) << "the system clock, since the year 1";
    Platform::Load(Json::parse(R"({"device": {"clock": 63933955200}})"));
    EXPECT_EQ(Device::WallClockSeconds(), 63'933'955'200);
    Frames(120);
    EXPECT_EQ(Device::WallClockSeconds(), 63'933'955'200);
    // The offset is added to the standing clock in seconds: 63933955200 + 901 = 63933956101.
    Platform::Load(Json::parse(R"({"device": {"clock": 63933955200, "clockOffset": 901}})"));
    EXPECT_EQ(Device::WallClockSeconds(), 63'933'956'101);
}

TEST_F(PlatformSettingsTest, AnOversizedQuotaIsNoLimit) {
    // 1e300 is a finite double but far above the largest 64-bit integer, about 1.8e19, so
    // converting it directly to an integer would be undefined.
    Platform::Load(Json::parse(R"({"kvStore": {"quotaBytes": 1e300}})"));
    int violations = 0;
    Connection c = KeyValueStore::DataChanged().Connect([&](KeyValueStore::ChangeReason r) {
        if (r == KeyValueStore::ChangeReason::QuotaViolation) ++violations;
    });
    // The write has to succeed, or a count of zero violations would prove nothing.
    ASSERT_TRUE(KeyValueStore::SetString("key", std::string(4096, 'x')));
    Frames(2);
    EXPECT_EQ(violations, 0);
}

TEST_F(PlatformSettingsTest, ASettingsFileNestedTooDeeplyIsRefusedAndTheDefaultsStay) {
    std::filesystem::create_directories(DataDir());
    const auto path = DataDir() / "platform.json";
    // The brackets balance, so depth is the only reason to refuse the text. The failure outcome
    // comes first, so settings applied before the deep part was reached would show up as a failed
    // sign-in. The temporary stream closes at the end of the statement, which puts the whole file
    // on disk before it is loaded.
    std::ofstream(path) << R"({"signIn": {"outcome": "failure"}, "x": )" << std::string(50000, '[')
                        << std::string(50000, ']') << "}";
    LogCapture log;
    EXPECT_FALSE(Platform::LoadFile(path.string()));
    EXPECT_TRUE(log.Contains("nest deeper than 64 levels", LogType::Error));
    GameService::Authenticate(nullptr);
    Frames(60);
    EXPECT_TRUE(GameService::IsAuthenticated()) << "the default outcome, not the file's";
}

// The store's own file, damaged outside the game, reads as empty and is replaced by the next
// change instead of being walked.
TEST_F(PlatformSettingsTest, AStoreFileNestedTooDeeplyReadsAsEmptyAndIsReplaced) {
    // The file is named after the default user id, kv-user.
    const auto file = KeyValueStore::Folder() / "kv-user.json";
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << R"({"key": "old", "deep": )" << std::string(50000, '[')
                        << std::string(50000, ']') << "}";
    // "old" stands before the deep part, so getting it back would mean a half-read file was used.
    EXPECT_FALSE(KeyValueStore::GetString("key").has_value());
    ASSERT_TRUE(KeyValueStore::SetString("key", "new"));
    EXPECT_EQ(KeyValueStore::GetString("key"), "new");
    std::filesystem::remove_all(file.parent_path());
}

}  // namespace
