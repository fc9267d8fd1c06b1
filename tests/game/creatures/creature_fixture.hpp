/*
 * Builds the small world the creature tests share and offers helpers to fill it, spawn creatures
 * and step time. SetUp creates the managers first, since archetypes are parented to the NPC
 * manager, and then the navigation floor and the player. Creature assembles an inactive object and
 * hands it to Respawn, which gives it spawn data, notifies its components and switches it on.
 * Global registrations outlive a test, so TearDown clears them before the engine goes.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/register.hpp"
#include "engine/core/log.hpp"
#include "engine/nav/nav_geometry.hpp"
#include "engine/nav/nav_mesh_agent.hpp"
#include "engine/nav/nav_mesh_surface.hpp"
#include "engine/nav/nav_settings.hpp"
#include "engine/nav/register.hpp"
#include "engine/physics/register.hpp"
#include "engine/render/register.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "game/creatures/ai_brain.hpp"
#include "game/creatures/ai_spawn_info.hpp"
#include "game/creatures/enemy_archetype.hpp"
#include "game/creatures/habitat.hpp"
#include "game/creatures/habitat_zone.hpp"
#include "game/creatures/npc_damage_taker.hpp"
#include "game/creatures/npc_manager.hpp"
#include "game/foundation/gameplay_effect_registry.hpp"
#include "game/player/player_manager.hpp"
#include "game/session/register.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/managers_fixture.hpp"

namespace creature_test {

using eng::Vec3;

// Collects the messages of one log level while it lives.
class LogCapture {
  public:
    explicit LogCapture(eng::LogType type) {
        // The callback holds this object's address, so a capture must stay where it was created,
        // and the destructor must remove the callback before the lines are gone.
        id_ = eng::Log::AddCallback(
            [this, type](const std::string& m, const std::string&, eng::LogType t) {
                if (t == type) lines.push_back(m);
            });
    }
    ~LogCapture() { eng::Log::RemoveCallback(id_); }
    // Counts messages that contain the text, not occurrences: a message holding it twice still
    // adds 1.
    int Count(const std::string& text) const {
        int n = 0;
        for (auto& l : lines)
            n += l.find(text) != std::string::npos ? 1 : 0;
        return n;
    }
    std::vector<std::string> lines;

  private:
    int id_ = 0;
};

// The registered managers, one spider archetype with a simple scheme, a 60 m square floor at
// y 0 with a 2 m wall along z 0 from x -20 to x 12 (a gap from x 12 to x 30), and a player with
// a damage taker far from everything.
class CreatureWorldTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Navigation settings are global, so they are reset before anything is built on them.
        eng::NavSettings::ResetToDefaults();
        eng::RegisterNavComponents();
        managers = testing_support::BuildManagersObject();
        Managers::ResolveManagers(managers.Get());
        ASSERT_TRUE(Managers::IsInitialized());
        pm = Managers::player();
        pm->Init();
        npc = Managers::npc();
        archetype = Archetype(AIType::Spider, 100.0f, 10.0f);
        eng::NavGeometry g;
        g.AddGrid({0, 0, 0}, {60, 60}, 12);
        // The box is centred at x -4 and 32 m long, so it covers -4 - 16 = -20 to -4 + 16 = 12.
        // Its height of 2 around y 1 stands it on the floor.
        g.AddBox({-4, 1, 0}, {32, 2, 1});
        auto* s = eng::GameObject::Create("Ground")->AddComponent<eng::NavMeshSurface>();
        s->AddSourceGeometry(g);
        player = eng::GameObject::Create("Player");
        player->transform()->SetPosition({-25, 0, 25});
        playerHealth = player->AddComponent<DamageTaker>();
        // The large health lets creatures hit the player without ending the test by a death.
        playerHealth->maxHealth = playerHealth->curHealth = 100000.0f;
        pm->playerGO = player;
    }
    void TearDown() override {
        GameplayEffectRegistry::Clear();
        Managers::ClearRegistrations();
        Managers::ResetState();
        EngineTest::TearDown();
    }

    // Every component type content may name: physics, rendering, animation and the game's.
    static void RegisterContentComponents() { RegisterEveryComponent(); }

    // Adds an archetype under the NPC manager with a Simple scheme as its child. The aggression
    // chance is 0 so that creatures do not turn aggressive by luck; tests that need it raise it
    // themselves.
    EnemyArchetype* Archetype(AIType kind, float health, float hitPower) {
        auto* go = eng::GameObject::Create(AITypeName(kind), npc->transform());
        auto* a = go->AddComponent<EnemyArchetype>();
        a->_type = kind;
        a->_aggroChance = 0.0f;
        auto* s = eng::GameObject::Create("Simple", go->transform())->AddComponent<EnemyScheme>();
        s->_baseHealth = health;
        s->_baseHitPower = hitPower;
        s->_baseExperience = 25.0f;
        return a;
    }

    // A habitat with one zone per centre.
    Habitat* MakeHabitat(const std::string& name, const std::vector<Vec3>& centres,
                         float radius = 4.0f) {
        auto* go = eng::GameObject::Create(name);
        auto* h = go->AddComponent<Habitat>();
        for (size_t i = 0; i < centres.size(); ++i) {
            auto* z = eng::GameObject::Create("Zone" + std::to_string(i), go->transform());
            // Centres are world positions. Pass at least one, because Respawn takes the habitat's
            // first zone.
            z->transform()->SetPosition(centres[i]);
            z->AddComponent<HabitatZone>()->radius = radius;
        }
        return h;
    }

    // A creature built the way its template is, spawned at `pos` in `habitat` the way the
    // spawner does it; `build` adds to it before it first spawns.
    AIBrain* Creature(Habitat* habitat, Vec3 pos, int level = 1, EnemyArchetype* a = nullptr,
                      const std::function<void(AIBrain*)>& build = nullptr) {
        a = a ? a : archetype;
        auto* go = eng::GameObject::Create(AITypeName(a->Type()));
        // The object stays inactive while it is assembled, so its components first wake with
        // position, type and the additions from `build` in place.
        go->SetActive(false);
        go->transform()->SetPosition(pos);
        auto* info = go->AddComponent<AISpawnInfo>();
        auto* agent = go->AddComponent<eng::NavMeshAgent>();
        agent->radius = 0.5f;
        go->AddComponent<NpcDamageTaker>();
        auto* brain = go->AddComponent<AIBrain>();
        brain->type = a->Type();
        if (build) build(brain);
        Respawn(info, habitat, level, a);
        return brain;
    }

    // Also serves to bring back a creature that has been unspawned. The archetype needs a Simple
    // scheme, and a null habitat gives a null zone.
    void Respawn(AISpawnInfo* info, Habitat* habitat, int level, EnemyArchetype* a = nullptr) {
        a = a ? a : archetype;
        EnemyScheme* scheme = nullptr;
        a->TryGetScheme(EnemyRole::Simple, scheme);
        auto args = std::make_shared<AISpawnArgs>();
        args->habitat = habitat;
        args->spawnZone = habitat ? habitat->Zones().front() : nullptr;
        args->enemyLevelData =
            std::make_unique<EnemyLevelData>(npc, a, scheme, EnemyRole::Simple, level, 0.0f);
        // Only the address is recorded and nothing is pooled, so tests can see which creatures
        // asked to be unspawned. The callback uses the fixture, which must outlive them.
        args->unspawnCallback = [this](SpawnInfo& s) { unspawned.push_back(&s); };
        info->InitSpawn(args);
        // The search includes inactive children, as the whole creature is still switched off here.
        // OnRespawn comes after InitSpawn, so it can read the new arguments, and before
        // activation.
        for (auto* c : info->gameObject()->GetComponentsInChildren<eng::Component>(true))
            if (auto* r = dynamic_cast<IRespawnable*>(c)) r->OnRespawn();
        info->gameObject()->SetActive(true);
    }

    template <class Fn>
    bool StepUntil(Fn done, float seconds) {
        // Time is counted at 60 frames a second, so 0.5 s is 30 frames. The condition is tested
        // before each frame and once after the last, so one that already holds steps no frames.
        const int frames = static_cast<int>(seconds * 60.0f);
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }

    eng::Ref<eng::GameObject> managers;
    PlayerManager* pm = nullptr;
    NpcManager* npc = nullptr;
    EnemyArchetype* archetype = nullptr;
    eng::GameObject* player = nullptr;
    DamageTaker* playerHealth = nullptr;
    std::vector<SpawnInfo*> unspawned;
};

}  // namespace creature_test
