/*
 * Exercises the fill bars, the fading panel and the curve that scales how fast a bar falls. UI_Bar
 * and UI_Panel are plain objects that the fixtures wire to scene images by hand, whereas the newer
 * Bar is a component. Timed changes advance with the frames the tests run, at 60 frames per
 * second, and report their end through a callback counted in `ends`. The checks look at a change
 * partway, then well past its duration, where the value must be exact.
 */
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/time/time.hpp"
#include "engine/ui/widgets.hpp"
#include "game/ui/bar.hpp"
#include "game/ui/bar_curve.hpp"
#include "game/ui/ui_bar.hpp"
#include "game/ui/ui_panel.hpp"
#include "tests/support/engine_fixture.hpp"

using namespace eng;
using Tolmek::UI_Bar;
using Tolmek::UI_Panel;
using Tolmek::UI::BarCurve;

namespace {

// Records what the bar asks of its alarm clip. `sampled` starts at -1, a time no test asks for, so
// a missing Sample call is noticeable.
struct FakeClip : Tolmek::IClipPlayer {
    bool playing = false;
    float sampled = -1;
    bool IsPlaying() const override { return playing; }
    void Play() override { playing = true; }
    void Stop() override { playing = false; }
    void Sample(float t) override { sampled = t; }
};

class OldBarTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameObject* go = GameObject::Create("OldBar");
        bar.MainBarObject = go;
        bar.mainFillImage = GameObject::Create("Main", go->transform())->AddComponent<ui::Image>();
        bar.animFillImage = GameObject::Create("Anim", go->transform())->AddComponent<ui::Image>();
        // Gives each test a known starting value, since a fill to the value already held ends at
        // once.
        bar.SetValueInstant(0);
    }
    UI_Bar bar;
    int ends = 0;
};

TEST_F(OldBarTest, SlowFillStepsAtThePhysicsRateAndEndsExactly) {
    bar.SetValueSlowly(
        1, [this] { ++ends; }, 0.1f);
    float last = 0;
    // Five frames are about 0.083 s, still inside the 0.1 s fill. The value may stand still
    // between physics steps, so it is only required not to fall.
    for (int i = 0; i < 5; ++i) {
        Frames(1);
        EXPECT_GE(bar.CurValue(), last);
        EXPECT_LE(bar.CurValue(), 1.0f + 1e-5f);
        last = bar.CurValue();
    }
    // With the five frames before, this makes 0.25 s, enough for the fill to finish and to show
    // that the end action runs only once.
    Frames(10);
    EXPECT_FLOAT_EQ(bar.CurValue(), 1);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(bar.IsFilling());
    // Full already: only the end action runs.
    bar.SetValueSlowly(
        1, [this] { ++ends; }, 0.1f);
    // No frame runs in between, so the end action must be called from within SetValueSlowly
    // itself.
    EXPECT_EQ(ends, 2);
}

TEST_F(OldBarTest, AnEndActionMayStartTheNextFillAndBadDurationsFillAtOnce) {
    // The first fill rises to 0.5 and its end action starts a second one down to 0.2. Only the
    // second counts in `ends`. The bar therefore has to be finished with the first fill before
    // calling the action, or it would overwrite the new one.
    bar.SetValueSlowly(
        0.5f,
        [this] {
            bar.SetValueSlowly(
                0.2f, [this] { ++ends; }, 0.06f);
        },
        0.06f);
    Frames(30);
    EXPECT_FLOAT_EQ(bar.CurValue(), 0.2f);
    EXPECT_EQ(ends, 1);
    // A zero, negative or NaN duration cannot be divided into steps, so the value and the end
    // action are due before the call returns. Three such calls raise `ends` from 1 to 4.
    for (float d : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        bar.SetValueSlowly(
            0.7f, [this] { ++ends; }, d);
        EXPECT_FLOAT_EQ(bar.CurValue(), 0.7f) << d;
        // Back to 0, so the next duration is tested with a real fill and not with a bar that
        // already holds 0.7.
        bar.SetValueInstant(0);
    }
    EXPECT_EQ(ends, 4);
}

