#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_system.hpp"
#include "engine/nav/nav_mesh_agent.hpp"
#include "engine/scene/game_object.hpp"
#include "game/creatures/enemy_archetype.hpp"
#include "game/family/family_follower.hpp"
#include "game/family/family_manager.hpp"
#include "tests/game/player/player_combat_fixture.hpp"

namespace combat_test {
namespace {

class Striker : public FamilyFollower {
  public:
    const char* KindName() const override { return "test"; }
};

// The mouse made from the game's player template bites a creature in front of it, and a fed
// follower beside it joins the fight.
class FollowerCombatTest : public CombatWorldTest {
  protected:
    void SetUp() override {
        CombatWorldTest::SetUp();
        FamilyManager* family = Managers::family();
        family->haveWife = true;
        family->wifeMaxSatietyPerc = 50;
        family->TryInitializeFamilySatiety();
        ASSERT_FALSE(family->IsFamilySatietyEmpty());
    }

    Striker* Follower() {
        auto* go = eng::GameObject::Create(kFollower);
        go->AddComponent<eng::NavMeshAgent>()->radius = 0.3f;
        auto* f = go->AddComponent<Striker>();
        f->Initialize();
        EXPECT_TRUE(f->TryRelocateToFollowPos());
        return f;
    }

    // The clips started on the source of the object `source` whose name contains `part`.
    static int Started(const std::string& source, const std::string& part) {
        const auto& starts = eng::AudioSystem::Get().Starts();
        auto it = starts.find(source);
        int n = 0;
        if (it == starts.end()) return n;
        for (const auto& [clip, count] : it->second)
            n += clip.find(part) != std::string::npos ? count : 0;
        return n;
    }

    static constexpr const char* kFollower = "Follower";
};

// Each strike of the follower plays one of the player's bite sounds on the follower's own
// source, and nothing else; once the player has no bite sounds, its strikes are silent.
TEST_F(FollowerCombatTest, EachStrikePlaysOneOfThePlayersBiteSounds) {
    Habitat* field = MakeHabitat("Field", {{-25, 0, 30}});
    // Tough enough to outlast the whole fight.
    archetype->GetComponentInChildren<EnemyScheme>()->_baseHealth = 1e6f;
    Fighter(field, {-25, 0, 28.5f});
    Striker* follower = Follower();
    int hits = 0;
    eng::ConnectionList watch;
    watch += follower->HitEvent.Connect([&](DamageTaker&) { ++hits; });
    Frames(40);
    ASSERT_TRUE(detector->HasAttackTarget());
    ASSERT_TRUE(dealer->TryAttack());
    ASSERT_EQ(Started(kFollower, ""), 0);
    ASSERT_TRUE(StepUntil([&] { return hits == 1; }, 4));
    EXPECT_EQ(Started(kFollower, "sounds/bite_"), 1);
    EXPECT_EQ(Started(kFollower, ""), 1);

    dealer->attackClips.clear();
    ASSERT_TRUE(StepUntil([&] { return hits == 2; }, 3));
    EXPECT_EQ(Started(kFollower, ""), 1);
}

}  // namespace
}  // namespace combat_test
