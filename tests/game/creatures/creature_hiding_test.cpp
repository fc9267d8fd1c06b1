/*
 * Places a cat that respects hiding and a spider that does not at the same spot, with the player 2
 * m away. The player then enters and leaves a hiding trigger, and the two answers are compared at
 * each stage.
 */
#include "engine/physics/box_collider.hpp"
#include "engine/physics/register.hpp"
#include "engine/scene/layers.hpp"
#include "game/creatures/enemy_archetype.hpp"
#include "game/player/player_hide.hpp"
#include "tests/game/creatures/creature_fixture.hpp"

namespace creature_test {
namespace {

// A mouse in a hiding place is lost by the creatures whose kind respects hiding, and only by them.
TEST_F(CreatureWorldTest, AHiddenPlayerIsNotDetectedByKindsThatRespectHiding) {
    eng::RegisterPhysicsComponents();
    Habitat* h = MakeHabitat("Meadow", {{-15, 0, -15}});
    EnemyArchetype* careful = Archetype(AIType::Cat, 100.0f, 10.0f);
    careful->_respectPlayerHiding = true;
    AIBrain* cat = Creature(h, {-15, 0, -15}, 1, careful);
    AIBrain* spider = Creature(h, {-15, 0, -15});
    Frames(1);
    player->transform()->SetPosition({-15, 0, -13});  // within hearing of both
    ASSERT_TRUE(cat->IsEnemyDetected());
    ASSERT_TRUE(spider->IsEnemyDetected());

    auto* hide = player->AddComponent<PlayerHide>();
    eng::GameObject* grass = eng::GameObject::Create("Grass");
    grass->SetLayer(eng::Layers::NameToLayer(PlayerHide::kHideLayerName));
    auto* trigger = grass->AddComponent<eng::BoxCollider>();
    // The trigger handlers are called directly, so no physics step is needed. No frame passes
    // before the checks either, so detection must take the hidden state into account as soon as it
    // is asked.
    hide->OnTriggerEnter(trigger);
    ASSERT_TRUE(hide->IsHidden());
    EXPECT_FALSE(cat->IsEnemyDetected());
    EXPECT_TRUE(spider->IsEnemyDetected()) << "the spider's kind ignores hiding";

    hide->OnTriggerExit(trigger);
    EXPECT_TRUE(cat->IsEnemyDetected());
}

}  // namespace
}  // namespace creature_test
