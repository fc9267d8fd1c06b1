/*
 * Drives a damage taker through hits, healing, death and respawn, and checks the exact order of
 * what it reports. The fixture subscribes to the taker's own events and to the game-wide quest
 * event, and writes each one as a string into a shared list. Tests clear that list after their
 * setup steps, so a comparison covers only what follows. Time moves only through frame stepping,
 * at 60 frames to a second of unscaled time, which lets the tests bracket the delay between the
 * start of a death and its end.
 */
#include "game/foundation/damage_taker.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "engine/core/log.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/time/time.hpp"
#include "game/foundation/input.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

class DamageTakerTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        taker = eng::GameObject::Create("mouse")->AddComponent<DamageTaker>();
        auto name = [](const char* n) { return std::string(n); };
        connections += taker->DamageTaken.Connect(
            [&, name](DamageTaker&, const DamageTaker::DamageTakenArgs& a) {
                EXPECT_EQ(a.Target, taker);
                events.push_back(name("DamageTaken"));
            });
        connections +=
            taker->DeathStarted.Connect([&](DamageTaker&) { events.push_back("DeathStarted"); });
        connections += taker->Died.Connect([&](DamageTaker&) { events.push_back("Died"); });
        connections += taker->HealthRestored.Connect(
            [&](DamageTaker&) { events.push_back("HealthRestored"); });
        // Quest events other than Cure are dropped here, so a list without "Cure" says nothing
        // about them.
        connections +=
            Tolmek::Input::QuestEvent().Connect([&](QuestEventType t, const QuestEventArgs*) {
                if (t == QuestEventType::Cure) events.push_back("Cure");
            });
        Frames(1);
    }
    void TearDown() override {
        // The scale is global and one test sets it to 0; a failed run must not leave time frozen
        // for the next test.
        eng::Time::SetTimeScale(1);
        // The handlers capture this fixture and the quest event is reached through a static call,
        // so they are disconnected before the fixture goes away.
        connections.Clear();
        EngineTest::TearDown();
    }
    DamageTaker* taker = nullptr;
    std::vector<std::string> events;
    eng::ConnectionList connections;
};

TEST_F(DamageTakerTest, KillingHitRaisesInOrderAndDiesAfterTheIntervalOfGameTime) {
    taker->TakeDamage(nullptr, -150, true);  // negative hurts by its absolute value
    EXPECT_EQ(taker->CurHealth(), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"DamageTaken", "DeathStarted", "Cure"}));
    events.clear();

    taker->TakeDamage(nullptr, 10, true);  // dying: ignored, no quest event either
    eng::Time::SetTimeScale(0);
    // Five seconds of frames at scale 0 add nothing to the death delay, which shows that it counts
    // scaled time.
    Frames(300);
    EXPECT_TRUE(events.empty());
    eng::Time::SetTimeScale(1);
    Frames(110);  // 1.83 s
    EXPECT_TRUE(events.empty());
    // Now 122 frames, about 2.03 s, have counted, so the delay lies between 1.83 s and 2.03 s.
    Frames(12);
    EXPECT_EQ(events, (std::vector<std::string>{"Died"}));
}

TEST_F(DamageTakerTest, RestoreDuringDyingCancelsThePendingDeath) {
    taker->TakeDamage(nullptr, 100, false);
    Frames(30);
    taker->RestoreHealth(40);
    // Health is 40 after the restore, so this hit kills again, 30 frames after the first death
    // began.
    taker->TakeDamage(nullptr, 40, true);  // a second death
    events.clear();
    // This reaches frame 140 counted from the first death, past its end, but only frame 110 of the
    // second.
    Frames(110);
    EXPECT_TRUE(events.empty());  // the first sequence did not finish
    Frames(20);
    EXPECT_EQ(events, (std::vector<std::string>{"Died"}));
    Frames(200);
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(DamageTakerTest, RespawnRestoresAndKillIsCreditedOnce) {
    taker->TakeDamage(nullptr, 500, true);
    EXPECT_TRUE(taker->TryRegisterPlayerFamilyKill());
    EXPECT_FALSE(taker->TryRegisterPlayerFamilyKill());
    // 2.5 s is enough for the death to finish, so the respawn starts from a completed death.
    Frames(150);
    events.clear();
    taker->OnRespawn();
    EXPECT_EQ(taker->CurHealth(), 100);
    EXPECT_EQ(events, (std::vector<std::string>{"HealthRestored"}));  // no quest event
    taker->TakeDamage(nullptr, 30, true);
    EXPECT_FALSE(taker->TryRegisterPlayerFamilyKill());
}

TEST_F(DamageTakerTest, RestoreRules) {
    eng::LogCapture logs;
    taker->TakeDamage(nullptr, 30, true);
    events.clear();
    taker->RestoreHealth(-5);
    EXPECT_TRUE(logs.Contains("Negative val: RestoreHealth()", eng::LogType::Error));
    EXPECT_TRUE(events.empty());
    // Zero is a valid amount: health stays at 70, yet both events are raised.
    taker->RestoreHealth(0);
    EXPECT_EQ(events, (std::vector<std::string>{"HealthRestored", "Cure"}));
    // An infinite amount is accepted and capped at the full 100.
    taker->RestoreHealth(std::numeric_limits<float>::infinity());
    EXPECT_EQ(taker->CurHealth(), 100);
}

// A taker whose damage reduction is broken (a NaN multiplier, say).
struct NaNReducingTaker : DamageTaker {
    // The incoming amount is valid here and turns into NaN only in the reduction, so a check of
    // the argument alone would miss it.
    float ReduceTakedDamage(float) override { return std::numeric_limits<float>::quiet_NaN(); }
};

TEST_F(DamageTakerTest, NaNAmountsAreRefusedAndLeaveTheTakerKillable) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    taker->TakeDamage(nullptr, 30, true);
    events.clear();
    eng::LogCapture logs;
    struct Case {
        const char* what;
        std::function<void()> call;
        const char* error;
    };
    const Case cases[] = {
        {"attack", [&] { taker->TakeDamage(nullptr, nan, true); }, "NaN val: TakeDamage()"},
        {"hunger", [&] { taker->TakeDamage(nullptr, -nan, false); }, "NaN val: TakeDamage()"},
        {"restore", [&] { taker->RestoreHealth(nan); }, "NaN val: RestoreHealth()"},
        {"restore -NaN", [&] { taker->RestoreHealth(-nan); }, "NaN val: RestoreHealth()"},
    };
    for (const Case& c : cases) {
        // Rows share error texts, so each compares with the count just before its own call.
        const int before = logs.Count(c.error);
        c.call();
        EXPECT_EQ(taker->CurHealth(), 70) << c.what;
        EXPECT_EQ(logs.Count(c.error), before + 1) << c.what;
    }
    EXPECT_TRUE(events.empty()) << "no event and no quest event for a refused amount";

    auto* broken = eng::GameObject::Create("broken")->AddComponent<NaNReducingTaker>();
    broken->TakeDamage(nullptr, 10, true);
    EXPECT_EQ(broken->CurHealth(), 100);
    // Two table rows logged this text and the broken taker adds the third.
    EXPECT_EQ(logs.Count("NaN val: TakeDamage()"), 3);

    // Exactly the remaining 70 kills. Had a NaN reached the health, it would have stayed NaN and
    // no comparison with zero would hold.
    taker->TakeDamage(nullptr, 70, true);
    EXPECT_TRUE(taker->IsDead());
    EXPECT_EQ(events, (std::vector<std::string>{"DamageTaken", "DeathStarted", "Cure"}));
}

}  // namespace
