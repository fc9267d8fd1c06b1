#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/core/math.hpp"

namespace Tolmek {

// Stateless scalar formulas, frame-rate independent smoothing, a damped spring and curves.
// Main thread only (the random helpers draw from the process-wide generator).
class MathUtils {
  public:
    using CurveFunction = std::function<eng::Vec3(float)>;

    // |b - a| < max(1e-6 * max(|a|, |b|), 8 * smallest positive float).
    static bool Approximately(float a, float b) { return eng::mathf::Approximately(a, b); }
    static bool ApproximatelyZero(float a) { return eng::mathf::Approximately(a, 0.0f); }
    // Squared length of the difference below 1e-10.
    static bool VectorsEqual(eng::Vec3 a, eng::Vec3 b) { return eng::ApproxEqual(a, b); }

    static int GreatestCommonDivisor(int a, int b);
    static float Modify(float source, float modPerc);
    static float RemoveModifier(float source, float modPerc);
    // Real roots of a*x^2 + b*x + c (a != 0): none, one, or (-b + sqrt D) / 2a then (-b - sqrt D) /
    // 2a.
    static std::vector<float> SolveQuadraticEquation(float a, float b, float c);
    static float Proportion(float x2, float y1, float y2);
    static float CalculcatePBF(float value, float pbf, int level);
    static float ArcCotangent(float angle);
    static float SinSmoothing(float normalizedValue);
    static std::pair<float, float> RandomGaussian(float mean, float variance);
    static std::pair<float, float> BoxMullerSample();
    static float LerpByParabola(float x);
    // curValue + (endValue - curValue) * clamp01(1 - e^(-rate * t)).
    static float LerpByExpDecay(float curValue, float endValue, float rate, float t);
    static eng::Vec3 LerpByExpDecay(eng::Vec3 curValue, eng::Vec3 endValue, float rate, float t);
    // One implicit Euler step of a damped spring (freq in hertz, zeta the damping ratio).
    // freq <= 0 or deltaTime <= 0 snaps to the target with zero velocity.
    static void SpringStep(float& curValue, float& velocity, float targetValue, float freq,
                           float deltaTime, float zeta);
    static void SpringStep(eng::Vec3& curPosition, eng::Vec3& velocity, eng::Vec3 targetPosition,
                           float freq, float deltaTime, float zeta);
    static float Round(float value, float precision);

    static eng::Vec3 LerpByBezier(eng::Vec3 p1, eng::Vec3 p2, eng::Vec3 p3, float t);
    static float GetBezierCurveLength(eng::Vec3 p1, eng::Vec3 p2, eng::Vec3 p3, int resolution);
    static eng::Vec3 LerpByCubicBezier(eng::Vec3 p0, eng::Vec3 p1, eng::Vec3 p2, eng::Vec3 p3,
                                       float t);
    static float ApproximateCubicBezierLength(eng::Vec3 p0, eng::Vec3 p1, eng::Vec3 p2,
                                              eng::Vec3 p3, int resolution);
    static eng::Vec3 GetCubicBezierTangent(eng::Vec3 p0, eng::Vec3 p1, eng::Vec3 p2, eng::Vec3 p3,
                                           float t);
    static eng::Vec3 LerpByCatmullRom(eng::Vec3 p1, eng::Vec3 p2, eng::Vec3 p3, eng::Vec3 p4,
                                      float t);
    static float ApproximateCurveLength(const CurveFunction& curveFunction, int steps);
    static float ApproximateCurveLength(const CurveFunction& curveFunc, float tStart, float tEnd,
                                        int steps);

    // Arc length sampled once in equal parameter steps; maps a length back to the parameter.
    class CurveLengthTable {
      public:
        CurveLengthTable(const CurveFunction& curveFunc, int steps);
        float TotalLength() const { return totalLength_; }
        float GetTAtLength(float s) const;
        const std::vector<float>& Lengths() const { return _lengths; }

      private:
        std::vector<float> _lengths;
        int _steps = 0;
        float totalLength_ = 0;
    };

    static constexpr const char* kDivisionByZeroText = "Деление на 0";
};

// Duplicates of two MathUtils formulas; Modify tests an exact zero.
class MathfUtils {
  public:
    static int GreatestCommonDivisor(int a, int b) {
        return MathUtils::GreatestCommonDivisor(a, b);
    }
    static float Modify(float source, float modifierPercent);
};

}  // namespace Tolmek