TEST_F(OldBarTest, BackgroundFillJumpsOneImageAndRunsTheOtherUpToIt) {
    bar.SetValueInstant(0.2f);
    bar.SetValueSlowlyBackground(
        0.8f, [this] { ++ends; }, 0.1f);
    // When the value rises, the background image shows the target at once and the main fill climbs
    // to it from 0.2. Three frames, 0.05 s of 0.1 s, find it in between.
    EXPECT_FLOAT_EQ(bar.animFillImage->fillAmount, 0.8f);
    EXPECT_TRUE(bar.animFillImage->enabled());
    Frames(3);
    EXPECT_GT(bar.CurValue(), 0.2f);
    EXPECT_LT(bar.CurValue(), 0.8f);
    Frames(12);
    EXPECT_FLOAT_EQ(bar.CurValue(), 0.8f);
    EXPECT_FALSE(bar.animFillImage->enabled());
    EXPECT_EQ(ends, 1);

    bar.SetValueSlowlyBackground(
        0.3f, [this] { ++ends; }, 0.1f);  // falling
    // When the value falls the roles swap: the main fill drops to 0.3 at once and the background
    // image runs down after it.
    EXPECT_FLOAT_EQ(bar.CurValue(), 0.3f);
    Frames(2);
    EXPECT_GT(bar.animFillImage->fillAmount, 0.3f);
    Frames(12);
    EXPECT_EQ(ends, 2);
}

TEST_F(OldBarTest, InactiveBarSetsAtOnceAndMissingPartsAreLogged) {
    bar.MainBarObject->SetActive(false);
    bar.SetValueSlowly(
        0.6f, [this] { ++ends; }, 0.1f);
    EXPECT_FLOAT_EQ(bar.CurValue(), 0.6f);
    // On an inactive bar the value is applied but the end action is not called, so callers can't
    // rely on it there.
    EXPECT_EQ(ends, 0);
    EXPECT_FALSE(bar.enabled());

    // This bar has no main object, images or clip. The capture is set up before the calls, and the
    // four messages are gathered from the three calls and the enabled() query together.
    UI_Bar empty;
    LogCapture log;
    empty.SetValueSlowly(0.5f, {}, 1);
    empty.SetValueSlowlyBackground(0.5f, {}, 1);
    empty.UpdateAlarmAnimation(1, 0);
    EXPECT_FALSE(empty.enabled());
    for (const char* t : {UI_Bar::kSlowlyError, UI_Bar::kBackgroundError, UI_Bar::kAlarmError,
                          UI_Bar::kMainObjectError})
        EXPECT_TRUE(log.Contains(t, LogType::Error)) << t;
}

TEST_F(OldBarTest, AlarmPlaysInAlarmAndPosesAtTheResetTimeOutOfIt) {
    FakeClip clip;
    bar.alarmAnimation = &clip;
    bar.alarmValue = 10;
    bar.alarmWhenLess = true;
    // With alarmWhenLess set, 5 is below the limit of 10 and starts the clip. 15 is not, so the
    // clip stops and is posed at 0.25. With the flag cleared, the same 15 counts as an alarm.
    bar.UpdateAlarmAnimation(5, 0.25f);
    EXPECT_TRUE(clip.playing);
    bar.UpdateAlarmAnimation(15, 0.25f);
    EXPECT_FALSE(clip.playing);
    EXPECT_FLOAT_EQ(clip.sampled, 0.25f);
    bar.alarmWhenLess = false;
    bar.UpdateAlarmAnimation(15, 0);
    EXPECT_TRUE(clip.playing);
    bar.BreakAllActions();
    EXPECT_FALSE(clip.playing);
}

class PanelTest : public EngineTest {
  protected:
    // One graphic sits on the main object and the other on a child, so a fade must reach both
    // levels of the hierarchy.
    void SetUp() override {
        EngineTest::SetUp();
        GameObject* go = GameObject::Create("Panel");
        panel.MainObject = go;
        a = go->AddComponent<ui::Image>();
        b = GameObject::Create("Label", go->transform())->AddComponent<ui::Text>();
    }
    UI_Panel panel;
    ui::Graphic* a = nullptr;
    ui::Graphic* b = nullptr;
    int ends = 0;
};

TEST_F(PanelTest, FadeRunsOverItsDurationAndEndsExactly) {
    panel.SetVisibleSlowly(true, 0.1f, [this] { ++ends; });
    Frames(2);
    EXPECT_GT(a->alpha, 0);
    EXPECT_LT(a->alpha, 1);
    EXPECT_FLOAT_EQ(a->alpha, b->alpha);
    Frames(10);
    EXPECT_FLOAT_EQ(a->alpha, 1);
    EXPECT_TRUE(panel.IsVisible);
    EXPECT_EQ(ends, 1);
    panel.SetVisibleSlowly(true, 0.1f, [this] { ++ends; });  // already visible
    EXPECT_EQ(ends, 2);
}

