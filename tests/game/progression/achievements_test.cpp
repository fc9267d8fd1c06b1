/*
 * Drives the achievements component with input events and compares three results: the saved
 * record, the progress the game service received and the count of announcements. A test usually
 * prepares Record, calls Begin to create the component, and then calls Fire, which sends one event
 * and runs a frame so that a delay-0 answer can arrive. The record lives in ServiceManager, so
 * tests and component work on the same data. The thank-you timer is tested on that record too, and
 * a derived fixture supplies its own identifier file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/platform/game_service_reports.hpp"
#include "engine/platform/platform.hpp"
#include "engine/scene/game_object.hpp"
#include "game/foundation/input.hpp"
#include "game/foundation/social_authenticator.hpp"
#include "game/player/player_manager.hpp"
#include "game/progression/achievements.hpp"
#include "game/progression/game_service_ids.hpp"
#include "game/progression/thankyou_timer.hpp"
#include "game/save/manager/service_manager.hpp"
#include "game/world/holes_manager.hpp"
#include "tests/game/progression/registered_managers.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

using eng::platform::GameServiceReports;
using CT = ConstructionType;

// Registered service, player and holes managers; the achievements start when `Begin` runs. The
// game service answers reports at once (delay 0); `reported` counts AchievementReported.
class AchievementsTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        logId = eng::Log::AddCallback(
            [this](const std::string& m, const std::string&, eng::LogType) { logs.push_back(m); });
        eng::platform::Platform::Load(
            eng::Json::parse(R"({"signIn": {"delay": 0}, "gameService": {"delay": 0}})"));
        service = managers.Add<ServiceManager>("ServiceManager");
        player = managers.Add<PlayerManager>("PlayerManager");
        holes = managers.Add<HolesManager>("HolesManager");
        // Tests look these rows up by type and write curUpgrade straight through the result, so a
        // building used in a test needs a row here.
        holes->buildingsUpgradeState = {{CT::Forest_Bedroom_Nest, -1, 3},
                                        {CT::House_Bedroom_Nest, -1, 3},
                                        {CT::House_Moneybag_Statue, -1, 2}};
    }
    void TearDown() override {
        // The callback captures this fixture, so it has to go before the fixture does; messages
        // logged during the rest of the teardown are not collected.
        eng::Log::RemoveCallback(logId);
        managers.Clear();
        EngineTest::TearDown();
    }
    // With delay 0 the answer needs one frame, so the player counts as signed in when this
    // returns.
    void SignIn() {
        eng::platform::GameService::Authenticate({});
        Frames(1);
    }
    // The component starts from whatever the record holds at this moment, so values written before
    // Begin test restoring and values written after it test notifications. The counter is
    // connected before the first frame, so an announcement made while starting would be counted
    // too.
    void Begin() {
        achievements = eng::GameObject::Create("Achievements")->AddComponent<Achievements>();
        connection = achievements->AchievementReported.Connect([this] { ++reported; });
        Frames(2);
    }
    // The arguments are passed as a borrowed pointer, so they must outlive the call; null stands
    // for an event without an item.
    void Fire(AchievementType type, const AchievementEventArgs* args = nullptr) {
        Tolmek::Input::FireAchievementEvent(type, args);
        Frames(1);
    }
    // The service stores progress under its own identifiers, so the log name is translated first.
    // A result of -1 means nothing was sent, which differs from 0, a report that was sent with no
    // progress. Needs Begin first, because the translation goes through the component.
    double Sent(const std::string& logName) const {
        const auto sent = GameServiceReports::Progress(eng::platform::GameService::PlayerId());
        const auto it = sent.find(achievements->IdentifierOf(logName));
        return it == sent.end() ? -1 : it->second;
    }
    Achievements::Data& Record() { return service->achievementsData; }
    // Compares whole messages, so the trailing space in the expected progress lines is
    // significant.
    int Logged(const std::string& text) const {
        int n = 0;
        for (const std::string& l : logs)
            n += l == text ? 1 : 0;
        return n;
    }

    RegisteredManagers managers;
    ServiceManager* service = nullptr;
    PlayerManager* player = nullptr;
    HolesManager* holes = nullptr;
    Achievements* achievements = nullptr;
    eng::Connection connection;
    std::vector<std::string> logs;
    size_t logId = 0;
    int reported = 0;
};

TEST_F(AchievementsTest, KillsStopAtTheSoldierTargetAndSquaddieIsSentPastHundred) {
    SignIn();
    // One kill short of the soldier target of 15, so the next Kill event completes it.
    Record().kills = 14;
    Begin();
    Fire(AchievementType::Kill);
    EXPECT_EQ(Record().kills, 15);
    EXPECT_TRUE(Record().soldierState);
    EXPECT_EQ(reported, 1);  // soldier completed by this notification
    Fire(AchievementType::Kill);
    EXPECT_EQ(Record().kills, 15);
    // Progress is not cut at 100: squaddie reaches 100 at 5 kills, so 15 kills are sent as 15 / 5
    // * 100 = 300.
    EXPECT_DOUBLE_EQ(Sent("achievement_squaddie"), 300);
    EXPECT_DOUBLE_EQ(Sent("achievement_soldier"), 100);
    EXPECT_EQ(reported, 1);
    // Both Kill events report 300, the second although the counter no longer moves; only the
    // announcement is limited to the first completion.
    EXPECT_EQ(Logged("achievement_squaddie state:True, progress:300 "), 2);
}

TEST_F(AchievementsTest, DepositsFillTheirCounterUpToTheCapAndCompleteGatherer) {
    SignIn();
    Record().collectedFood = 1480;
    Record().collectedNotFood = 299;
    Begin();
    const ItemAchievementEventArgs food(static_cast<int>(ItemType::Corn), 40);
    Fire(AchievementType::CollectItem, &food);
    // 1480 + 40 would be 1520, so the counter stops at its cap of 1500. The other counter still
    // stands at 299, which shows that food alone completes gatherer.
    EXPECT_EQ(Record().collectedFood, 1500);
    EXPECT_TRUE(Record().gathererState);
    EXPECT_DOUBLE_EQ(Sent("achievement_gatherer"), 100);
    EXPECT_EQ(reported, 1);
    // A negative amount lowers the counter: 299 - 500 would be -201, and the floor of 0 holds it.
    const ItemAchievementEventArgs branches(static_cast<int>(ItemType::Branch), -500);
    Fire(AchievementType::CollectItem, &branches);
    EXPECT_EQ(Record().collectedNotFood, 0);
    Fire(AchievementType::CollectItem);  // no item: only the evaluations
    EXPECT_EQ(Record().collectedFood, 1500);
}

// Signed out the record still moves and nothing is sent; the next sign-in sends everything at
// once and announces nothing.
TEST_F(AchievementsTest, SignedOutNothingIsSentUntilTheNextSignIn) {
    auto* auth = eng::GameObject::Create("Auth")->AddComponent<SocialAuthenticator>();
    Begin();
    Fire(AchievementType::Marriage);
    for (int i = 0; i < 5; ++i)
        Fire(AchievementType::Kill);
    EXPECT_TRUE(Record().marriageState);
    EXPECT_EQ(Record().kills, 5);
    // No report has been answered yet, although the record already holds the marriage and five
    // kills.
    EXPECT_EQ(GameServiceReports::AnsweredCount(), 0);
    auth->Authenticate();
    Frames(2);
    EXPECT_DOUBLE_EQ(Sent("achievement_marriage"), 100);
    EXPECT_DOUBLE_EQ(Sent("achievement_squaddie"), 100);
    // Love and happy family were not fired themselves; the one Marriage event completes them as
    // well.
    EXPECT_DOUBLE_EQ(Sent("achievement_love"), 100);
    EXPECT_DOUBLE_EQ(Sent("achievement_happy_family"), 100);
    // Sent as 0 rather than missing: the sign-in also reports achievements that have no progress
    // yet.
    EXPECT_DOUBLE_EQ(Sent("achievement_gold_rush"), 0);
    EXPECT_EQ(reported, 0);
}

// One upgrade completing two building achievements announces once; a failed report is logged
// with its false outcome and announces nothing.
TEST_F(AchievementsTest, OneNotificationAnnouncesOnceAndAFailureNotAtAll) {
    SignIn();
    Begin();
    // Both levels are set before the single event, so one evaluation finds two completions. The
    // nest needs level 2, while level 0 is enough for the statue.
    holes->FindUpgradeState(CT::Forest_Bedroom_Nest)->curUpgrade = 2;
    holes->FindUpgradeState(CT::House_Moneybag_Statue)->curUpgrade = 0;
    Fire(AchievementType::UpgradeBuilding);
    EXPECT_TRUE(Record().deepSleepState);
    EXPECT_TRUE(Record().mrDollarState);
    EXPECT_EQ(reported, 1);
    // Loading again replaces the platform's settings in mid-test, so the reports sent from here on
    // are answered with a failure.
    eng::platform::Platform::Load(
        eng::Json::parse(R"({"gameService": {"reports": "failure", "delay": 0}})"));
    Fire(AchievementType::Genes);
    // The flag in the record does not depend on the answer; a failed report suppresses only the
    // announcement.
    EXPECT_TRUE(Record().genesState);
    EXPECT_EQ(reported, 1);
    EXPECT_EQ(Logged("achievement_genes state:False, progress:100 "), 1);
}

TEST_F(AchievementsTest, GourmetNeedsEveryFoodKindAndMeatOnlyCountsAsAMeal) {
    SignIn();
    Begin();
    const ItemType foods[] = {ItemType::Corn,   ItemType::Berry, ItemType::MushroomGood,
                              ItemType::Cheese, ItemType::Bread, ItemType::CatFood};
    const ItemAchievementEventArgs meat(static_cast<int>(ItemType::Meat), 1);
    Fire(AchievementType::Eating, &meat);
    // Meat raises the meal count but leaves the mask of tasted kinds empty, so it brings gourmet
    // no closer.
    EXPECT_EQ(Record().tastedFood, ItemType::None);
    EXPECT_EQ(Record().eatCount, 1);
    for (ItemType food : foods) {
        // Checked before each food, so the flag must still be unset after five of the six kinds.
        EXPECT_FALSE(Record().gourmetState);
        const ItemAchievementEventArgs eaten(static_cast<int>(food), 1);
        Fire(AchievementType::Eating, &eaten);
    }
    EXPECT_TRUE(Record().gourmetState);
    // One meal of meat plus the six foods.
    EXPECT_EQ(Record().eatCount, 7);
    EXPECT_DOUBLE_EQ(Sent("achievement_gourmet"), 100);
}

// Flags that follow from a loaded game: the deep-sleep nest must stand at level 2 exactly, while
// a money-bag statue past its first level counts as built.
TEST_F(AchievementsTest, RestoringFromALoadedGame) {
    // Both nests stand one level past the required 2, so neither may set the deep-sleep flag.
    holes->FindUpgradeState(CT::Forest_Bedroom_Nest)->curUpgrade = 3;
    holes->FindUpgradeState(CT::House_Bedroom_Nest)->curUpgrade = 3;
    holes->FindUpgradeState(CT::House_Moneybag_Statue)->curUpgrade = 1;
    // Values outside the valid range are pulled back when the component starts: -4 kills become 0,
    // 99999 food becomes 1500 and 301 meals become 300. The upper ends also set the flags of their
    // achievements. Nobody signs in here, so restoring works without the service.
    Record().kills = -4;
    Record().collectedFood = 99999;
    Record().eatCount = 301;
    Begin();
    EXPECT_FALSE(Record().deepSleepState);
    EXPECT_TRUE(Record().mrDollarState);
    EXPECT_TRUE(Record().firstBrickState);
    EXPECT_EQ(Record().kills, 0);
    EXPECT_EQ(Record().collectedFood, 1500);
    EXPECT_TRUE(Record().gathererState);
    EXPECT_EQ(Record().eatCount, 300);
    EXPECT_TRUE(Record().gluttonState);
    EXPECT_EQ(achievements->CompletedAchievements().count("achievement_gatherer"), 1u);
}

// An answer that arrives after the component is gone finds it gone.
TEST_F(AchievementsTest, AnAnswerAfterTheComponentIsGoneDoesNothing) {
    SignIn();
    // The sign-in was still answered at once; from here reports take a second, which leaves time
    // to destroy the component while they are under way.
    eng::platform::Platform::Load(eng::Json::parse(R"({"gameService": {"delay": 1}})"));
    Begin();
    Fire(AchievementType::Marriage);
    eng::Object::Destroy(achievements->gameObject());
    // At 60 frames a second this is 1.5 seconds, enough for the one-second answer to arrive.
    Frames(90);
    EXPECT_EQ(reported, 0);
    // The answer is still logged, because the log line does not need the component; only the
    // announcement does.
    EXPECT_EQ(Logged("achievement_marriage state:True, progress:100 "), 1);
}

// A starting value in seconds, the value expected afterwards and the number of ThankYou events
// expected on the way.
struct TimerCase {
    int elapsed;
    int expectedAfter;
    int notifications;
};

// At 28785 the next 15 s bring 28800 and two notifications; at the target no timer runs.
TEST_F(AchievementsTest, TheThankYouTimerCountsGameTimeUpToTheTarget) {
    for (const TimerCase& c : {TimerCase{28785, 28800, 2}, TimerCase{28800, 28800, 0}}) {
        // Written before the timer is created, so the timer starts from this value.
        Record().thankYouElapsedSeconds = c.elapsed;
        int notifications = 0;
        auto counted = Tolmek::Input::AchievementEvent().Connect(
            [&](AchievementType t, const AchievementEventArgs*) {
                notifications += t == AchievementType::ThankYou ? 1 : 0;
            });
        auto* timer = eng::GameObject::Create("Timer")->AddComponent<ThankyouTimer>();
        // Fifteen seconds at 60 frames each, with five frames to spare.
        Frames(15 * 60 + 5);
        EXPECT_EQ(Record().thankYouElapsedSeconds, c.expectedAfter) << c.elapsed;
        EXPECT_EQ(notifications, c.notifications) << c.elapsed;
        EXPECT_FALSE(timer->IsCounting()) << c.elapsed;
        // The first timer has to be gone before the next case writes to the record they would
        // share.
        eng::Object::Destroy(timer->gameObject());
        Frames(1);
    }
}

}  // namespace

namespace {

// Content whose game-service file names only two achievements, one of them without a text.
class AchievementIdentifiersTest : public AchievementsTest {
  protected:
    // The directory is removed last, after the base teardown has finished with the content root.
    void TearDown() override {
        AchievementsTest::TearDown();
        std::filesystem::remove_all(Root());
    }
    static std::filesystem::path Root() {
        // The process id keeps test processes that run at the same time from deleting each other's
        // directory.
        return std::filesystem::temp_directory_path() / ("bram-ids-" + std::to_string(::getpid()));
    }
    std::string ContentRoot() const override {
        const auto root = Root();
        std::filesystem::create_directories(root);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is returned. The value 7 is deliberately a number, which the loader must
        // refuse.
        std::ofstream(root / GameServiceIds::kFile)
            << R"({"achievements": {"achievement_genes": "G1", "achievement_marriage": 7}})";
        return root.string();
    }
};

TEST_F(AchievementIdentifiersTest, AnAchievementWithoutAnIdentifierIsLoggedOnceAndNotSent) {
    SignIn();
    Begin();
    EXPECT_EQ(Logged("Achievements: game_service.json: the identifier of 'achievement_marriage' "
                     "is not a text; skipped."),
              1);
    Fire(AchievementType::Genes);
    Fire(AchievementType::Marriage);
    Fire(AchievementType::Marriage);
    EXPECT_TRUE(Record().marriageState);
    EXPECT_DOUBLE_EQ(Sent("achievement_genes"), 100);
    // Two Marriage events lead to one message, so the missing identifier is remembered after the
    // first report.
    EXPECT_EQ(Logged("Achievements: no game-service identifier for 'achievement_marriage'; it "
                     "is not reported."),
              1);
    // Counts every achievement sent for this player, so it also shows that others missing from the
    // file were not sent.
    EXPECT_EQ(GameServiceReports::Progress(eng::platform::GameService::PlayerId()).size(), 1u);
}

}  // namespace
