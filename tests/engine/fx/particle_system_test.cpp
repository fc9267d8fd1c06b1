/*
 * Checks when a particle system emits, ends, pauses and counts its starts, and how its particles
 * move. Most tests take a stopped system from Make, set its public fields, call Play and advance
 * it with Step, so no engine frame is involved and particle counts follow from rate times seconds.
 * The movement test runs real frames instead, which brings in the time scale and the object's
 * transform. Play, Stop and IsAlive also act on child systems unless called with false, and start
 * counts are kept by object name outside the systems themselves.
 */
#include <gtest/gtest.h>

#include "engine/fx/fx_system.hpp"
#include "engine/fx/particle_system.hpp"
#include "engine/fx/register.hpp"
#include "engine/scene/component_registry.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "engine/time/time.hpp"
#include "tests/support/engine_fixture.hpp"

using namespace eng;

namespace {

class ParticleSystemTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterFxComponents();
    }
    // A stopped system with long-lived particles; tests step it by hand.
    ParticleSystem* Make(const std::string& name = "Sparks", Transform* parent = nullptr) {
        auto* go = GameObject::Create(name, parent);
        auto* p = go->AddComponent<ParticleSystem>();
        // Adding the component to an active object already starts it, since it plays on awake by
        // default. It is stopped and emptied here so that a test's own Play is a start from zero.
        p->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
        p->startLifetime = 100.0f;
        p->rateOverTime = 10.0f;
        p->duration = 1.0f;
        return p;
    }
};

TEST_F(ParticleSystemTest, EmitsAtItsRatePlusBurstsUpToTheMaximum) {
    ParticleSystem* p = Make();
    p->bursts = {{0.0f, 5}, {0.5f, 3}};
    p->loop = false;
    p->Play();
    // Four steps of 0.25 s cover the 1 s cycle exactly: 10 particles by rate, 5 from the burst at
    // 0 and 3 from the one at 0.5, so 18.
    for (int i = 0; i < 4; ++i)
        p->Step(0.25f);
    EXPECT_EQ(p->particleCount(), 10 + 5 + 3);
    EXPECT_FALSE(p->isEmitting()) << "one cycle of a system that does not loop";
    EXPECT_TRUE(p->isPlaying()) << "plays on while particles live";
    // The cycle is over and the lifetime is 100 s, so a further step neither adds nor removes
    // particles.
    p->Step(0.25f);
    EXPECT_EQ(p->particleCount(), 18);

    ParticleSystem* looped = Make("Looped");
    looped->bursts = {{0.0f, 5}};
    looped->maxParticles = 1000;
    looped->Play();
    looped->Step(2.5f);  // cycles 1, 2 and half of 3, each with its burst
    EXPECT_EQ(looped->particleCount(), 25 + 15);
    // 40 particles live here. The next second would add 10 by rate and the 5 of the burst at 3 s,
    // making 55, so the cap leaves room for just 2.
    looped->maxParticles = 42;
    looped->Step(1.0f);
    EXPECT_EQ(looped->particleCount(), 42);
}

TEST_F(ParticleSystemTest, StopClearAndIsAlive) {
    ParticleSystem* p = Make();
    p->startLifetime = 0.5f;
    p->Play();
    p->Step(0.3f);
    ASSERT_EQ(p->particleCount(), 3);
    p->Stop();  // stop emitting: particles live out their lifetime
    EXPECT_FALSE(p->isPlaying());
    EXPECT_FALSE(p->isEmitting());
    EXPECT_TRUE(p->IsAlive());
    // 0.6 s is longer than the 0.5 s lifetime, so even the youngest particle is gone.
    p->Step(0.6f);
    EXPECT_EQ(p->particleCount(), 0);
    EXPECT_FALSE(p->IsAlive());
    EXPECT_TRUE(p->isStopped());

    p->Play();
    p->Step(0.3f);
    p->Clear();
    EXPECT_EQ(p->particleCount(), 0);
    EXPECT_TRUE(p->isPlaying()) << "Clear removes particles only";
    p->Step(0.2f);
    EXPECT_EQ(p->particleCount(), 2);
    p->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(p->particleCount(), 0);
    EXPECT_FALSE(p->IsAlive());

    p->Play();
    // Paused before any step, so the system holds no particles; IsAlive has to answer from the
    // unfinished emission alone.
    p->Pause();
    EXPECT_TRUE(p->isPaused());
    EXPECT_TRUE(p->IsAlive()) << "paused before the end of its emission";
    // A paused system ignores Step. If it ran, the second would leave it with particles.
    p->Step(1.0f);
    EXPECT_EQ(p->particleCount(), 0);
    p->Play();
    EXPECT_TRUE(p->isPlaying());
}

TEST_F(ParticleSystemTest, SystemThatDoesNotLoopEndsByItself) {
    ParticleSystem* p = Make();
    p->loop = false;
    p->startLifetime = 0.5f;
    p->Play();
    // This ends the 1 s cycle, but particles born in its last half second still live. The 0.6 s
    // step after it outlasts them all.
    p->Step(1.0f);
    EXPECT_TRUE(p->IsAlive());
    p->Step(0.6f);
    EXPECT_FALSE(p->IsAlive());
    EXPECT_FALSE(p->isPlaying());
    p->Play();  // a finished system starts over
    EXPECT_TRUE(p->isEmitting());
}

