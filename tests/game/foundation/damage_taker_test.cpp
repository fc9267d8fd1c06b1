#include "game/foundation/damage_taker.hpp"

#include <gtest/gtest.h>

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
        connections +=
            Tolmek::Input::QuestEvent().Connect([&](QuestEventType t, const QuestEventArgs*) {
                if (t == QuestEventType::Cure) events.push_back("Cure");
            });
        Frames(1);
    }
    void TearDown() override {
        eng::Time::SetTimeScale(1);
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
    Frames(300);
    EXPECT_TRUE(events.empty());
    eng::Time::SetTimeScale(1);
    Frames(110);  // 1.83 s
    EXPECT_TRUE(events.empty());
    Frames(12);
    EXPECT_EQ(events, (std::vector<std::string>{"Died"}));
}

TEST_F(DamageTakerTest, RestoreDuringDyingCancelsThePendingDeath) {
    taker->TakeDamage(nullptr, 100, false);
    Frames(30);
    taker->RestoreHealth(40);
    taker->TakeDamage(nullptr, 40, true);  // a second death
    events.clear();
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
    taker->RestoreHealth(0);
    EXPECT_EQ(events, (std::vector<std::string>{"HealthRestored", "Cure"}));
    taker->RestoreHealth(std::numeric_limits<float>::infinity());
    EXPECT_EQ(taker->CurHealth(), 100);
}

}  // namespace
