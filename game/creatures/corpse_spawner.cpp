/*
 * Leaves a corpse where a creature dies and recycles corpse objects through two pools, edible and
 * plain. A death event leads to Spawn, which bakes the pose, takes an object from the matching
 * pool or instantiates one, and hands it the mesh. Edible corpses come back through the callback
 * given to their food component, while plain ones are collected by a periodic distance check in
 * Update. Initialize must run before either deaths or distances are watched.
 */
#include "game/creatures/corpse_spawner.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/render/renderers.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "engine/time/time.hpp"
#include "game/creatures/ai_brain.hpp"
#include "game/creatures/corpse_source.hpp"
#include "game/foundation/state_dump.hpp"
#include "game/items/corpse.hpp"
#include "game/items/food.hpp"
#include "game/player/player_manager.hpp"
#include "game/world/items_manager.hpp"

namespace {
constexpr const char* kDumpSection = "corpses";
constexpr float kDefaultUnspawnRadius = 105.0f;

// Covers inactive children too, since a corpse fresh from MakeCorpse is still switched off.
void RespawnComponents(eng::GameObject* go) {
    for (auto* c : go->GetComponentsInChildren<eng::Component>(true))
        if (auto* r = dynamic_cast<IRespawnable*>(c)) r->OnRespawn();
}

// The corpse draws its baked mesh through a mesh renderer among its children; a template
// without one gets a child that carries it.
void EnsureRenderer(Corpse& corpse) {
    // A reused corpse already has its renderer and leaves here, so the extra child is created at
    // most once per object.
    if (corpse.meshRenderer.Get()) return;
    auto* r = corpse.GetComponentInChildren<eng::render::MeshRenderer>(true);
    if (!r)
        r = eng::GameObject::Create("Mesh", corpse.transform())
                ->AddComponent<eng::render::MeshRenderer>();
    corpse.meshRenderer = r;
}
}  // namespace

void CorpseSpawner::OnSingletonInitialize() {
    StateDump::Register(
        kDumpSection, [this] { return DumpState(); }, this);
}

void CorpseSpawner::OnSingletonDestroy() {
    StateDump::Unregister(kDumpSection, this);
    diedConnection_.Disconnect();
}

void CorpseSpawner::Initialize() {
    // A second connection would leave two corpses for each death.
    if (isInitialized) return;
    isInitialized = true;
    diedConnection_ = AIBrain::Died().Connect([this](AIBrain& brain, const AIBrain::AIDiedArgs&) {
        // Creatures without a CorpseSource on the brain's object leave nothing.
        if (auto* source = brain.GetComponent<CorpseSource>()) Spawn(*source);
    });
}

// Uses the radius of the items manager when there is one, so plain corpses follow the same
// setting; otherwise the default of 105 applies.
float CorpseSpawner::MaxCorpseDistanceFromPlayer() {
    const ItemsManager* items = ItemsManager::IsRegistered() ? ItemsManager::Instance() : nullptr;
    return items ? items->unspawnRadius : kDefaultUnspawnRadius;
}

eng::GameObject* CorpseSpawner::Pool() {
    return objectPool.Get() ? objectPool.Get() : gameObject();
}

// The object is switched off at once, so it does not show under the pool before Spawn has placed
// it and given it a mesh.
eng::GameObject* CorpseSpawner::MakeCorpse(const eng::PrefabRef& prefab) {
    eng::GameObject* go = prefab->Instantiate(Pool()->transform());
    if (go) go->SetActive(false);
    return go;
}

// Takes the corpse that has been in the pool longest and instantiates the prefab only when the
// pool is empty.
bool CorpseSpawner::TryGetEdible(Corpse*& corpse, CorpseFood*& food) {
    if (!availableEdibleCorpses.empty()) {
        food = availableEdibleCorpses.front();
        availableEdibleCorpses.erase(availableEdibleCorpses.begin());
        corpse = food->GetComponent<Corpse>();
        if (corpse) return true;
        eng::Log::Error("CorpseSpawner: edible corpse prefab must contain Corpse.");
        return false;
    }
    if (!edibleCorpsePrefab) {
        eng::Log::Error("CorpseSpawner: edible corpse prefab is not assigned.");
        return false;
    }
    eng::GameObject* go = MakeCorpse(edibleCorpsePrefab);
    food = go ? go->GetComponent<CorpseFood>() : nullptr;
    corpse = go ? go->GetComponent<Corpse>() : nullptr;
    if (food && corpse) return true;
    eng::Log::Error("CorpseSpawner: edible corpse prefab must contain Corpse and CorpseFood.");
    // An instance lacking one of the two components is destroyed, so it does not pile up under the
    // pool with each death.
    if (go) eng::Object::Destroy(go);
    return false;
}

bool CorpseSpawner::TryGetPlain(Corpse*& corpse) {
    if (!availablePlainCorpses.empty()) {
        corpse = availablePlainCorpses.front();
        availablePlainCorpses.erase(availablePlainCorpses.begin());
        return true;
    }
    if (!plainCorpsePrefab) {
        eng::Log::Error("CorpseSpawner: plain corpse prefab is not assigned.");
        return false;
    }
    eng::GameObject* go = MakeCorpse(plainCorpsePrefab);
    corpse = go ? go->GetComponent<Corpse>() : nullptr;
    if (corpse) return true;
    eng::Log::Error("CorpseSpawner: plain corpse prefab is invalid.");
    if (go) eng::Object::Destroy(go);
    return false;
}

