/*
 * Drives a health-style Bar through real engine frames and checks what it shows: the animated
 * number in CurValue, the fill of its masks, its text and its warning blink. The fixture's Make
 * builds the bar under one object, adds a rise or fall layer on request and calls Initialize last,
 * so a test must call Make before it touches the fixture's bar. SetValue starts an animated change
 * where a layer exists, SetValueInstantly sets the starting point, and Frames then moves time on.
 * FormatValue is static and is checked from a table without a bar.
 */
#include <gtest/gtest.h>

#include "engine/scene/game_object.hpp"
#include "engine/time/time.hpp"
#include "engine/ui/widgets.hpp"
#include "game/ui/bar.hpp"
#include "tests/support/engine_fixture.hpp"

using namespace eng;
using Tolmek::UI::Bar;

namespace {

class BarTest : public EngineTest {
  protected:
    // Builds a mask with a fill image as its child and hands back both: the mask as the result,
    // the fill through the out parameter. The two are separate because the tests expect different
    // amounts on them, such as a fill of 1.0 under a mask of 0.5.
    ui::Image* Layer(GameObject* parent, const char* name, ui::Image** fill) {
        GameObject* m = GameObject::Create(name, parent->transform());
        auto* mask = m->AddComponent<ui::Image>();
        *fill = GameObject::Create("Fill", m->transform())->AddComponent<ui::Image>();
        return mask;
    }
    Bar* Make(bool rise, bool fall) {
        GameObject* go = GameObject::Create("Bar");
        bar = go->AddComponent<Bar>();
        bar->mainMask = GameObject::Create("Main", go->transform())->AddComponent<ui::Image>();
        if (rise) bar->increaseMask = Layer(go, "Rise", &riseFill);
        if (fall) bar->decreaseMask = Layer(go, "Fall", &fallFill);
        bar->valueText = GameObject::Create("Text", go->transform())->AddComponent<ui::Text>();
        bar->Initialize();
        return bar;
    }
    Bar* bar = nullptr;
    ui::Image* riseFill = nullptr;
    ui::Image* fallFill = nullptr;
};

TEST_F(BarTest, AFallShowsTheShrinkingBandAndEndsAfterHalfASecond) {
    Make(false, true);
    // The main mask drops to 0.5 at once, while CurValue still travels down from 100 and the fall
    // layer covers the difference.
    bar->SetValue(50, 100);
    EXPECT_FLOAT_EQ(bar->mainMask->fillAmount, 0.5f);
    EXPECT_FLOAT_EQ(fallFill->fillAmount, 1.0f);
    EXPECT_FLOAT_EQ(bar->decreaseMask->fillAmount, 0.5f);
    Frames(15);  // 0.25 s
    EXPECT_NEAR(bar->CurValue, 75, 1.0);
    // 15 + 16 frames make about 0.52 s, just past the half second, so the end value can be
    // compared exactly.
    Frames(16);
    EXPECT_FLOAT_EQ(bar->CurValue, 50);
    EXPECT_FLOAT_EQ(bar->decreaseMask->fillAmount, 0);
}

TEST_F(BarTest, ARiseWaitsForItsDelayUnlessToldNotTo) {
    Make(true, false);
    bar->SetValueInstantly(50, 100);
    bar->SetValue(80, 100);
    EXPECT_FLOAT_EQ(riseFill->fillAmount, 0.8f);
    EXPECT_FLOAT_EQ(bar->increaseMask->fillAmount, 0.5f);
    // 25 frames are about 0.42 s and still inside the delay; the 30 that follow bring the total to
    // about 0.92 s, by which time the rise has begun.
    Frames(25);
    EXPECT_FLOAT_EQ(bar->CurValue, 50) << "still waiting";
    Frames(30);
    EXPECT_GT(bar->CurValue, 50);
    bar->SetValueInstantly(50, 100);
    bar->SetValue(80, 100, true);
    Frames(2);
    EXPECT_GT(bar->CurValue, 50) << "without delay it grows at once";
}

TEST_F(BarTest, TheShownFractionSurvivesAChangeOfMaximumAndAFallWithoutLayerIsInstant) {
    Make(false, false);
    bar->SetValueInstantly(50, 100);
    // 50 of 100 and 100 of 200 are the same fraction, so CurValue reads 100 with no frame passing.
    bar->SetValue(100, 200);
    EXPECT_FLOAT_EQ(bar->CurValue, 100);
    bar->SetValue(10, 200);
    EXPECT_FLOAT_EQ(bar->CurValue, 10);
}

TEST_F(BarTest, TextFormats) {
    struct Case {
        Bar::ValueDisplay d;
        float v, m;
        const char* text;
    } cases[] = {
        {Bar::ValueDisplay::Value, 4.2f, 100, "5"},
        {Bar::ValueDisplay::Percent, 4.2f, 10, "42%"},
        {Bar::ValueDisplay::Percent, 3, 0, "100%"},
        {Bar::ValueDisplay::Ratio, 35, 100, "35/100"},
        {Bar::ValueDisplay::None, 35, 100, ""},
        // Large and small values keep the plain number form.
        {Bar::ValueDisplay::Value, 1234567, 2000000, "1234567"},
        {Bar::ValueDisplay::Value, 123456789.0f, 2e9f, "123456792"},
        {Bar::ValueDisplay::Ratio, 1234567, 2000000, "1234567/2000000"},
        {Bar::ValueDisplay::Percent, 2e8f, 1e6f, "20000%"},
        {Bar::ValueDisplay::Value, -0.4f, 100, "0"},
    };
    // The last argument is a step, and the value is rounded up to a multiple of it: 4.2 gives 5
    // with step 1 and 4.5 with step 0.5. -0.4 rounds up to zero and must print without a minus
    // sign. 123456789 has no exact float, so its nearest one, 123456792, is printed.
    for (const Case& c : cases)
        EXPECT_EQ(Bar::FormatValue(c.d, c.v, c.m, 1), c.text) << c.v << " of " << c.m;
    EXPECT_EQ(Bar::FormatValue(Bar::ValueDisplay::Value, 4.2f, 100, 0.5f), "4.5");
    EXPECT_EQ(Bar::FormatValue(Bar::ValueDisplay::Value, 0.01f, 100, 0.1f), "0.1");
    Make(false, false);
    bar->SetValueInstantly(0, 0);
    EXPECT_FLOAT_EQ(bar->mainMask->fillAmount, 1) << "a maximum of 0 shows full";
}

TEST_F(BarTest, ABarBelowTheThresholdBlinksRed) {
    auto* b2 = GameObject::Create("Bar2")->AddComponent<Bar>();
    b2->blinkImage = GameObject::Create("Img")->AddComponent<ui::Image>();
    b2->Initialize();
    b2->SetValueInstantly(4, 100);
    Frames(90);  // past a period boundary, then into the next period's middle
    EXPECT_TRUE(b2->CurBlinkState());
    b2->SetValueInstantly(50, 100);
    // 61 frames are just over one second, which gives the blink time to end after the value has
    // risen.
    Frames(61);
    EXPECT_FALSE(b2->CurBlinkState());
    EXPECT_FLOAT_EQ(b2->blinkImage->color.g, 1) << "back to the start colour";
}

}  // namespace
