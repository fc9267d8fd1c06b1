/*
 * Defines the value types for vectors, colours, rotations and matrices, the scalar helpers they
 * build on, and a seeded generator. Short operations are inline, while longer ones are defined in
 * math.cpp. Angles are passed in degrees and converted to radians inside. Equality operators
 * compare components exactly, with tolerant comparison left to Approximately and ApproxEqual. X is
 * right, Y is up and Z is forward for the named directions.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace eng {

namespace mathf {
inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
// The smallest positive single-precision value (denormal), the engine's float epsilon.
inline constexpr float kEpsilon = std::numeric_limits<float>::denorm_min();

// Expects lo <= hi. A NaN fails both comparisons and comes back unchanged.
inline float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline int Clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
// Equal ends would divide by zero, so they give 0. Reversed ends work: InverseLerp(10, 0, 2.5) is
// -7.5 / -10 = 0.75.
inline float InverseLerp(float a, float b, float v) {
    return a != b ? Clamp01((v - a) / (b - a)) : 0.0f;
}
// Returns target itself once it is within reach, so repeated calls settle instead of oscillating.
// A negative maxDelta moves away from the target.
inline float MoveTowards(float cur, float target, float maxDelta) {
    if (std::fabs(target - cur) <= maxDelta) return target;
    return cur + (target > cur ? maxDelta : -maxDelta);
}
// Two floats are approximately equal when their difference is below
// max(1e-6 * the larger magnitude, 8 * the smallest positive float).
inline bool Approximately(float a, float b) {
    // The comparison is strict, so without the kEpsilon term two zeros would have a tolerance of 0
    // and count as different.
    return std::fabs(b - a) <
           std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), kEpsilon * 8.0f);
}
// Zero counts as positive, so the result is never 0.
inline float Sign(float v) {
    return v >= 0.0f ? 1.0f : -1.0f;
}
inline float Repeat(float t, float length) {
    // floor rounds down for negatives too, so Repeat(-30, 360) is -30 + 360 = 330. The clamp
    // absorbs rounding at the ends; length must be positive.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}
inline float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.0f);
    // Picks the shorter way round, in (-180, 180]. From 10 to 350 the wrapped difference is 340,
    // which becomes -20.
    return d > 180.0f ? d - 360.0f : d;
}
inline int RoundToInt(float v) {
    // With the default rounding mode 2.5 gives 2 and 3.5 gives 4. The value must fit in an int.
    return static_cast<int>(std::nearbyint(v));
}  // half to even
}  // namespace mathf

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    Vec2 operator*(float s) const { return {x * s, y * s}; }
    Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    bool operator==(const Vec2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
    float SqrLength() const { return x * x + y * y; }
    Vec2 Normalized() const {
        float l = Length();
        // Uses the same cutoff as Vec3: too short to have a reliable direction means a zero
        // result.
        return l > 1e-5f ? *this / l : Vec2{};
    }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    static constexpr Vec3 Zero() { return {0, 0, 0}; }
    static constexpr Vec3 One() { return {1, 1, 1}; }
    static constexpr Vec3 Up() { return {0, 1, 0}; }
    static constexpr Vec3 Down() { return {0, -1, 0}; }
    static constexpr Vec3 Forward() { return {0, 0, 1}; }
    static constexpr Vec3 Back() { return {0, 0, -1}; }
    static constexpr Vec3 Right() { return {1, 0, 0}; }
    static constexpr Vec3 Left() { return {-1, 0, 0}; }
    Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator-() const { return {-x, -y, -z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(Vec3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vec3& operator-=(Vec3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vec3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    // Exact component equality; use ApproxEqual for the engine's vector equality.
    bool operator==(const Vec3&) const = default;
    // An index other than 0 or 1 selects z, so callers must keep i within 0 to 2.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    float SqrLength() const { return x * x + y * y + z * z; }
    Vec3 Normalized() const {
        float l = Length();
        // Lengths of 1e-5 or less give the zero vector instead of amplified noise. The result is
        // therefore not always unit length; Quat::LookRotation checks for this.
        return l > 1e-5f ? *this / l : Vec3{};
    }
};
inline Vec3 operator*(float s, Vec3 v) {
    return v * s;
}
inline float Dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
// Order matters: Cross(Right, Up) is Forward, and swapping the arguments negates it.
inline Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline Vec3 Scale(Vec3 a, Vec3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
inline float Distance(Vec3 a, Vec3 b) {
    return (a - b).Length();
}
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) {
    t = mathf::Clamp01(t);
    return a + (b - a) * t;
}
inline Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * t;
}
inline Vec3 ProjectOnPlane(Vec3 v, Vec3 n) {
    float s = Dot(n, n);
    // Dividing by Dot(n, n) means n need not be unit length. For v = (1, 2, 0) and n = (0, 2, 0)
    // the factor is 4 / 4, leaving (1, 0, 0). A near-zero normal defines no plane, so v is
    // returned.
    return s < 1e-12f ? v : v - n * (Dot(v, n) / s);
}
inline Vec3 MoveTowards(Vec3 cur, Vec3 target, float maxDelta) {
    Vec3 d = target - cur;
    float len = d.Length();
    // The zero test still matters when maxDelta is negative, where the first test fails and d /
    // len would divide by zero.
    if (len <= maxDelta || len == 0.0f) return target;
    return cur + d / len * maxDelta;
}
inline Vec3 ClampMagnitude(Vec3 v, float maxLength) {
    float l = v.Length();
    // Only shortens, keeping the direction: (3, 4, 0) limited to 2.5 is scaled by 0.5 to (1.5, 2,
    // 0).
    return l > maxLength && l > 0 ? v * (maxLength / l) : v;
}
// Two vectors are equal when the squared length of their difference is below 1e-10.
inline bool ApproxEqual(Vec3 a, Vec3 b) {
    return (a - b).SqrLength() < 1e-10f;
}
// Angle in degrees between two directions.
inline float Angle(Vec3 a, Vec3 b) {
    float d = std::sqrt(a.SqrLength() * b.SqrLength());
    // A zero-length input has no direction, so the angle is reported as 0 instead of dividing by
    // zero.
    if (d < 1e-15f) return 0.0f;
    // Rounding can push the cosine slightly past 1, where acos returns NaN; the clamp prevents
    // that.
    return std::acos(mathf::Clamp(Dot(a, b) / d, -1.0f, 1.0f)) * mathf::kRad2Deg;
}

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr Vec4() = default;
    constexpr Vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    bool operator==(const Vec4&) const = default;
};

struct Color {
    // A default colour is opaque white, not transparent black.
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

struct Quat {
    // The default is the identity rotation; all zeros would not be a rotation.
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    static constexpr Quat Identity() { return {0, 0, 0, 1}; }
    bool operator==(const Quat&) const = default;

    // Rotation of `degrees` around `axis`.
    static Quat AngleAxis(float degrees, Vec3 axis);
    // Euler angles in degrees, applied Z, then X, then Y (the engine's convention).
    static Quat Euler(Vec3 degrees);
    static Quat Euler(float x, float y, float z) { return Euler(Vec3{x, y, z}); }
    static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::Up());
    static Quat FromToRotation(Vec3 from, Vec3 to);
    static Quat Slerp(Quat a, Quat b, float t);
    static Quat RotateTowards(Quat from, Quat to, float maxDegrees);
    static float Angle(Quat a, Quat b);
    Vec3 EulerAngles() const;
    // The conjugate equals the inverse only for unit quaternions, so normalize first if the length
    // may have drifted.
    Quat Inverse() const { return {-x, -y, -z, w}; }
    Quat Normalized() const;
};
Quat operator*(Quat a, Quat b);
Vec3 operator*(Quat q, Vec3 v);
inline float Dot(Quat a, Quat b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

// Column-major 4x4 matrix (m[col][row]), as OpenGL expects.
struct Mat4 {
    // Starts as identity. Perspective, Ortho and LookAt write only some entries and rely on these
    // defaults for the others.
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    static Mat4 Identity() { return Mat4{}; }
    static Mat4 TRS(Vec3 t, Quat r, Vec3 s);
    static Mat4 Perspective(float fovYDegrees, float aspect, float nearZ, float farZ);
    static Mat4 Ortho(float l, float r, float b, float t, float n, float f);
    static Mat4 LookAt(Vec3 eye, Vec3 target, Vec3 up);
    Mat4 Inverse() const;
    Vec3 MultiplyPoint(Vec3 p) const;
    Vec4 MultiplyPoint4(Vec3 p) const;
    Vec3 MultiplyVector(Vec3 v) const;
    // Points into this matrix, 16 floats column by column, so it is valid only as long as the
    // matrix is.
    const float* Data() const { return &m[0][0]; }
};
Mat4 operator*(const Mat4& a, const Mat4& b);

// Seeded pseudo-random numbers (xorshift128+), deterministic for a seed.
class Random {
  public:
    explicit Random(uint64_t seed = 0x9E3779B97F4A7C15ull) { Seed(seed); }
    void Seed(uint64_t seed);
    uint64_t NextU64();
    // [0, 1)
    float Value();
    // [min, max] for floats; [min, max) for ints, as the engine's Range does.
    float Range(float min, float max) { return min + (max - min) * Value(); }
    // Two int arguments select this overload, so Range(0, 1) is 0 while Range(0.0f, 1.0f) returns
    // a fraction.
    int Range(int min, int max);
    Vec3 InsideUnitSphere();
    Vec2 InsideUnitCircle();

    // The process-wide generator.
    static Random& Global();

  private:
    // Advanced by each draw; copying a Random copies its position in the sequence.
    uint64_t s_[2];
};

}  // namespace eng
