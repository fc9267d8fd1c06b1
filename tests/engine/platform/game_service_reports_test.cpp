/*
 * Sends progress and score reports to the simulated game service, advances frames and checks both
 * the answers and what is stored per player. Settings are loaded first, then the player signs in,
 * then reports are sent; their callbacks append to answers once the configured delay has passed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/platform/game_service_reports.hpp"
#include "engine/platform/platform.hpp"
#include "tests/support/engine_fixture.hpp"

using namespace eng;
using namespace eng::platform;

namespace {

// Reports answered after the section's delay; `answers` keeps each outcome in order.
class GameServiceReportsTest : public EngineTest {
  protected:
    void Configure(const char* settings) { Platform::Load(Json::parse(settings)); }
    void SignIn() {
        GameService::Authenticate({});
        // Authentication is answered through the frame loop; with the zero delay these tests
        // configure, one frame is enough.
        Frames(1);
    }
    void Progress(const std::string& id, double percent) {
        GameServiceReports::ReportProgress(id, percent, [this](bool ok) { answers.push_back(ok); });
    }
    std::vector<bool> answers;
};

// Signed out every report fails; signed in the highest progress and score per identifier stay
// recorded for the account, answered after the delay.
TEST_F(GameServiceReportsTest, ReportsAreRecordedPerAccountAfterTheDelay) {
    Configure(R"({"signIn": {"delay": 0, "playerId": "p7"}, "gameService": {"delay": 0.5}})");
    Progress("a", 50);
    // 40 frames outlast the 0.5 delay while the 20 used below fall short of it, so the same counts
    // show both sides of the limit.
    Frames(40);
    EXPECT_EQ(answers, std::vector<bool>{false});
    SignIn();
    Progress("a", 60);
    // A lower value is still answered with true but does not replace the stored one: 60 then 20
    // leaves 60, and likewise the scores 12 then 9 leave 12.
    Progress("a", 20);
    GameServiceReports::ReportScore("board", 12, {});
    GameServiceReports::ReportScore("board", 9, {});
    Frames(20);
    EXPECT_EQ(answers.size(), 1u) << "not answered before the delay";
    Frames(20);
    EXPECT_EQ(answers, (std::vector<bool>{false, true, true}));
    EXPECT_DOUBLE_EQ(GameServiceReports::Progress("p7").at("a"), 60);
    EXPECT_EQ(GameServiceReports::Scores("p7").at("board"), 12);
    EXPECT_TRUE(GameServiceReports::Progress("other").empty());
    // One failed report while signed out, two progress reports and two scores: failures and
    // reports without a callback count as answered too.
    EXPECT_EQ(GameServiceReports::AnsweredCount(), 5);
}

TEST_F(GameServiceReportsTest, FailingOrUnknownOutcomesRecordNothing) {
    std::vector<std::string> errors;
    const auto id = Log::AddCallback([&](const std::string& m, const std::string&, LogType t) {
        if (t == LogType::Error) errors.push_back(m);
    });
    // The first is a known outcome and fails silently; the second is unknown, fails as well and
    // logs an error, hence two false answers but one error.
    for (const char* outcome : {"failure", "maybe"}) {
        Configure(
            (std::string(R"({"signIn": {"delay": 0}, "gameService": {"delay": 0, "reports": ")") +
             outcome + "\"}}")
                .c_str());
        SignIn();
        Progress("a", 100);
        Frames(1);
    }
    // The callback holds a reference to the local errors vector, so it must not outlive this test.
    Log::RemoveCallback(id);
    EXPECT_EQ(answers, (std::vector<bool>{false, false}));
    EXPECT_TRUE(GameServiceReports::Progress(GameService::PlayerId()).empty());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0],
              "Platform settings: unknown game-service reports value 'maybe'; reports fail.");
}

}  // namespace
