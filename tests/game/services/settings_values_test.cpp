/*
 * Checks the pure conversions from a slider value to decibels, frames per second, grass density
 * and reference resolution. Each test runs a table with ordinary values, values outside 0 to 1,
 * and NaN, which has to give a usable number too.
 */
#include "game/services/settings_values.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The scale is 20 * log10(volume), so 0.1 gives -20. Infinity is treated as silence, not clamped
// to full volume.
TEST(SettingsValues, MixerDecibelsNeverLeaveTheMixersRange) {
    struct Case {
        float volume, decibels;
    } cases[] = {{1, 0}, {0, -80}, {-1, -80}, {1.7f, 0}, {0.1f, -20}, {kNaN, -80}, {kInf, -80}};
    for (const Case& c : cases)
        EXPECT_NEAR(SettingsValues::MixerDecibels(c.volume), c.decibels, 1e-3) << c.volume;
}

// The rate is 30 + value * 30: 0.999 gives 59.97 and becomes 59, not 60.
TEST(SettingsValues, FrameRateDropsTheFraction) {
    struct Case {
        float value;
        int fps;
    } cases[] = {{0, 30}, {0.5f, 45}, {1, 60}, {0.999f, 59}, {1.7f, 60}, {-3, 30}, {kNaN, 30}};
    for (const Case& c : cases)
        EXPECT_EQ(SettingsValues::TargetFps(c.value, 30, 60), c.fps) << c.value;
}

// From 0.1 up the density is 0.1 + value * 0.4, so 0.2 gives 0.18. At 0.09 the same formula would
// give 0.136, but the cut-off makes it 0.
TEST(SettingsValues, GrassIsNoneBelowATenthElseBetweenTheDensities) {
    struct Case {
        float value, density;
    } cases[] = {{0.09f, 0},   {0.1f, 0.14f}, {0.2f, 0.18f}, {1, 0.5f},
                 {1.5f, 0.5f}, {-1, 0},       {kNaN, 0},     {0, 0}};
    for (const Case& c : cases)
        EXPECT_NEAR(SettingsValues::DetailDensity(c.value, 0.1f, 0.5f), c.density, 1e-6) << c.value;
}

TEST(SettingsValues, InterfaceSizeLerpsTheReferenceResolution) {
    // The names refer to the interface size, so value 0 selects the higher resolution. Halfway, x
    // is 1920 - 320 = 1600.
    const eng::Vec2 small{1920, 1080}, large{1280, 720};
    struct Case {
        float value, x, y;
    } cases[] = {
        {0, 1920, 1080}, {1, 1280, 720}, {0.5f, 1600, 900}, {2, 1280, 720}, {kNaN, 1920, 1080}};
    for (const Case& c : cases) {
        const eng::Vec2 r = SettingsValues::ReferenceResolution(c.value, small, large);
        EXPECT_FLOAT_EQ(r.x, c.x) << c.value;
        EXPECT_FLOAT_EQ(r.y, c.y) << c.value;
    }
}

}  // namespace
