/*
 * Checks what happens after an exception: the logger records the first one, raises its event and
 * mutes the sound, and the crash panel shows the text and stops the clock. Plain errors and
 * warnings don't count as a crash. Volume, the exception flag and the time scale are global, so
 * the fixture puts them back after each test.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio_listener.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/time/time.hpp"
#include "game/foundation/tolmek_logger.hpp"
#include "game/ui/exception_panel.hpp"
#include "game/ui/ui_bootstrap.hpp"
#include "tests/support/engine_fixture.hpp"

using namespace eng;

namespace {

class TolmekLoggerTest : public EngineTest {
  protected:
    void TearDown() override {
        AudioListener::ResetState();
        UIBootstrap::SetHasException(false);
        Time::SetTimeScale(1);
        EngineTest::TearDown();
    }
};

TEST_F(TolmekLoggerTest, OnlyTheFirstExceptionIsRecordedErrorsAndWarningsAreNot) {
    auto* logger = GameObject::Create("Log")->AddComponent<TolmekLogger>();
    int events = 0;
    Connection c = logger->exceptionEvent.Connect([&](std::function<std::string()>) { ++events; });
    Log::Error("an error");
    Log::Warning("a warning");
    EXPECT_FALSE(logger->HasException());
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
    Log::Exception("first failure", "at A");
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.0f) << "a crash silences the game";
    // Raised again by hand, so that a second muting would show.
    AudioListener::SetVolume(1.0f);
    Log::Exception("second failure", "at B");
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f) << "later exceptions are ignored";
    EXPECT_TRUE(logger->HasException());
    EXPECT_EQ(events, 1);
    const std::string& info = logger->ExceptionInfo();
    // Message and stack trace each follow on a line of their own after the opening date.
    EXPECT_NE(info.find("\nfirst failure\nat A"), std::string::npos);
    EXPECT_EQ(info.find("second"), std::string::npos);
    EXPECT_EQ(info[2], '.');  // dd.MM.yyyy
}

// Throws on each update, so the exception reaches the logger through the engine's frame loop and
// not through a direct Log call.
struct Exploder : Component {
    void Update() override { throw std::runtime_error("component blew up"); }
};

TEST_F(TolmekLoggerTest, AnExceptionInAComponentStopsTheClockOnceThePanelExists) {
    auto* logger = GameObject::Create("Log")->AddComponent<TolmekLogger>();
    GameObject* bomb = GameObject::Create("Bomb");
    bomb->AddComponent<Exploder>();
    Frames(3);  // three exceptions, one crash
    EXPECT_TRUE(logger->HasException());
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.0f);
    // Muting is done without the panel, but stopping the clock waits until one is there.
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f) << "no crash panel yet";
    // A crash recorded before the panel existed reaches it when it starts.
    auto* panel = GameObject::Create("Panel")->AddComponent<ExceptionPanel>();
    Frames(1);
    EXPECT_TRUE(panel->IsShowing());
    EXPECT_NE(panel->ShownText().find("component blew up"), std::string::npos);
    EXPECT_TRUE(UIBootstrap::HasException());
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
    // Sets the clock running again to show that the panel stops it in the next frame, not just
    // once when it opens.
    Time::SetTimeScale(1);
    Frames(1);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f) << "the crash screen holds the clock stopped";
}

}  // namespace
