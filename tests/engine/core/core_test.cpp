/*
 * Checks the engine's core helpers: signals, approximate maths and rotations, UTF-8 decoding and
 * log capture. The tests share no fixture and each builds its own values. The signal tests depend
 * most on order, because handlers connect and disconnect while an emit is running and the lifetime
 * of a Connection decides whether its handler is still called.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/log.hpp"
#include "engine/core/math.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/utf8.hpp"

using namespace eng;

namespace {

TEST(SignalTest, EmitsInOrderOverASnapshotAndDisconnectsWithItsHandle) {
    Signal<int> s;
    std::vector<std::string> calls;
    Connection late;
    Connection a = s.Connect([&](int v) {
        calls.push_back("a" + std::to_string(v));
        // Connected while Emit(1) is running, so it is first called by the next emit.
        late = s.Connect([&](int w) { calls.push_back("late" + std::to_string(w)); });
    });
    Connection b;
    b = s.Connect([&](int v) {
        calls.push_back("b" + std::to_string(v));
        // Disconnecting from inside its own call must not make the running emit skip c.
        b.Disconnect();
    });
    Connection c = s.Connect([&](int v) { calls.push_back("c" + std::to_string(v)); });
    s.Emit(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "c1"}));
    calls.clear();
    a.Disconnect();
    s.Emit(2);
    // Both a and b are gone by now, and late comes after c because it was connected later.
    EXPECT_EQ(calls, (std::vector<std::string>{"c2", "late2"}));
    {
        // The handle goes out of scope before the next emit and takes its handler with it.
        Connection scoped = s.Connect([&](int) { calls.push_back("scoped"); });
    }
    calls.clear();
    s.Emit(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"c3", "late3"}));
}

TEST(SignalTest, AConnectionOutlivingItsSignalIsHarmless) {
    Connection c;
    {
        Signal<> s;
        c = s.Connect([] {});
        EXPECT_TRUE(c.Connected());
    }
    EXPECT_FALSE(c.Connected());
    c.Disconnect();
}

TEST(MathTest, ApproximateComparisonsFollowTheEngineRule) {
    // The tolerance grows with the values: at 1000 a difference of 0.0005 passes and 0.01 does
    // not. Beside zero, seven of the smallest denormals pass but 1e-30 does not.
    struct Case {
        float a, b;
        bool eq;
    } cases[] = {
        {1.0f, 1.0f + 1e-7f, true}, {1000.0f, 1000.0005f, true},
        {1000.0f, 1000.01f, false}, {0.0f, std::numeric_limits<float>::denorm_min() * 7, true},
        {0.0f, 1e-30f, false},
    };
    for (auto& c : cases)
        EXPECT_EQ(mathf::Approximately(c.a, c.b), c.eq) << c.a << " vs " << c.b;
    EXPECT_TRUE(ApproxEqual(Vec3{1, 2, 3}, Vec3{1, 2, 3.000001f}));
    EXPECT_FALSE(ApproxEqual(Vec3{1, 2, 3}, Vec3{1, 2, 3.001f}));
    // Halves go to the even neighbour, so 2.5 rounds down and 3.5 rounds up.
    EXPECT_EQ(mathf::RoundToInt(2.5f), 2);
    EXPECT_EQ(mathf::RoundToInt(3.5f), 4);
}

TEST(MathTest, RotationsRoundTrip) {
    Quat q = Quat::Euler(30, 45, 10);
    Vec3 e = q.EulerAngles();
    Quat back = Quat::Euler(e);
    // Compares the angle between the rotations, since different Euler triples can describe the
    // same one.
    EXPECT_LT(Quat::Angle(q, back), 0.01f);
    Vec3 f = Quat::LookRotation({1, 0, 0}) * Vec3::Forward();
    EXPECT_LT((f - Vec3{1, 0, 0}).Length(), 1e-5f);
    Mat4 m = Mat4::TRS({1, 2, 3}, q, {2, 2, 2});
    Vec3 p = m.Inverse().MultiplyPoint(m.MultiplyPoint({4, 5, 6}));
    EXPECT_LT((p - Vec3{4, 5, 6}).Length(), 1e-4f);
}

TEST(Utf8Test, DecodesCyrillicAndReplacesInvalidBytes) {
    // Counts code points, not bytes: these three letters take six bytes.
    EXPECT_EQ(utf8::Length("Лес"), 3u);
    EXPECT_TRUE(utf8::IsValid("Коттедж"));
    // C3 opens a two-byte sequence, but 28 is not a continuation byte.
    EXPECT_FALSE(utf8::IsValid("\xC3\x28"));
    EXPECT_EQ(utf8::Decode("\xFF")[0], U'\uFFFD');
    EXPECT_EQ(utf8::StripBom("\xEF\xBB\xBF{}"), "{}");
}

TEST(LogTest, CallbacksSeeEveryEntryWithItsType) {
    Log::SetConsoleEnabled(false);
    LogCapture cap;
    Log::Info("hello");
    Log::Exception("bad", "stack");
    EXPECT_TRUE(cap.Contains("hello", LogType::Log));
    // An assert, because back() on an empty list would be undefined.
    ASSERT_EQ(cap.CountOfType(LogType::Exception), 1);
    EXPECT_EQ(cap.Entries().back().stack, "stack");
}

}  // namespace
