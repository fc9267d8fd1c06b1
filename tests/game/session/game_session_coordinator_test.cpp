/*
 * Runs the session start-up from the menu's objects to a ready session, and its ways of going
 * wrong: a missing manager, a sign-in that fails and one that never ends. StartSession() loads the
 * sign-in outcome into the platform, builds the interface root and the managers, then awakens
 * them; the tests advance frames of a sixtieth of a second and look at readiness and the log. One
 * test drives the wait step by itself to check how its timer counts. The last two cover a
 * duplicate coordinator and the start of the game.
 */
#include <gtest/gtest.h>

#include "engine/platform/platform.hpp"
#include "engine/routine/routines.hpp"
#include "engine/scene/application.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/world.hpp"
#include "engine/time/time.hpp"
#include "game/foundation/social_authenticator.hpp"
#include "game/save/manager/scene_transition_coordinator.hpp"
#include "game/session/game_session_coordinator.hpp"
#include "game/session/register.hpp"
#include "game/ui/ui_bootstrap.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/managers_fixture.hpp"

using namespace eng;
using testing_support::BuildManagersObject;

namespace {

class CoordinatorTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterAllGameComponents();
    }
    void TearDown() override {
        // Registrations and the exception flag are static, so they are reset here to keep one test
        // from affecting the next.
        Managers::ClearRegistrations();
        UIBootstrap::SetHasException(false);
        EngineTest::TearDown();
    }
    // A session object as the menu scene has it, with the given sign-in settings.
    GameSessionCoordinator* StartSession(const Json& signIn,
                                         const std::vector<ManagerId>& skip = {}) {
        // The platform settings and the interface root have to be in place before the session
        // object awakens, because start-up begins from there.
        platform::Platform::Load(Json{{"signIn", signIn}});
        GameObject* ui = GameObject::Create("UIRoot");
        ui->AddComponent<UIBootstrap>();
        // Components added between these calls are awakened together by Awaken(), so the
        // coordinator does not start before the authenticator beside it has been added.
        World::Get().BeginInstantiate();
        GameObject* m = BuildManagersObject(skip);
        auto* c = m->AddComponent<GameSessionCoordinator>();
        m->AddComponent<SocialAuthenticator>();
        World::Get().EndInstantiate();
        World::Get().Awaken(m);
        return c;
    }
};

TEST_F(CoordinatorTest, RunsTheStartupAndBecomesReady) {
    LogCapture log;
    GameSessionCoordinator* c = StartSession({{"outcome", "success"}, {"delay", 0.5}});
    int ready = 0;
    // Connecting after the start is early enough: sign-in takes 0.5 s and no frame has run yet.
    Connection conn = c->SessionInitialized.Connect([&] { ++ready; });
    // The managers are initialised during awakening itself, before the first frame.
    EXPECT_TRUE(Managers::IsInitialized());
    Frames(60);
    EXPECT_TRUE(c->IsSessionReady());
    EXPECT_EQ(ready, 1);
    EXPECT_TRUE(Managers::save()->IsReady());
    EXPECT_TRUE(UIBootstrap::Instance()->IsBootstrapped());
    EXPECT_FALSE(UIBootstrap::Instance()->IsLoadingShown());
    // A first launch has no save yet: that is its only warning.
    EXPECT_EQ(log.CountOfType(LogType::Warning), 1);
    EXPECT_TRUE(log.Contains("[Save] No local save file was found.", LogType::Warning));
    // This bare interface root has no card dispatcher, which adds one and says so; nothing else
    // is an error.
    EXPECT_EQ(log.CountOfType(LogType::Error), 1);
    EXPECT_TRUE(log.Contains("ReactiveUiDispatcher is missing on 'UIRoot'.", LogType::Error));
}

TEST_F(CoordinatorTest, AMissingManagerStopsTheSessionWithoutACrash) {
    LogCapture log;
    GameSessionCoordinator* c = StartSession({{"outcome", "success"}}, {ManagerId::Quest});
    // About 6.7 s, longer than the 5-second start-up wait, so a session that went on regardless
    // would have become ready by now.
    Frames(400);
    EXPECT_TRUE(log.Contains("QuestManager is not found under Managers.", LogType::Error));
    EXPECT_TRUE(log.Contains(GameSessionCoordinator::kBootstrapFailed, LogType::Error));
    EXPECT_FALSE(c->enabled());
    EXPECT_FALSE(c->IsSessionReady());
    EXPECT_FALSE(UIBootstrap::Instance()->IsBootstrapped());
    EXPECT_EQ(log.CountOfType(LogType::Exception), 0);
}

