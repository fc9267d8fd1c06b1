#pragma once

#include <string>
#include <vector>

#include "engine/physics/box_collider.hpp"
#include "engine/physics/register.hpp"
#include "engine/render/register.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/layers.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/transform.hpp"
#include "game/foundation/input.hpp"
#include "game/player/player_manager.hpp"
#include "game/player/player_teleporter.hpp"
#include "game/player/teleport.hpp"
#include "game/save/manager/scene_transition_coordinator.hpp"
#include "game/world/season_manager.hpp"
#include "tests/game/save/manager/save_manager_fixture.hpp"

namespace places_testing {

using namespace save_testing;

// A launched session (saved progress applied) with the scene transitions on a persistent object,
// the content of three tiny scenes named like the game's, and a player that owns a teleporter.
// Triggers are handed to the player's components directly, as the physics would.
class PlacesTest : public SaveManagerTest {
  protected:
    void SetUp() override {
        SaveManagerTest::SetUp();
        eng::RegisterPhysicsComponents();
        eng::RegisterRenderComponents();
        questConnection = Tolmek::Input::QuestEvent().Connect(
            [this](QuestEventType type, const QuestEventArgs*) { quests.push_back(type); });
    }
    std::string ContentRoot() const override {
        return std::string(BRAMBLETON_SOURCE_DIR) + "/tests/game/world/places_content";
    }

    // Managers from the saved document at the main file (a new game when there is none).
    void Launch() {
        BuildManagers();
        Managers::player()->Init();
        Managers::season()->Init();
        StartUp();
        player = Managers::player();
        transitions = SceneTransitionCoordinator::Instance();
        if (!transitions)
            transitions =
                eng::GameObject::Create("Transitions")->AddComponent<SceneTransitionCoordinator>();
    }
    eng::GameObject* MakePlayer() {
        eng::GameObject* go = eng::GameObject::Create("Mouse");
        go->SetLayer(eng::Layers::NameToLayer("Player"));
        teleporter = go->AddComponent<PlayerTeleporter>();
        teleporter->Init();
        player->OnPlayerSpawned(go);
        return go;
    }
    eng::Collider* Trigger(const std::string& name, eng::Vec3 at, const char* layer = "Teleport") {
        eng::GameObject* go = eng::GameObject::Create(name);
        go->SetLayer(eng::Layers::NameToLayer(layer));
        go->transform()->SetPosition(at);
        auto* box = go->AddComponent<eng::BoxCollider>();
        box->isTrigger = true;
        return box;
    }
    // A teleport whose exit stands at `exit` in `location`.
    Teleport* MakeTeleport(const std::string& name, eng::Vec3 exit, LocationType location) {
        eng::Collider* trigger = Trigger(name, {});
        auto* tp = trigger->gameObject()->AddComponent<Teleport>();
        eng::GameObject* out = eng::GameObject::Create(name + "Exit");
        out->transform()->SetPosition(exit);
        tp->teleportOut = out->transform();
        tp->teleportOutLocation = location;
        return tp;
    }
    static eng::Collider* ColliderOf(eng::Component* c) {
        return c->gameObject()->GetComponent<eng::Collider>();
    }
    std::string ActiveScene() const {
        const eng::Scene* s = eng::SceneManager::GetActiveScene();
        return s ? s->name() : std::string();
    }

    PlayerManager* player = nullptr;
    SceneTransitionCoordinator* transitions = nullptr;
    PlayerTeleporter* teleporter = nullptr;
    std::vector<QuestEventType> quests;
    eng::Connection questConnection;
};

}  // namespace places_testing
