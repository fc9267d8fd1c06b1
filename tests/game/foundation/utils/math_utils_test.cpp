/*
 * Pins down the numeric behaviour of the math helpers by feeding them small inputs whose results
 * can be worked out by hand. Most checks are independent calls with literal arguments; the spring
 * and decay tests instead feed each result into the next step, as a frame loop would. Exact
 * comparison is used where a result must be hit precisely, such as a clamp or a snap, and a
 * tolerance where rounding builds up. Two tests touch shared state: one captures the log and one
 * seeds the global random generator.
 */
#include "game/foundation/utils/math_utils.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/log.hpp"

using eng::Vec3;
using Tolmek::MathfUtils;
using Tolmek::MathUtils;

TEST(MathUtilsTest, ApproximateComparisonsFollowRelativeAndDenormalBounds) {
    // The relative bound is about one millionth of the larger value: near 1e6 a gap of 0.5 passes
    // and 2 does not. Around zero that bound vanishes, so a floor of eight denormal steps takes
    // over, and it is strict: seven steps are equal, eight are not.
    const float tiny = std::numeric_limits<float>::denorm_min();
    struct Case {
        float a, b;
        bool equal;
    } cases[] = {
        {1.0f, 1.0f + 5e-7f, true},   {1.0f, 1.0f + 2e-6f, false}, {1e6f, 1e6f + 0.5f, true},
        {1e6f, 1e6f + 2.0f, false},   {0.0f, 7 * tiny, true},      {0.0f, 8 * tiny, false},
        {-1.0f, -1.0f - 5e-7f, true}, {0.0f, 1e-30f, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MathUtils::Approximately(c.a, c.b), c.equal) << c.a << " vs " << c.b;
    EXPECT_TRUE(MathUtils::VectorsEqual({1, 2, 3}, {1, 2, 3.000009f}));
    EXPECT_FALSE(MathUtils::VectorsEqual({1, 2, 3}, {1, 2, 3.0001f}));
}

TEST(MathUtilsTest, LerpByExpDecayIsFrameRateIndependentAndClamped) {
    EXPECT_EQ(MathUtils::LerpByExpDecay(0, 10, 20, 0), 0.0f);
    EXPECT_FLOAT_EQ(MathUtils::LerpByExpDecay(0, 10, 20, 1), 10.0f * (1.0f - std::exp(-20.0f)));
    // A negative decay is treated as zero. Without the clamp the factor 1 - e^5 would throw the
    // value to about -1177 instead of leaving it at 2.
    EXPECT_EQ(MathUtils::LerpByExpDecay(2, 10, -5, 1), 2.0f);
    EXPECT_EQ(MathUtils::LerpByExpDecay(2, 10, 1e30f, 1), 10.0f);
    // Sixty small steps reach the same value as one step of the whole second.
    float stepped = 0.0f;
    // Each step multiplies the remaining gap by e^(-3/60), so sixty steps multiply it by e^-3, and
    // both routes end near 9.502.
    for (int i = 0; i < 60; ++i)
        stepped = MathUtils::LerpByExpDecay(stepped, 10, 3, 1.0f / 60);
    EXPECT_NEAR(stepped, MathUtils::LerpByExpDecay(0, 10, 3, 1), 1e-4f);
}

TEST(MathUtilsTest, SpringStepSnapsOnDegenerateStepAndSettlesOnTarget) {
    // A zero time step, or a frequency of zero or less, puts the position on the target and clears
    // the velocity, both passed by reference.
    for (auto [freq, dt] : {std::pair{2.0f, 0.0f}, {0.0f, 0.1f}, {-1.0f, 0.1f}}) {
        float x = 3, v = 5;
        MathUtils::SpringStep(x, v, 7, freq, dt, 1);
        EXPECT_EQ(x, 7.0f);
        EXPECT_EQ(v, 0.0f);
    }
    float x = 0, v = 0;
    float previous = 0;
    for (int i = 0; i < 300; ++i) {
        MathUtils::SpringStep(x, v, 1, 2, 1.0f / 60, 1);
        EXPECT_GE(x, previous - 1e-6f);  // critically damped: no overshoot back
        EXPECT_LE(x, 1.0f + 1e-5f);
        previous = x;
    }
    EXPECT_NEAR(x, 1.0f, 1e-3f);
    Vec3 p{}, pv{};
    // The vector form must give exactly the scalar result on each axis; y is compared here, with
    // target 2 and a damping of 0.5.
    MathUtils::SpringStep(p, pv, {1, 2, 3}, 2, 1.0f / 60, 0.5f);
    float sx = 0, sv = 0;
    MathUtils::SpringStep(sx, sv, 2, 2, 1.0f / 60, 0.5f);
    EXPECT_EQ(p.y, sx);
    EXPECT_EQ(pv.y, sv);
}

TEST(MathUtilsTest, QuadraticRootsComeInTheStatedOrder) {
    // The discriminants are 0, 16 and -16: a double root is listed once, two roots come with the
    // larger first here, and no real root gives an empty list.
    EXPECT_EQ(MathUtils::SolveQuadraticEquation(1, -2, 1), std::vector<float>{1.0f});
    EXPECT_EQ(MathUtils::SolveQuadraticEquation(1, 0, -4), (std::vector<float>{2.0f, -2.0f}));
    EXPECT_TRUE(MathUtils::SolveQuadraticEquation(1, 0, 4).empty());
}

TEST(MathUtilsTest, ScalarFormulas) {
    const float pi = eng::mathf::kPi;
    EXPECT_EQ(MathUtils::Round(2.5f, 1), 3.0f);
    EXPECT_EQ(MathUtils::Round(2.4f, 1), 2.0f);
    // Matches adding a half and cutting toward zero: -0.7 + 0.5 = -0.2 becomes 0, just as 2.4 +
    // 0.5 = 2.9 becomes 2.
    EXPECT_EQ(MathUtils::Round(-0.7f, 1), 0.0f);
    EXPECT_FLOAT_EQ(MathUtils::ArcCotangent(0), pi / 2);
    // Negative input gives a negative angle, as atan(1/x) does, not the 3π/4 of the convention
    // with range 0 to π.
    EXPECT_FLOAT_EQ(MathUtils::ArcCotangent(-1), -pi / 4);
    EXPECT_FLOAT_EQ(MathUtils::ArcCotangent(1), pi / 4);
    EXPECT_EQ(MathUtils::GreatestCommonDivisor(12, -18), 6);
    EXPECT_EQ(MathUtils::GreatestCommonDivisor(-7, 0), 7);
    EXPECT_EQ(MathUtils::GreatestCommonDivisor(0, 0), 0);
    // The remainder of the smallest int by -1 overflows in C++, so this pair needs care in the
    // implementation.
    EXPECT_EQ(MathUtils::GreatestCommonDivisor(std::numeric_limits<int>::min(), -1), 1);
    // The modifier is a percentage: 80 raised by 25 is 100, and removing it divides by 1.25 to
    // return to 80.
    EXPECT_FLOAT_EQ(MathUtils::RemoveModifier(MathUtils::Modify(80, 25), 25), 80);
    EXPECT_EQ(MathUtils::Modify(80, 1e-45f), 80.0f);
    EXPECT_FLOAT_EQ(MathfUtils::Modify(80, 25), 100.0f);
    EXPECT_FLOAT_EQ(MathUtils::CalculcatePBF(100, 10, 3), 120);
    // A count of 3 adds 20, but a count of 0 adds nothing and does not go below the base of 100.
    EXPECT_FLOAT_EQ(MathUtils::CalculcatePBF(100, 10, 0), 100);
    EXPECT_EQ(MathUtils::SinSmoothing(-1), 0.0f);
    EXPECT_FLOAT_EQ(MathUtils::SinSmoothing(0.5f), 0.5f);
    EXPECT_EQ(MathUtils::LerpByParabola(0.5f), 1.0f);
}

TEST(MathUtilsTest, ProportionByZeroLogsAndReturnsTheQuotient) {
    eng::LogCapture log;
    // The division still runs after the error is logged, so callers receive infinity and must cope
    // with it.
    EXPECT_TRUE(std::isinf(MathUtils::Proportion(2, 1, 0)));
    EXPECT_TRUE(log.Contains("Деление на 0", eng::LogType::Error));
    EXPECT_FLOAT_EQ(MathUtils::Proportion(2, 3, 4), 1.5f);
}

TEST(MathUtilsTest, CurveLengths) {
    // The middle point lies on the line from a to b, so the curve is straight and its length is
    // 3√3, about 5.196, at any resolution.
    Vec3 a{0, 0, 0}, mid{1, 1, 1}, b{3, 3, 3};
    for (int resolution : {1, 2, 7})
        EXPECT_NEAR(MathUtils::GetBezierCurveLength(a, mid, b, resolution), (b - a).Length(),
                    1e-4f);
    EXPECT_EQ(MathUtils::GetBezierCurveLength(a, {5, 0, 0}, b, 0), 0.0f);
    EXPECT_NEAR(MathUtils::ApproximateCubicBezierLength(a, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, 16),
                3.0f, 1e-4f);
    // The curve runs between the two inner points: 0 gives the second point and 1 the third.
    EXPECT_EQ(MathUtils::LerpByCatmullRom({0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, 0),
              Vec3(1, 0, 0));
    EXPECT_EQ(MathUtils::LerpByCatmullRom({0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, 1),
              Vec3(2, 0, 0));
    auto line = [](float t) { return Vec3{4 * t, 0, 0}; };
    EXPECT_FLOAT_EQ(MathUtils::ApproximateCurveLength(line, 0.25f, 0.75f, 3), 2.0f);
}

TEST(MathUtilsTest, CurveLengthTableMapsLengthsToParameters) {
    // Four segments give five running lengths, starting at 0 and ending at the total.
    MathUtils::CurveLengthTable table([](float t) { return Vec3{4 * t, 0, 0}; }, 4);
    EXPECT_EQ(table.Lengths(), (std::vector<float>{0, 1, 2, 3, 4}));
    EXPECT_EQ(table.TotalLength(), 4.0f);
    // Length 2.5 lies halfway between the entries 2 (t 0.5) and 3 (t 0.75), giving 0.625. Lengths
    // outside the table clamp to 0 or 1.
    struct Case {
        float s, t;
    } cases[] = {{2.5f, 0.625f}, {-1, 0}, {0, 0}, {4, 1}, {9, 1}, {1, 0.25f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(table.GetTAtLength(c.s), c.t) << c.s;
}

TEST(MathUtilsTest, BoxMullerSamplesLookStandardNormal) {
    // A fixed seed makes the sample repeatable. With 8000 values the mean has a standard error of
    // about 0.011 and the mean square about 0.016, so the limits below leave more than four of
    // each.
    eng::Random::Global().Seed(7);
    double sum = 0, sumSq = 0;
    const int n = 4000;
    for (int i = 0; i < n; ++i) {
        auto [a, b] = MathUtils::BoxMullerSample();
        ASSERT_TRUE(std::isfinite(a) && std::isfinite(b));
        sum += a + b;
        sumSq += a * a + b * b;
    }
    EXPECT_NEAR(sum / (2 * n), 0.0, 0.05);
    EXPECT_NEAR(sumSq / (2 * n), 1.0, 0.08);
}
