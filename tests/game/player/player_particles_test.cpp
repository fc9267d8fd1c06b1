/*
 * Checks when the player's particle effects start, restart and go away. The level-up effect is
 * driven through the progression processor, the air-jump effect by emitting the mover's event, and
 * the one-shot effect by its own start. The particle systems emit from a single burst, so the
 * particle count tells whether an old burst was cleared: a restart without clearing would show the
 * sum of two bursts. Init, event and Step must come in that order, because effects subscribe or
 * stop their systems during start-up.
 */
#include "game/player/player_particles.hpp"

#include "engine/fx/register.hpp"
#include "game/foundation/player_component_cache.hpp"
#include "game/player/player_progression_processor.hpp"
#include "tests/game/player/player_fixture.hpp"

namespace player_test {
namespace {

// A mouse known to the component cache, a registered player manager, and particle systems that
// burst `count` particles at their start and live for two seconds.
class PlayerParticlesTest : public PlayerWorldTest {
  protected:
    void SetUp() override {
        PlayerWorldTest::SetUp();
        eng::RegisterFxComponents();
        pm = RegisterPlayerManager();
        Floor();
        move = MakeMover({0, 0.55f, 0});
        player = move->gameObject();
        PlayerComponentCache::Initialize(player);
    }
    void TearDown() override {
        // The cache is static and was filled from this test's mouse, so it is emptied before the
        // world and that object are taken down.
        PlayerComponentCache::Clear();
        PlayerWorldTest::TearDown();
    }
    static eng::ParticleSystem* Burst(eng::GameObject* on, int count, float lifetime = 2.0f) {
        auto* ps = on->AddComponent<eng::ParticleSystem>();
        ps->playOnAwake = false;
        ps->loop = false;
        ps->duration = 0.5f;
        // With no continuous emission, the burst is the sole source of particles and particleCount
        // can be compared exactly.
        ps->rateOverTime = 0.0f;
        ps->startLifetime = lifetime;
        ps->bursts = {{0.0f, count}};
        ps->randomSeed = 7;
        ps->Stop(true, eng::ParticleSystemStopBehavior::StopEmittingAndClear);  // woke playing
        return ps;
    }
    eng::GameObject* Child(const std::string& name, eng::Transform* parent) {
        return eng::GameObject::Create(name, parent);
    }

    PlayerManager* pm = nullptr;
    PlayerMove* move = nullptr;
    eng::GameObject* player = nullptr;
};

TEST_F(PlayerParticlesTest, ALevelUpRestartsTheBurstFromTheBeginning) {
    eng::ParticleSystem* burst = Burst(Child("LevelUp", player->transform()), 10);
    eng::ParticleSystem* sparks = Burst(Child("Sparks", burst->transform()), 4);
    auto* effect = player->AddComponent<PlayerLevelUpEffect>();
    effect->lvlUpParticle = burst;
    player->SendMessage("Init");
    Step(2);
    // The effect must leave the system silent until a level is gained.
    EXPECT_FALSE(burst->isPlaying());

    PlayerProgressionProcessor::ApplyExpGain(100);
    Step();
    EXPECT_TRUE(burst->isPlaying());
    EXPECT_EQ(burst->particleCount(), 10);
    EXPECT_EQ(sparks->particleCount(), 4) << "children play too";
    // Half a second passes while the particles live for two, so the first ten are still alive when
    // the next level comes. Without clearing, the count below would be 20.
    Step(30);
    PlayerProgressionProcessor::ApplyExpGain(100);
    Step();
    EXPECT_EQ(burst->particleCount(), 10) << "the old burst was cleared";
    // The playback time has gone back to the start; continuing the first run would give about half
    // a second.
    EXPECT_LT(burst->time(), 2 * kFrame);
    EXPECT_EQ(sparks->particleCount(), 4);
}

TEST_F(PlayerParticlesTest, AirJumpsBurstOnlyUnderThePlayersMover) {
    eng::ParticleSystem* underPlayer = Burst(Child("AirJump", player->transform()), 6);
    // Left playing on purpose, so that the checks after the next Step show the effect stopping and
    // clearing it.
    underPlayer->Play();
    auto* mine = underPlayer->gameObject()->AddComponent<AirJumpParticleEffect>();
    // This object has no mover above it, so its effect finds nothing to subscribe to and must stay
    // silent through both jumps.
    eng::ParticleSystem* elsewhere = Burst(eng::GameObject::Create("Elsewhere"), 6);
    auto* other = elsewhere->gameObject()->AddComponent<AirJumpParticleEffect>();
    Step();
    EXPECT_TRUE(mine->IsSubscribed());
    EXPECT_FALSE(underPlayer->isPlaying()) << "stopped and cleared at its start";
    EXPECT_EQ(underPlayer->particleCount(), 0);
    EXPECT_FALSE(other->IsSubscribed());

    for (int jump = 0; jump < 2; ++jump) {
        // Emits the event directly, without a real jump. The second pass comes 11 frames later,
        // while the first particles are alive, so a count of 6 instead of 12 shows a cleared
        // restart.
        move->AirJumped.Emit(move);
        Step();
        EXPECT_TRUE(underPlayer->isPlaying());
        EXPECT_EQ(underPlayer->particleCount(), 6) << "jump " << jump;
        Step(10);
    }
    EXPECT_FALSE(elsewhere->isPlaying());
    EXPECT_EQ(elsewhere->particleCount(), 0);
}

TEST_F(PlayerParticlesTest, AOneShotEffectPlaysOnceAndGoesWhenItsParticlesHaveDied) {
    eng::GameObject* puff = eng::GameObject::Create("Puff");
    eng::ParticleSystem* ps = Burst(puff, 5, 0.3f);
    // The child's particles live twice as long as the parent's, which separates the end of the
    // parent from the end of the whole effect.
    Burst(Child("Trail", puff->transform()), 2, 0.6f);
    auto* effect = puff->AddComponent<OneShotParticleEffect>();
    effect->particles = ps;
    // Reads as false once the object has been destroyed, so it can still be tested when the raw
    // pointer no longer can.
    eng::Ref<eng::GameObject> alive(puff);
    Step();
    EXPECT_TRUE(ps->isPlaying());
    Step(30);  // 0.5 s: its own particles are gone, the child's live on
    EXPECT_TRUE(alive);
    // This makes 43 frames, about 0.72 s, which is past the child's lifetime of 0.6 s.
    Step(12);
    EXPECT_FALSE(alive) << "destroyed once nothing is alive";
}

}  // namespace
}  // namespace player_test
