#include <gtest/gtest.h>

#include <memory>

#include "engine/time/time.hpp"
#include "game/save/manager/game_window_state.hpp"
#include "game/save/manager/service_manager.hpp"
#include "tests/game/save/manager/save_manager_fixture.hpp"

namespace save_testing {
namespace {

class PlayTimeTest : public SaveManagerTest {
  protected:
    void SetUp() override {
        SaveManagerTest::SetUp();
        bound = std::make_unique<ScopedContract<IGameWindowState>>(&window);
    }
    void TearDown() override {
        bound.reset();
        eng::Time::SetTimeScale(1);
        SaveManagerTest::TearDown();
    }
    double PlayTime() const { return Managers::service()->TotalPlayTimeSeconds(); }
    // Seconds counted over `frames` frames.
    double Counted(int frames) {
        const double before = PlayTime();
        Frames(frames);
        return PlayTime() - before;
    }

    bool gameWindowOpen = true;
    struct Window : IGameWindowState {
        const bool* open;
        explicit Window(const bool* o) : open(o) {}
        bool IsGameWindowOpen() const override { return *open; }
    } window{&gameWindowOpen};
    std::unique_ptr<ScopedContract<IGameWindowState>> bound;
    static constexpr double kFrame = 1.0 / 60;
};

// Play time counts only real play in the game window, once progress is applied, with the game
// clock running and the application in front; the first frame after returning adds nothing.
TEST_F(PlayTimeTest, CountsOnlyRealPlayInTheGameWindow) {
    modules::GameSaveData data;
    data.serviceManager.totalPlayTimeSeconds = 100;
    Write(MainJson(), SaveJsonSerializer::Serialize(data.BuildSaveRoot()));
    BuildManagers();
    save->PrepareStartupSave();
    EXPECT_EQ(Counted(60), 0.0);  // before the progress is applied
    save->CompleteStartupSave();
    EXPECT_EQ(PlayTime(), 100.0);
    EXPECT_NEAR(Counted(60), 1.0, 1e-4);

    gameWindowOpen = false;  // the menu or another window
    EXPECT_EQ(Counted(30), 0.0);
    gameWindowOpen = true;

    eng::Time::SetTimeScale(0);  // a stopped game clock
    EXPECT_EQ(Counted(30), 0.0);
    eng::Time::SetTimeScale(1);

    eng::Application::SetPaused(true);
    EXPECT_EQ(Counted(30), 0.0);
    eng::Application::SetPaused(false);
    EXPECT_NEAR(Counted(11), 10 * kFrame, 1e-5);

    eng::Application::SetFocused(false);
    EXPECT_EQ(Counted(30), 0.0);
    eng::Application::SetFocused(true);
    EXPECT_NEAR(Counted(11), 10 * kFrame, 1e-5);
}

TEST_F(PlayTimeTest, TheCountedTimeIsSavedAndCompared) {
    BuildManagers();
    StartUp();
    Frames(120);
    save->SaveMain(false, false);
    const double saved =
        (*ReadDocument(MainJson()).TryGetModule("ServiceManager"))["totalPlayTimeSeconds"]
            .get<double>();
    EXPECT_NEAR(saved, 2.0, 1e-4);
    EXPECT_EQ(saved, PlayTime());
}

}  // namespace
}  // namespace save_testing