TEST_F(ParticleSystemTest, WithChildrenReachesTheHierarchy) {
    ParticleSystem* root = Make("Burst");
    ParticleSystem* child = Make("Smoke", root->transform());
    root->Play();
    EXPECT_TRUE(child->isPlaying());
    // With false, only the root stops. It was never stepped and has no particles, so it is no
    // longer alive by itself, while the child steps on to hold 5.
    root->Stop(false);
    EXPECT_TRUE(child->isPlaying());
    child->Step(0.5f);
    EXPECT_FALSE(root->IsAlive(false));
    EXPECT_TRUE(root->IsAlive(true)) << "the child still has particles";
    root->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_FALSE(child->isPlaying());
    EXPECT_EQ(child->particleCount(), 0);
    EXPECT_FALSE(root->IsAlive());
    child->Play(false);
    root->Play(false);
    root->Clear();
    EXPECT_TRUE(child->isPlaying());
}

// Only a start from stopped counts: by playing, by being enabled with `playOnAwake`, or again
// after a stop; a second play or a resume from a pause does not.
TEST_F(ParticleSystemTest, CountsEveryStartByObject) {
    ParticleSystem* p = Make("Burst");
    Make("Smoke", p->transform());
    // Making the systems has already started each once, so at() finds both names, and the checks
    // below compare with this baseline.
    const int burst = ParticleSystem::Starts().at("Burst");
    const int smoke = ParticleSystem::Starts().at("Smoke");
    p->Play();
    p->Play();
    p->Pause();
    p->Play();
    EXPECT_EQ(ParticleSystem::Starts().at("Burst"), burst + 1);
    EXPECT_EQ(ParticleSystem::Starts().at("Smoke"), smoke + 1) << "played with its parent";
    // Both stop here. Play(false) then starts only Burst, its second start, and switching the
    // object off and on stops and restarts both, giving Burst 3 and Smoke 2 over the baseline.
    p->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    p->Play(false);
    p->gameObject()->SetActive(false);
    p->gameObject()->SetActive(true);
    EXPECT_EQ(ParticleSystem::Starts().at("Burst"), burst + 3);
    EXPECT_EQ(ParticleSystem::Starts().at("Smoke"), smoke + 2) << "enabled again, plays on awake";
    FxSystem::Get().Shutdown();
    EXPECT_TRUE(ParticleSystem::Starts().empty());
}

TEST_F(ParticleSystemTest, FramesMoveParticlesByGameTime) {
    auto* go = GameObject::Create("Fountain");
    go->transform()->SetPosition({10, 0, 0});
    auto* p = go->AddComponent<ParticleSystem>();  // plays on awake
    EXPECT_TRUE(p->isPlaying());
    p->Clear();
    // With no rate, only Emit makes particles, and a cone of zero angle and radius gives them one
    // birth point and one direction, so positions can be checked exactly.
    p->rateOverTime = 0.0f;
    p->shapeType = ParticleSystemShapeType::Cone;
    p->shapeAngle = 0.0f;
    p->shapeRadius = 0.0f;
    p->startSpeed = 2.0f;
    p->startColor = Color(1, 0, 0, 1);
    p->Emit(1);
    // 30 frames of 1/60 s make 0.5 s: 1 m at 2 m/s, and a tenth of a 5 s lifetime.
    Frames(30);
    ASSERT_EQ(p->particleCount(), 1);
    const Particle& q = p->particles()[0];
    EXPECT_NEAR(q.position.y, 1.0f, 1e-3f) << "local space: 2 m/s up for half a second";
    EXPECT_NEAR(q.position.x, 0.0f, 1e-4f);
    EXPECT_EQ(q.color, Color(1, 0, 0, 1));
    EXPECT_NEAR(q.NormalizedAge(), 0.1f, 1e-3f);

    Time::SetTimeScale(0.0f);
    Frames(10);
    EXPECT_NEAR(p->particles()[0].position.y, 1.0f, 1e-3f);
    Time::SetTimeScale(1.0f);

    p->simulationSpace = ParticleSystemSimulationSpace::World;
    p->gravityModifier = 1.0f;
    p->Clear();
    p->Emit(1);
    EXPECT_NEAR(p->particles()[0].position.x, 10.0f, 1e-4f) << "world space: born at the object";
    go->transform()->SetPosition({0, 0, 0});
    Frames(60);
    EXPECT_NEAR(p->particles()[0].position.x, 10.0f, 1e-4f) << "and stays behind when it moves";
    // A second of gravity has to take more than 9 m/s off the starting 2 m/s upwards.
    EXPECT_LT(p->particles()[0].velocity.y, 2.0f - 9.0f);

    go->SetActive(false);
    EXPECT_EQ(p->particleCount(), 0) << "deactivation stops and clears";
    EXPECT_FALSE(p->IsAlive());
}

TEST_F(ParticleSystemTest, AuthoredFields) {
    const ComponentTypeInfo* info = ComponentRegistry::Get().Find("ParticleSystem");
    ASSERT_NE(info, nullptr);
    auto* go = GameObject::Create("Authored");
    // Inactive while the fields are assigned, because activation is what reads playOnAwake; on an
    // active object the system would start before the field could be set to false.
    go->SetActive(false);
    auto* p = static_cast<ParticleSystem*>(info->add(*go));
    std::string error;
    ASSERT_TRUE(
        info->FindField("bursts")->assign(*p, Json::parse(R"([{"time": 0.2, "count": 7}])"), error))
        << error;
    ASSERT_TRUE(info->FindField("startColor")->assign(*p, Json("#FF000080"), error)) << error;
    ASSERT_TRUE(info->FindField("playOnAwake")->assign(*p, Json(false), error));
    ASSERT_EQ(p->bursts.size(), 1u);
    EXPECT_EQ(p->bursts[0].count, 7);
    // The last two hex digits are alpha: 0x80 is 128 of 255, about 0.502.
    EXPECT_NEAR(p->startColor.a, 0.5f, 0.01f);
    go->SetActive(true);
    EXPECT_FALSE(p->isPlaying());
}

}  // namespace