TEST_F(CoordinatorTest, ASignInThatNeverEndsOnlyExpiresTheWait) {
    LogCapture log;
    GameSessionCoordinator* c = StartSession({{"outcome", "never"}});
    // 290 frames are about 4.83 s, just short of the 5-second limit; the 20 frames after the first
    // check take it to about 5.17 s.
    Frames(60 * 5 - 10);
    EXPECT_FALSE(c->IsSessionReady());
    Frames(20);
    EXPECT_TRUE(c->IsSessionReady());
    EXPECT_TRUE(log.Contains(GameSessionCoordinator::kWaitExpired, LogType::Warning));
    // Running out of time and being refused are separate outcomes with separate warnings.
    EXPECT_FALSE(log.Contains("authentication failed"));
}

TEST_F(CoordinatorTest, AFailedSignInContinuesWithLocalProgress) {
    LogCapture log;
    GameSessionCoordinator* c = StartSession({{"outcome", "failure"}, {"delay", 1.0}});
    // 1.5 s is past the sign-in delay but well short of the 5-second limit, so it is the failure
    // that ends the wait, not the timer.
    Frames(90);
    EXPECT_TRUE(c->IsSessionReady());
    EXPECT_TRUE(log.Contains(GameSessionCoordinator::kAuthFailed, LogType::Warning));
    EXPECT_FALSE(log.Contains("wait expired"));
}

// The two start-up waits share one 5-second timer: sign-in that ends after 3 counted seconds
// leaves 2 for the cloud check; paused or unfocused time is not counted, nor the first frame
// after resuming.
TEST_F(CoordinatorTest, TheSharedWaitCountsOnlyFocusedUnpausedTime) {
    GameSessionCoordinator* c = StartSession({{"outcome", "never"}});
    Routines::Reset();  // drive the wait step alone
    Tolmek::Timer timer(GameSessionCoordinator::kStartupWaitSeconds);
    bool signedIn = false, cloudDone = false, finished = false;
    float signedInAt = -1, finishedAt = -1;
    // The coroutine reaches its captures through this closure object, so the lambda must stay a
    // named local that outlives the frames below; a temporary would be gone at the first resume.
    auto run = [&]() -> Task<void> {
        const std::function<bool()> first = [&] { return signedIn; };
        co_await c->WaitForStartupStepAsync(first, timer);
        signedInAt = Time::unscaledTime();
        const std::function<bool()> second = [&] { return cloudDone; };
        co_await c->WaitForStartupStepAsync(second, timer);
        finishedAt = Time::unscaledTime();
        finished = true;
    };
    Routines::Start(run());
    Frames(60);  // 1 s counted
    Application::SetPaused(true);
    Frames(120);  // 2 s paused: not counted
    Application::SetPaused(false);
    Frames(1);  // the first frame after resuming is not counted
    Application::SetFocused(false);
    Frames(60);
    Application::SetFocused(true);
    Frames(1);
    Frames(120);  // 2 more counted seconds: 3 in all
    signedIn = true;
    Frames(1);
    EXPECT_GE(signedInAt, 0.0f);
    // 5 s less the 3 counted ones, give or take one frame.
    EXPECT_NEAR(timer.TimeLeft(), 2.0f, 1.0f / 60 + 1e-3f);
    // 200 frames are about 3.3 s: enough for the 2 s left on the shared timer, but too few if the
    // second step had begun a new 5-second wait.
    Frames(200);
    EXPECT_TRUE(finished);
    EXPECT_TRUE(timer.Expired());
    EXPECT_NEAR(finishedAt - signedInAt, 2.0f, 2.0f / 60);
}

TEST_F(CoordinatorTest, ASecondCoordinatorRemovesItsOwnRoot) {
    GameSessionCoordinator* first = StartSession({{"outcome", "success"}, {"delay", 0.1}});
    Frames(30);
    GameObject* second = GameObject::Create("SecondManagers");
    second->AddComponent<GameSessionCoordinator>();
    // The Ref turns null once the object is destroyed; the raw pointer must not be used after the
    // next frame.
    Ref<GameObject> secondRef = second;
    Frames(1);
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(GameSessionCoordinator::Instance(), first);
    EXPECT_TRUE(first->IsSessionReady());
}

TEST_F(CoordinatorTest, StartGameDoesNothingWhileTheCrashScreenShows) {
    GameObject* t = GameObject::Create("Transitions");
    t->AddComponent<SceneTransitionCoordinator>();
    GameSessionCoordinator* c = StartSession({{"outcome", "success"}, {"delay", 0.1}});
    // Lets the 0.1 s sign-in finish, so that the exception flag is what holds the first request
    // back.
    Frames(30);
    UIBootstrap::SetHasException(true);
    c->RequestStartGame();
    EXPECT_FALSE(SceneManager::HasPendingLoads());
    UIBootstrap::SetHasException(false);
    c->RequestStartGame();
    c->RequestStartGame();  // a second tap before the load completes starts nothing more
    EXPECT_TRUE(SceneManager::HasPendingLoads());
    Frames(3);
    ASSERT_NE(SceneManager::GetActiveScene(), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Forest");
}

}  // namespace