// Both outputs start as null, and for a plain corpse food stays null, so callers may use it only
// when they asked for an edible one.
bool CorpseSpawner::TryGetCorpse(bool edible, Corpse*& corpse, CorpseFood*& food) {
    corpse = nullptr;
    food = nullptr;
    if (!(edible ? TryGetEdible(corpse, food) : TryGetPlain(corpse))) return false;
    EnsureRenderer(*corpse);
    return true;
}

void CorpseSpawner::Spawn(CorpseSource& source) {
    if (!source.IsCorpseEnabled()) return;
    std::unique_ptr<BakedMesh> mesh;
    std::vector<eng::render::Material> materials;
    eng::Vec3 position;
    eng::Quat rotation;
    int layer = 0;
    // Baking comes before a corpse is taken, so a failed bake removes nothing from the pools.
    if (!source.TryBake(mesh, materials, position, rotation, layer)) return;
    const bool edible = source.IsEdibleCorpse();
    Corpse* corpse = nullptr;
    CorpseFood* food = nullptr;
    if (!TryGetCorpse(edible, corpse, food)) return;  // the baked mesh goes with `mesh`
    corpse->transform()->SetPositionAndRotation(position, rotation);
    corpse->ApplyVisual(std::move(mesh), materials, layer);
    if (edible) {
        // Listed before Setup hands over the callback, because OnEdibleCorpseDespawned ignores
        // food that is not in this list.
        spawnedEdibleCorpses.push_back(food);
        food->Setup([this](Item* item) { OnEdibleCorpseDespawned(item); }, false,
                    static_cast<int>(source.SourceAIType()));
        RespawnComponents(food->gameObject());
        return;
    }
    // Switched on only after the placement and the mesh are set, so the corpse never shows with
    // its previous look.
    corpse->gameObject()->SetActive(true);
    spawnedPlainCorpses.push_back(corpse);
}

// An item that is not a CorpseFood becomes null in the cast, is not found in the list and is
// ignored, as is a repeated despawn. Past that check food is certain to be valid.
void CorpseSpawner::OnEdibleCorpseDespawned(Item* item) {
    auto* food = dynamic_cast<CorpseFood*>(item);
    const auto it = std::find(spawnedEdibleCorpses.begin(), spawnedEdibleCorpses.end(), food);
    if (it == spawnedEdibleCorpses.end()) return;
    if (auto* corpse = food->GetComponent<Corpse>()) corpse->ClearVisual();
    food->transform()->SetParent(Pool()->transform());
    spawnedEdibleCorpses.erase(it);
    availableEdibleCorpses.push_back(food);
}

// Expects the caller to have removed the corpse from the spawned list already. Clearing the visual
// first means a pooled corpse does not hold on to its baked mesh.
void CorpseSpawner::ReturnPlain(Corpse* corpse) {
    corpse->ClearVisual();
    corpse->transform()->SetParent(Pool()->transform());
    corpse->gameObject()->SetActive(false);
    availablePlainCorpses.push_back(corpse);
}

void CorpseSpawner::CheckPlainCorpses() {
    const eng::GameObject* player =
        PlayerManager::IsRegistered() ? PlayerManager::Instance()->playerGO.Get() : nullptr;
    if (!player) return;
    // Time gathers only while there is a player, and distances are measured once per interval
    // rather than on every update.
    corpseDistanceCheckCooldown += eng::Time::deltaTime();
    if (corpseDistanceCheckCooldown < corpseDistanceCheckInterval) return;
    corpseDistanceCheckCooldown = 0.0f;
    const eng::Vec3 at = player->transform()->position();
    const float radius = MaxCorpseDistanceFromPlayer();
    // Runs backwards so that erasing an entry shifts only those already checked.
    for (size_t i = spawnedPlainCorpses.size(); i-- > 0;) {
        Corpse* corpse = spawnedPlainCorpses[i];
        // A corpse exactly at the radius is collected: with 105, one at 104.9 stays and one at 105
        // goes.
        if (eng::Distance(corpse->transform()->position(), at) < radius) continue;
        spawnedPlainCorpses.erase(spawnedPlainCorpses.begin() + static_cast<std::ptrdiff_t>(i));
        ReturnPlain(corpse);
    }
}

void CorpseSpawner::Update() {
    if (isInitialized) CheckPlainCorpses();
}

eng::Json CorpseSpawner::DumpState() const {
    auto kinds = eng::Json::array();
    // Edible corpses are listed by the kind of creature they came from, which Spawn passed to
    // Setup as an integer; plain ones keep no kind here and are only counted.
    for (const CorpseFood* food : spawnedEdibleCorpses)
        kinds.push_back(AITypeName(static_cast<AIType>(food->SourceAIType)));
    return eng::Json{{"initialized", isInitialized},
                     {"edible", kinds},
                     {"plain", static_cast<int>(spawnedPlainCorpses.size())},
                     {"pooledEdible", static_cast<int>(availableEdibleCorpses.size())},
                     {"pooledPlain", static_cast<int>(availablePlainCorpses.size())}};
}
