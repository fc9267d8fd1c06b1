#pragma once

#include <string>
#include <vector>

#include "engine/physics/box_collider.hpp"
#include "engine/physics/sphere_collider.hpp"
#include "engine/render/renderers.hpp"
#include "engine/scene/layers.hpp"
#include "engine/scene/scene_loader.hpp"
#include "engine/time/time.hpp"
#include "game/creatures/corpse_source.hpp"
#include "game/foundation/input.hpp"
#include "game/player/player_agressor.hpp"
#include "game/player/player_brain.hpp"
#include "game/player/player_context.hpp"
#include "game/player/player_damage_dealer.hpp"
#include "game/player/player_damage_taker.hpp"
#include "game/player/player_eater.hpp"
#include "game/player/player_move.hpp"
#include "game/player/player_spawner.hpp"
#include "game/player/player_target_detector.hpp"
#include "game/player/teleport.hpp"
#include "game/session/register.hpp"
#include "tests/game/creatures/creature_fixture.hpp"
#include "tests/game/player/exit_teleport.hpp"

namespace combat_test {

using creature_test::Vec3;

// The creatures' world (a navigation floor with a wall along z 0 and a gap at its east end)
// with a solid floor under it, and the mouse made from the game's own player template by the
// player spawner: it stands at `kStart` facing +z, and comes back at `kHomeExit` after a death.
class CombatWorldTest : public creature_test::CreatureWorldTest {
  protected:
    static constexpr Vec3 kStart{-25, 0.5f, 25};
    static constexpr Vec3 kHomeExit{-25, 0.5f, -25};

    void SetUp() override {
        creature_test::CreatureWorldTest::SetUp();
        RegisterEveryComponent();
        eng::Object::DestroyImmediate(player);
        auto* floor = eng::GameObject::Create("Floor");
        floor->SetLayer(eng::Layers::NameToLayer("Terrain"));
        floor->transform()->SetPosition({0, -0.5f, 0});
        auto* box = floor->AddComponent<eng::BoxCollider>();
        box->size = {60, 1, 60};
        box->Refresh();
        MakeMouse();
    }
    void TearDown() override {
        Tolmek::Input::isAttackPressed = false;
        PlayerContext::TakeSceneTransition();
        creature_test::CreatureWorldTest::TearDown();
    }

    void MakeMouse() {
        spawner = eng::GameObject::Create("PlayerSpawner")->AddComponent<PlayerSpawner>();
        std::string error;
        spawner->playerTemplate = eng::Prefab::Load("prefabs/player.json", error);
        spawner->outsideHouseSpawn = Point("Outside", kStart);
        spawner->mainHomeExit =
            player_test::ExitTeleport(Point("HomeExit", kHomeExit), Teleport::LocationType::Forest);
        PlayerContext::TakeSceneTransition();
        spawner->Initialize(eng::GameObject::Create("Player")->transform());
        player = spawner->PlayerGO();
        ASSERT_NE(player, nullptr) << error;
        playerHealth = mouseHealth = player->GetComponent<PlayerDamageTaker>();
        dealer = player->GetComponent<PlayerDamageDealer>();
        detector = player->GetComponent<PlayerTargetDetector>();
        agressor = player->GetComponent<PlayerAgressor>();
        move = player->GetComponent<PlayerMove>();
        eater = player->GetComponent<PlayerEater>();
        ASSERT_TRUE(mouseHealth && dealer && detector && agressor && move && eater);
        pm->playerGO = player;
        Frames(2);
    }

    static eng::Transform* Point(const char* name, Vec3 p) {
        eng::Transform* t = eng::GameObject::Create(name)->transform();
        t->SetPosition(p);
        return t;
    }

    // A creature with a body on the creatures' layer, so the mouse's queries find it, and a
    // model it can leave as a corpse.
    AIBrain* Fighter(Habitat* habitat, Vec3 pos, int level = 1) {
        return Creature(habitat, pos, level, nullptr, [](AIBrain* b) {
            b->gameObject()->SetLayer(eng::Layers::NameToLayer("AI"));
            b->gameObject()->AddComponent<eng::SphereCollider>()->radius = 0.5f;
            auto* graphic = eng::GameObject::Create("Graphic", b->transform());
            auto* model = eng::GameObject::Create("Model", graphic->transform());
            eng::GameObject::Create("Body", model->transform())
                ->AddComponent<eng::render::PrimitiveRenderer>()
                ->shape = eng::render::PrimitiveType::Sphere;
            b->graphicGo = graphic;
            b->gameObject()->AddComponent<CorpseSource>();
        });
    }

    // Puts the mouse at `p` facing `yaw` degrees from +z.
    void PlaceMouse(Vec3 p, float yaw = 0.0f) {
        move->SnapTo(p, eng::Quat::Euler(0, yaw, 0), true);
    }
    float Health() const { return mouseHealth->CurHealth(); }

    PlayerSpawner* spawner = nullptr;
    PlayerDamageTaker* mouseHealth = nullptr;
    PlayerDamageDealer* dealer = nullptr;
    PlayerTargetDetector* detector = nullptr;
    PlayerAgressor* agressor = nullptr;
    PlayerMove* move = nullptr;
    PlayerEater* eater = nullptr;
};

}  // namespace combat_test
