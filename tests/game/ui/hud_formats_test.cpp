/*
 * Checks the pure helpers of HudFormats that turn game values into HUD texts, slot counts and
 * joystick axes. Tables of inputs and expected results run through them without an engine fixture,
 * with rows at the edges: ties, values out of range, NaN and zero sizes.
 */
#include "game/ui/hud/hud_formats.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace HudFormats;

namespace {

TEST(HudFormatsTest, PercentTextsRoundHalfToEvenAndCarryTheirSign) {
    struct Case {
        float xpPerc;
        const char* growth;
    };
    // Ties go to the even number, and results stay within 0 and 100, so -5 reads 0% and 140 reads
    // 100%.
    for (const Case& c : {Case{62.5f, "62%"}, Case{63.5f, "64%"}, Case{0.4f, "0%"}, Case{-5, "0%"},
                          Case{140, "100%"}, Case{99.5f, "100%"}})
        EXPECT_EQ(GrowthPercent(c.xpPerc), c.growth) << c.xpPerc;
    // NaN compares false with both ends of a range, so a plain range check would let it through.
    EXPECT_EQ(GrowthPercent(std::numeric_limits<float>::quiet_NaN()), "0%");

    struct Signed {
        int percent;
        const char* text;
    };
    for (const Signed& c : {Signed{0, ""}, Signed{20, "+20%"}, Signed{-30, "-30%"}})
        EXPECT_EQ(SignedPercent(c.percent), c.text) << c.percent;

    struct Malus {
        float multiplier;
        int percent;
    };
    // The malus is the multiplier's distance from 1: 0.75 gives (0.75 - 1) * 100 = -25.
    for (const Malus& c : {Malus{1, 0}, Malus{0.75f, -25}, Malus{0.5f, -50}, Malus{0, -100}})
        EXPECT_EQ(FamilyMalusPercent(c.multiplier), c.percent) << c.multiplier;
}

TEST(HudFormatsTest, PlayTimeShowsWholeSecondsAndHoursPastTwoDigits) {
    struct Case {
        int64_t seconds;
        const char* text;
    };
    // 3725 s is 1 h, 2 min and 5 s; 360000 s is 100 h, so the hour field widens instead of
    // wrapping.
    for (const Case& c : {Case{0, "00:00:00"}, Case{3725, "01:02:05"}, Case{59, "00:00:59"},
                          Case{360000, "100:00:00"}, Case{-4, "00:00:00"}})
        EXPECT_EQ(PlayTime(c.seconds), c.text) << c.seconds;
}

TEST(HudFormatsTest, FreeCarrySlotsCountEveryCarrierLessWhatFollowersHold) {
    struct Case {
        bool handsEmpty, spouse;
        int children, held, slots;
    };
    // First row: hands, spouse and one child make 3, less 1 held leaves 2. In the last row the
    // negative counts are taken as 0; used as they stand they would give 1 + 1 - 1 + 2 = 3.
    const Case cases[] = {
        {true, true, 1, 1, 2},                            // the spouse carries one of three slots
        {false, false, 0, 0, 0},                          // nobody can carry: the badge hides
        {true, false, 0, 0, 1},  {false, true, 2, 3, 0},  // never below 0
        {true, true, -1, -2, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FreeCarrySlots(c.handsEmpty, c.spouse, c.children, c.held), c.slots)
            << c.handsEmpty << c.spouse << c.children << c.held;
}

TEST(HudFormatsTest, TheJoystickReadsTheKnobOffsetAgainstItsRadiusAndTop) {
    struct Case {
        eng::Vec2 d;
        float radius, top;
        float hor, vert, knobX, knobY;
        bool usable;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Sideways the offset is divided by the radius, forward by the top and scaled by 1.15: (-30,
    // 40) with radius 100 and top 50 gives -0.3 and 40 / 50 * 1.15 = 0.92.
    const Case cases[] = {
        {{500, 0}, 100, 100, 1, 0, 100, 0, true},           // far right: on the rim
        {{0, 87}, 100, 100, 0, 1, 0, 87, true},             // forward saturates at 1/1.15 of R
        {{0, -50}, 100, 100, 0, -0.575f, 0, -50, true},     // backwards
        {{-30, 40}, 100, 50, -0.3f, 0.92f, -30, 40, true},  // a wide, flat rectangle
        {{50, 50}, 0, 100, 0, 0, 0, 0, false},              // no width: nothing reaches movement
        {{50, 50}, 100, 0, 0, 0, 0, 0, false},              // no height
        {{nan, 1}, 100, 100, 0, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        const JoystickReading r = ReadJoystick(c.d, c.radius, c.top, 1.15f);
        EXPECT_EQ(r.usable, c.usable) << c.d.x << "," << c.d.y;
        EXPECT_NEAR(r.horAxis, c.hor, 1e-4f) << c.d.x << "," << c.d.y;
        EXPECT_NEAR(r.vertAxis, c.vert, 1e-3f) << c.d.x << "," << c.d.y;
        EXPECT_NEAR(r.knob.x, c.knobX, 1e-3f);
        EXPECT_NEAR(r.knob.y, c.knobY, 1e-3f);
        EXPECT_TRUE(std::isfinite(r.horAxis) && std::isfinite(r.vertAxis));
    }
}

}  // namespace