TEST_F(PanelTest, HidingDuringAShowingFadeEndsHidden) {
    panel.SetVisibleSlowly(true, 0.2f, {});
    Frames(3);
    panel.SetVisibleSlowly(false, 0.1f, [this] { ++ends; });
    // The 15 frames last 0.25 s, longer than the 0.2 s showing fade. Had that fade survived, it
    // would have brought alpha back up.
    Frames(15);
    EXPECT_FLOAT_EQ(a->alpha, 0);
    EXPECT_FALSE(panel.IsVisible);
    EXPECT_EQ(ends, 1);
    panel.SetVisibleSlowly(true, 0.2f, {});
    Frames(3);
    panel.SetVisibleInstant(false);  // stops the fade for good
    Frames(15);
    EXPECT_FLOAT_EQ(a->alpha, 0);
}

TEST_F(PanelTest, MissingPartsAreLogged) {
    LogCapture log;
    UI_Panel empty;
    empty.SetVisibleSlowly(true, 1, {});
    EXPECT_TRUE(log.Contains(UI_Panel::kMainObjectError, LogType::Error));
    // Here the main object exists but carries no graphics. The error is logged, yet IsVisible
    // still changes.
    UI_Panel bare;
    bare.MainObject = GameObject::Create("Bare");
    bare.SetVisibleInstant(true);
    EXPECT_TRUE(log.Contains(UI_Panel::kRenderersError, LogType::Error));
    EXPECT_TRUE(bare.IsVisible);
}

TEST(BarCurveTest, PiecewiseLinearHeldFlatOutsideAndReadFromJson) {
    BarCurve c;
    // The keys are given out of order and take effect by time: (0, 0), (1, 1), (2, 0.5). At 1.5
    // the value is halfway between 1 and 0.5, so 0.75. Before the first key and after the last,
    // the end values hold.
    from_json(Json::parse(R"({"keys": [[1, 1], [0, 0], [2, 0.5]]})"), c);
    const std::pair<float, float> cases[] = {{-1, 0},       {0, 0},    {0.5f, 0.5f}, {1, 1},
                                             {1.5f, 0.75f}, {2, 0.5f}, {9, 0.5f}};
    for (auto [t, v] : cases)
        EXPECT_FLOAT_EQ(c.Evaluate(t), v) << t;
    // A curve without keys yields 1, which leaves a speed multiplied by it unchanged.
    EXPECT_FLOAT_EQ(BarCurve().Evaluate(3), 1);
    BarCurve bad;
    EXPECT_ANY_THROW(from_json(Json::parse(R"({"keys": [[1]]})"), bad));
}

class CurveBarTest : public EngineTest {};

// Full speed is 100 units per second here. At half speed the bar falls from 100 to 75 in about
// half a second and reaches 50 in about a second.
TEST_F(CurveBarTest, AFallCurveScalesTheSpeedClamped) {
    GameObject* go = GameObject::Create("Bar");
    auto* bar = go->AddComponent<Tolmek::UI::Bar>();
    bar->mainMask = GameObject::Create("Main", go->transform())->AddComponent<ui::Image>();
    GameObject* m = GameObject::Create("Fall", go->transform());
    bar->decreaseMask = m->AddComponent<ui::Image>();
    GameObject::Create("Fill", m->transform())->AddComponent<ui::Image>();
    bar->_useDecreaseCurve = true;
    bar->_decreaseCurve = BarCurve({{0, 0.5f}});
    bar->Initialize();
    bar->SetValue(50, 100);
    Frames(31);
    EXPECT_NEAR(bar->CurValue, 75, 1.5) << "half speed";
    Frames(31);
    EXPECT_FLOAT_EQ(bar->CurValue, 50);
    bar->_decreaseCurve = BarCurve({{0, 3}});  // clamped to 1
    bar->SetValue(0, 100);
    // A quarter second at full speed takes 25 units off 50. An unclamped factor of 3 would have
    // emptied the bar already.
    Frames(15);  // 0.25 s at full speed
    EXPECT_NEAR(bar->CurValue, 25, 0.5);
}

}  // namespace
