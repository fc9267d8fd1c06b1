/*
 * Drives the frame counter with chosen frame times and checks the registry data of the debug
 * components. The counter averages frame time, turns it into a rate and writes it to a text on a
 * child object. Paused frames have zero length, so tests change the time scale to show they
 * neither move the average nor the label. Registry tests go through type and field names, the way
 * authored data reaches a component.
 */
#include "game/foundation/utils/debug_components.hpp"

#include <gtest/gtest.h>

#include "engine/loop/frame_loop.hpp"
#include "engine/scene/component_registry.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/time/time.hpp"
#include "engine/ui/widgets.hpp"
#include "game/foundation/utils/register.hpp"
#include "tests/support/engine_fixture.hpp"

using eng::GameObject;

namespace {

class DebugComponentsTest : public EngineTest {
  protected:
    // A counter with a label on a child object.
    DG_FPS* MakeCounter(bool debug = true) {
        GameObject* go = GameObject::Create("Fps");
        label_ = GameObject::Create("Label", go->transform())->AddComponent<eng::ui::Text>();
        // The label is created before the counter and the debug flag is set right after adding it,
        // so everything is in place before the first frame runs.
        auto* counter = go->AddComponent<DG_FPS>();
        counter->debug = debug;
        return counter;
    }
    // Runs frames of an exact length, where the fixture's own helper uses its fixed step.
    static void Step(float dt, int n) {
        for (int i = 0; i < n; ++i)
            eng::FrameLoop::Step(dt);
    }
    eng::ui::Text* label_ = nullptr;
};

TEST_F(DebugComponentsTest, CounterSwitchedOffDeactivatesItself) {
    DG_FPS* counter = MakeCounter(false);
    Frames(1);
    EXPECT_FALSE(counter->gameObject()->activeSelf());
    EXPECT_EQ(label_->text, "");
}

// The first frame seeds the average (a reading of 60, not ten times that); then the label is
// refreshed once a second of frame time, and paused frames change nothing.
TEST_F(DebugComponentsTest, CounterSmoothsFrameTimeAndRefreshesOnceASecond) {
    DG_FPS* counter = MakeCounter();
    Frames(1);
    EXPECT_NEAR(counter->fps, 60.0f, 1e-3f);
    EXPECT_EQ(label_->text, "60");

    eng::Time::SetTimeScale(0);
    // Thirty paused frames must add nothing to the refresh timer either, or the label check after
    // seven steps below would fail.
    Frames(30);
    EXPECT_NEAR(counter->fps, 60.0f, 1e-3f);
    eng::Time::SetTimeScale(1);

    float smoothed = 1.0f / 60.0f;
    // Repeats the counter's smoothing by hand, starting from the seeded 1/60. Eight steps of 0.125
    // make exactly one second, as 0.125 has no rounding error in binary: seven give 0.875 and
    // leave the label alone, the eighth refreshes it.
    for (int i = 0; i < 8; ++i)
        smoothed += (0.125f - smoothed) * DG_FPS::kSmoothing;
    Step(0.125f, 7);
    EXPECT_EQ(label_->text, "60") << "less than a second since the last reading";
    Step(0.125f, 1);
    EXPECT_FLOAT_EQ(counter->fps, 1.0f / smoothed);
    EXPECT_EQ(label_->text, DG_FPS::FormatFps(1.0f / smoothed));
    // The average moves gradually, so the rate lies between the old 60 and the 8 that steady 0.125
    // frames would give.
    EXPECT_GT(counter->fps, 8.0f);
    EXPECT_LT(counter->fps, 60.0f);
}

TEST_F(DebugComponentsTest, CounterStartedWhilePausedShowsNothingUntilTimeRuns) {
    eng::Time::SetTimeScale(0);
    DG_FPS* counter = MakeCounter();
    Frames(5);
    // A zero frame time has no rate, so the reading stays at zero and seeding waits for the first
    // frame with a length.
    EXPECT_EQ(counter->fps, 0.0f);
    EXPECT_EQ(label_->text, "");
    eng::Time::SetTimeScale(1);
    Frames(1);
    EXPECT_EQ(label_->text, "60");
}

TEST(DebugComponentsFormatTest, FpsTextHasTwoDecimalsAtMostWithHalvesToEven) {
    struct Case {
        float value;
        const char* text;
    } cases[] = {{60, "60"},      {59.94f, "59.94"},    {2.125f, "2.12"}, {2.375f, "2.38"},
                 {30.5f, "30.5"}, {1234567, "1234567"}, {0, "0"}};
    for (const Case& c : cases)
        EXPECT_EQ(DG_FPS::FormatFps(c.value), c.text) << c.value;
}

TEST_F(DebugComponentsTest, ComponentsAreRegisteredWithTheirAuthoredFields) {
    // Registration has to come first, since the lookups below go by name.
    RegisterFoundationUtilsComponents();
    const auto& registry = eng::ComponentRegistry::Get();
    struct Case {
        const char* type;
        const char* field;
        eng::Json defaultValue;
    } cases[] = {
        {"DG_FPS", "debug", true},
        {"DBG_Sphere", "radius", 1.0},
        {"DBG_Sphere", "col", eng::Json::array({1.0, 0.0, 0.0, 1.0})},
        {"DBG_Sphere", "isWire", false},
        {"DG_Attach", "attachType", 0},
        {"NavMeshLinkPlacer", "layerMask", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + "." + c.field);
        const eng::ComponentTypeInfo* info = registry.Find(c.type);
        // Asserted and not merely expected, because the pointer is used on the next line.
        ASSERT_NE(info, nullptr);
        const eng::FieldInfo* field = info->FindField(c.field);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->defaultValue, c.defaultValue);
    }
    for (const char* marker : {"DG_Box", "DG_Raycast", "DG_Sphere"})
        EXPECT_NE(registry.Find(marker), nullptr) << marker;

    GameObject* go = GameObject::Create("Marker");
    // The registry's add function creates the component on the given object and hands it back as a
    // general type, so the cast also proves that the right class was made.
    auto* sphere = dynamic_cast<DBG_Sphere*>(registry.Find("DBG_Sphere")->add(*go));
    ASSERT_NE(sphere, nullptr);
    std::string err;
    ASSERT_TRUE(registry.Find("DBG_Sphere")
                    ->FindField("col")
                    ->assign(*sphere, eng::Json::array({0.0, 1.0, 0.0, 0.5}), err))
        << err;
    EXPECT_EQ(sphere->col, eng::Color(0, 1, 0, 0.5f));
    Frames(3);  // markers do nothing in the game
    EXPECT_TRUE(go->activeSelf());
}

}  // namespace
