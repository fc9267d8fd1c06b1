#pragma once

#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/scene/scene_loader.hpp"

#include "engine/physics/box_collider.hpp"
#include "engine/physics/character_controller.hpp"
#include "engine/physics/mesh_collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/register.hpp"
#include "engine/render/register.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/layers.hpp"
#include "engine/time/time.hpp"
#include "game/player/player_context.hpp"
#include "game/player/player_graphic_root.hpp"
#include "game/player/player_manager.hpp"
#include "game/player/player_move.hpp"
#include "game/session/register.hpp"
#include "tests/support/engine_fixture.hpp"

namespace player_test {

constexpr float kFrame = 1.0f / 60.0f;

// Collects the errors logged while it lives.
class ErrorCapture {
  public:
    ErrorCapture() {
        id_ =
            eng::Log::AddCallback([this](const std::string& m, const std::string&, eng::LogType t) {
                if (t == eng::LogType::Error) errors.push_back(m);
            });
    }
    ~ErrorCapture() { eng::Log::RemoveCallback(id_); }
    bool Has(const std::string& text) const {
        for (auto& e : errors)
            if (e.find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> errors;

  private:
    int id_ = 0;
};

// A world with the repository's layers and component types, a floor, and a mover built the way
// the player template builds it: a body whose origin is the centre of its sphere-like capsule.
class PlayerWorldTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterEveryComponent();
    }

    static int Layer(const char* name) { return eng::Layers::NameToLayer(name); }

    static eng::BoxCollider* Box(const std::string& name, eng::Vec3 center, eng::Vec3 size,
                                 const char* layer = "Floor", eng::Quat rotation = {}) {
        eng::GameObject* go = eng::GameObject::Create(name);
        go->SetLayer(Layer(layer));
        go->transform()->SetPositionAndRotation(center, rotation);
        auto* b = go->AddComponent<eng::BoxCollider>();
        b->size = size;
        b->Refresh();
        return b;
    }
    // A floor of 60 x 60 whose top is at y = top.
    static eng::BoxCollider* Floor(float top = 0.0f, const char* layer = "Terrain") {
        return Box("Floor", {0, top - 0.5f, 0}, {60, 1, 60}, layer);
    }
    // A plane through the origin tilted `degrees` about world x (rising along +z for positive
    // angles), 60 x 60.
    static eng::BoxCollider* Slope(float degrees, const char* layer = "Terrain") {
        const eng::Quat tilt = eng::Quat::AngleAxis(-degrees, eng::Vec3::Right());
        return Box("Slope", tilt * eng::Vec3{0, -0.5f, 0}, {60, 1, 60}, layer, tilt);
    }

    // A body of radius 0.5 standing with its centre at `center`; initialised unless told not to.
    PlayerMove* MakeMover(eng::Vec3 center, bool init = true) {
        eng::GameObject* go = eng::GameObject::Create("Mouse");
        go->SetLayer(Layer("Player"));
        go->transform()->SetPosition(center);
        auto* cc = go->AddComponent<eng::CharacterController>();
        cc->radius = 0.5f;
        cc->height = 1.0f;
        cc->skinWidth = 0.05f;
        cc->Refresh();
        auto* graphic = go->AddComponent<PlayerGraphicRoot>();
        graphic->graphicRoot = eng::GameObject::Create("Graphic", go->transform())->transform();
        auto* move = go->AddComponent<PlayerMove>();
        move->maxFallSpeed = -30.0f;
        if (init) move->Init();
        return move;
    }

    // Registers and initialises a lone player manager (location, characteristics, the player).
    PlayerManager* RegisterPlayerManager() {
        auto* pm = eng::GameObject::Create("PlayerManager")->AddComponent<PlayerManager>();
        ManagerSingleton<PlayerManager>::TryRegisterInstance(pm);
        pm->Init();
        return pm;
    }

    static void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            eng::FrameLoop::Step(kFrame);
    }
};

}  // namespace player_test
