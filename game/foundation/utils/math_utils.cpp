/*
 * Provides percentage formulas, smoothing, normally distributed samples, a spring and curve
 * helpers. Percent arguments are whole percents, so 20 means a fifth more. The Bezier length
 * methods wrap their curve in a lambda and hand it to ApproximateCurveLength, which adds up
 * straight chords. CurveLengthTable keeps the same running sums to turn a distance back into a
 * curve parameter. The vector spring runs the scalar one on each axis.
 */
#include "game/foundation/utils/math_utils.hpp"

#include <cmath>
#include <cstdint>

#include "engine/core/log.hpp"

namespace Tolmek {

using eng::Vec3;
namespace mathf = eng::mathf;

int MathUtils::GreatestCommonDivisor(int a, int b) {
    // Wide arithmetic: the smallest int divided by -1 or negated would overflow.
    int64_t x = a, y = b;
    // Euclid's steps: 12 and 18 become 18 and 12, then 12 and 6, then 6 and 0, giving 6. Two zeros
    // give 0.
    while (y != 0) {
        int64_t r = x % y;
        x = y;
        y = r;
    }
    // The remainder takes the sign of the dividend, so x can end up negative.
    return static_cast<int>(x < 0 ? -x : x);
}

float MathUtils::Modify(float source, float modPerc) {
    if (ApproximatelyZero(modPerc)) return source;
    return source * (1.0f + modPerc / 100.0f);
}

// Undoes Modify: 230 with 15 percent gives 230 / 115 * 100 = 200. modPerc must not be -100, which
// makes the divisor zero.
float MathUtils::RemoveModifier(float source, float modPerc) {
    if (ApproximatelyZero(source)) return source;
    return source / (modPerc + 100.0f) * 100.0f;
}

std::vector<float> MathUtils::SolveQuadraticEquation(float a, float b, float c) {
    // For x^2 - 3x + 2 this is 9 - 8 = 1, and the roots come out as 2, then 1.
    float d = b * b - 4.0f * a * c;
    if (d < 0.0f) return {};
    if (ApproximatelyZero(d)) return {-b / (2.0f * a)};
    float sq = std::sqrt(d);
    return {(-b + sq) / (2.0f * a), (-b - sq) / (2.0f * a)};
}

// Scales x2 by the ratio y1 / y2: 10 with 3 and 6 gives 5. y2 must not be zero.
float MathUtils::Proportion(float x2, float y1, float y2) {
    if (ApproximatelyZero(y2)) eng::Log::Error(kDivisionByZeroText);
    return y1 / y2 * x2;
}

float MathUtils::CalculcatePBF(float value, float pbf, int level) {
    // Each level above the first adds pbf percent of the base, without compounding: 100 with pbf 5
    // at level 4 gives 115. Level 1 and below add nothing.
    return value + value / 100.0f * (static_cast<float>(std::max(level - 1, 0)) * pbf);
}

float MathUtils::ArcCotangent(float angle) {
    // The argument is a cotangent value and the result is in radians, above -pi/2 and up to pi/2,
    // with a jump at 0.
    return angle >= 0.0f ? mathf::kPi / 2.0f - std::atan(angle)
                         : -mathf::kPi / 2.0f - std::atan(angle);
}

float MathUtils::SinSmoothing(float normalizedValue) {
    float t = mathf::Clamp01(normalizedValue);
    // The rising half of a sine wave mapped to 0 to 1, flat at both ends: 0.25 gives about 0.146
    // and 0.5 gives 0.5.
    return mathf::Clamp01((std::sin(t * mathf::kPi - mathf::kPi / 2.0f) + 1.0f) / 2.0f);
}

std::pair<float, float> MathUtils::RandomGaussian(float mean, float variance) {
    auto [z1, z2] = BoxMullerSample();
    // The second argument multiplies unit-normal samples directly, so it works as a standard
    // deviation.
    return {z1 * variance + mean, z2 * variance + mean};
}

std::pair<float, float> MathUtils::BoxMullerSample() {
    eng::Vec2 p;
    float s = 0.0f;
    // The polar form needs s strictly between 0 and 1: zero breaks the logarithm and the division,
    // and above 1 the root's argument turns negative.
    do {
        p = eng::Random::Global().InsideUnitCircle();
        s = p.SqrLength();
    } while (s <= 0.0f || s >= 1.0f);
    float f = std::sqrt(-2.0f * std::log(s) / s);
    return {p.x * f, p.y * f};
}

float MathUtils::LerpByParabola(float x) {
    // Rises from 0 at x = 0 to 1 at x = 0.5 and back to 0 at x = 1. x is not clamped, so values
    // outside that span go negative.
    return 4.0f * (x - x * x);
}

float MathUtils::LerpByExpDecay(float curValue, float endValue, float rate, float t) {
    // The remaining distance shrinks by e^(-rate * t), so two half steps land where one full step
    // does. Rate 2 over 0.5 s covers about 63 percent.
    return curValue + (endValue - curValue) * mathf::Clamp01(1.0f - std::exp(-rate * t));
}

Vec3 MathUtils::LerpByExpDecay(Vec3 curValue, Vec3 endValue, float rate, float t) {
    return curValue + (endValue - curValue) * mathf::Clamp01(1.0f - std::exp(-rate * t));
}

void MathUtils::SpringStep(float& curValue, float& velocity, float targetValue, float freq,
                           float deltaTime, float zeta) {
    if (freq <= 0.0f || deltaTime <= 0.0f) {
        curValue = targetValue;
        velocity = 0.0f;
        return;
    }
    // The new position and velocity are solved together from the forces at the end of the step, so
    // with a non-negative zeta a long frame does not make the spring blow up.
    float h = deltaTime;
    float omega = 2.0f * mathf::kPi * freq;
    float f = 1.0f + 2.0f * h * zeta * omega;
    float hOmega2 = h * omega * omega;
    float h2Omega2 = h * h * omega * omega;
    float det = f + h2Omega2;
    // Both results need the old state, and curValue is overwritten before velocity is computed.
    float x = curValue, v = velocity;
    curValue = (f * x + h * v + h2Omega2 * targetValue) / det;
    velocity = (v + hOmega2 * (targetValue - x)) / det;
}

void MathUtils::SpringStep(Vec3& curPosition, Vec3& velocity, Vec3 targetPosition, float freq,
                           float deltaTime, float zeta) {
    for (int i = 0; i < 3; ++i)
        SpringStep(curPosition[i], velocity[i], targetPosition[i], freq, deltaTime, zeta);
}

float MathUtils::Round(float value, float precision) {
    // For non-negative values this picks the nearest multiple of precision, halves going up: with
    // 5, 12 becomes 10 and 13 becomes 15. precision must not be zero.
    float r = std::fmod(value, precision);
    return r >= precision / 2.0f ? value - r + precision : value - r;
}

// The curve starts at p1 and ends at p3; p2 only pulls it.
Vec3 MathUtils::LerpByBezier(Vec3 p1, Vec3 p2, Vec3 p3, float t) {
    float u = 1.0f - t;
    return p1 * (u * u) + p2 * (2.0f * u * t) + p3 * (t * t);
}

float MathUtils::GetBezierCurveLength(Vec3 p1, Vec3 p2, Vec3 p3, int resolution) {
    return ApproximateCurveLength([&](float t) { return LerpByBezier(p1, p2, p3, t); }, resolution);
}

Vec3 MathUtils::LerpByCubicBezier(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t) {
    float u = 1.0f - t;
    return p0 * (u * u * u) + p1 * (3.0f * u * u * t) + p2 * (3.0f * u * t * t) + p3 * (t * t * t);
}

float MathUtils::ApproximateCubicBezierLength(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, int resolution) {
    return ApproximateCurveLength([&](float t) { return LerpByCubicBezier(p0, p1, p2, p3, t); },
                                  resolution);
}

Vec3 MathUtils::GetCubicBezierTangent(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t) {
    float u = 1.0f - t;
    // The derivative by t, not normalised, so its length varies along the curve.
    return (p1 - p0) * (3.0f * u * u) + (p2 - p1) * (6.0f * u * t) + (p3 - p2) * (3.0f * t * t);
}

Vec3 MathUtils::LerpByCatmullRom(Vec3 p1, Vec3 p2, Vec3 p3, Vec3 p4, float t) {
    float t2 = t * t, t3 = t2 * t;
    // Runs from p2 at t = 0 to p3 at t = 1; p1 and p4 only shape the slopes there.
    return (p2 * 2.0f + (p3 - p1) * t + (p1 * 2.0f - p2 * 5.0f + p3 * 4.0f - p4) * t2 +
            (-p1 + p2 * 3.0f - p3 * 3.0f + p4) * t3) *
           0.5f;
}

float MathUtils::ApproximateCurveLength(const CurveFunction& curveFunction, int steps) {
    return ApproximateCurveLength(curveFunction, 0.0f, 1.0f, steps);
}

float MathUtils::ApproximateCurveLength(const CurveFunction& curveFunc, float tStart, float tEnd,
                                        int steps) {
    Vec3 previous = curveFunc(tStart);
    float length = 0.0f;
    // Chords cut corners, so more steps bring the sum closer to the true length. With steps of 0
    // or less the result is 0.
    for (int i = 1; i <= steps; ++i) {
        float frac = static_cast<float>(i) / static_cast<float>(steps);
        Vec3 point = curveFunc(tStart + (tEnd - tStart) * mathf::Clamp01(frac));
        length += (point - previous).Length();
        previous = point;
    }
    return length;
}

MathUtils::CurveLengthTable::CurveLengthTable(const CurveFunction& curveFunc, int steps)
    : _steps(steps) {
    // Entry k is the length from the start to parameter k / steps, so the entries never decrease
    // and the first is 0.
    _lengths.push_back(0.0f);
    Vec3 previous = curveFunc(0.0f);
    float sum = 0.0f;
    for (int i = 1; i <= steps; ++i) {
        Vec3 point = curveFunc(static_cast<float>(i) / static_cast<float>(steps));
        sum += (point - previous).Length();
        _lengths.push_back(sum);
        previous = point;
    }
    totalLength_ = sum;
}

float MathUtils::CurveLengthTable::GetTAtLength(float s) const {
    if (s <= 0.0f) return 0.0f;
    if (s >= totalLength_) return 1.0f;
    float steps = static_cast<float>(_steps);
    for (size_t k = 1; k < _lengths.size(); ++k) {
        // Stops at the first entry not below s and interpolates inside that step. With lengths 0,
        // 2, 6 and s = 4, u is 0.5 between parameters 0.5 and 1, giving 0.75.
        if (s > _lengths[k]) continue;
        float l0 = _lengths[k - 1], l1 = _lengths[k];
        float u = l1 > l0 ? mathf::Clamp01((s - l0) / (l1 - l0)) : 0.0f;
        float t0 = static_cast<float>(k - 1) / steps, t1 = static_cast<float>(k) / steps;
        return t0 + (t1 - t0) * u;
    }
    return 1.0f;
}

float MathfUtils::Modify(float source, float modifierPercent) {
    if (modifierPercent == 0.0f) return source;
    // 200 with -25 gives 200 * 75 * 0.01 = 150.
    return source * (modifierPercent + 100.0f) * 0.01f;
}

}  // namespace Tolmek
