/*
 * Instantiates the spouse and child prefabs under one parent and keeps the child followers matched
 * to the records in `FamilyManager`. `Initialize` connects to the family's signals, then makes one
 * pass over what already exists; later signals run the same `SyncChildren`, so the first spawn and
 * later changes share one path. A follower is stored before its spawn signal goes out, and its map
 * entry is removed before its despawn signal.
 */
#include "game/family/family_spawner.hpp"

#include <vector>

#include "engine/core/log.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "game/family/family_followers.hpp"
#include "game/family/family_manager.hpp"
#include "game/family/player_family_keepers.hpp"

namespace {
constexpr const char* kNoTemplate = "FamilySpawner: the follower template is missing";
}

// The first spawner to wake holds the static instance; a later one leaves it alone, and
// `OnDestroy` clears it only if it is the holder.
void FamilySpawner::Awake() {
    if (!instance_) instance_ = this;
}

void FamilySpawner::OnDestroy() {
    if (instance_ == this) instance_ = nullptr;
    connections_.Clear();
}

// Only the first call has an effect.
void FamilySpawner::Initialize(eng::GameObject* player, eng::Transform* parent) {
    if (isInitialized_) return;
    player_ = player;
    parent_ = parent;
    if (player)
        if (auto* keeper = player->GetComponent<PlayerWifeKeeper>())
            connections_ += keeper->GetWifeEvent.Connect([this] {
                // The manager is looked up again when the event fires, and a wife follower that is
                // still alive blocks a second spawn.
                FamilyManager* family = FamilyManager::Loaded();
                if (family && family->haveWife && !wifeInstance_.Get()) SpawnWife();
            });
    FamilyManager* family = FamilyManager::Loaded();
    if (family) {
        connections_ += family->ChildCreated.Connect([this] { SyncChildren(); });
        connections_ += family->ChildReleased.Connect([this] { SyncChildren(); });
    }
    // Set before the first spawns, so a spawn listener that calls `Initialize` again returns at
    // once.
    isInitialized_ = true;
    if (family && family->haveWife) SpawnWife();
    SyncChildren();
}

eng::GameObject* FamilySpawner::Create(const eng::PrefabRef& prefab) {
    if (!prefab) {
        eng::Log::Error(kNoTemplate);
        return nullptr;
    }
    eng::GameObject* go = prefab->Instantiate(parent_);
    if (go) go->SetName(prefab->name());
    return go;
}

void FamilySpawner::SpawnWife() {
    eng::GameObject* go = Create(wifePrefab);
    WifeFollower* wife = go ? go->GetComponent<WifeFollower>() : nullptr;
    if (!wife) {
        // An instance without the follower component is destroyed, so no stray object stays under
        // the parent.
        if (go) eng::Object::Destroy(go);
        eng::Log::Error(kNoTemplate);
        return;
    }
    wife->Initialize();
    wife->TryRelocateToFollowPos();
    wifeInstance_ = wife;
    WifeSpawned.Emit(wife);
}

ChildFollower* FamilySpawner::GetChildFollower(int childId) const {
    auto it = childFollowers_.find(childId);
    return it == childFollowers_.end() ? nullptr : it->second.Get();
}

// Compares ids both ways: followers whose record is gone are despawned, then records without an
// entry are spawned. With followers {1, 2} and records {2, 3}, 1 goes and 3 comes.
void FamilySpawner::SyncChildren() {
    FamilyManager* family = FamilyManager::Loaded();
    if (!family) return;
    // Ids are collected first because `DespawnChild` erases from the map, which would invalidate
    // the iterator of this loop.
    std::vector<int> gone;
    for (const auto& [id, follower] : childFollowers_)
        if (!family->FindChildById(id)) gone.push_back(id);
    for (int id : gone)
        DespawnChild(id);
    for (int i = 0; i < family->ActiveChildCount(); ++i) {
        const int id = family->ChildId(i);
        if (!childFollowers_.count(id)) SpawnChild(id);
    }
}

void FamilySpawner::SpawnChild(int childId) {
    eng::GameObject* go = Create(childPrefab);
    ChildFollower* child = go ? go->GetComponent<ChildFollower>() : nullptr;
    if (!child) {
        if (go) eng::Object::Destroy(go);
        eng::Log::Error(kNoTemplate);
        return;
    }
    child->Bind(childId);
    child->Initialize();
    child->TryRelocateToFollowPos();
    childFollowers_[childId] = child;
    ChildSpawned.Emit(childId, child);
}

void FamilySpawner::DespawnChild(int childId) {
    auto it = childFollowers_.find(childId);
    if (it == childFollowers_.end()) return;
    ChildFollower* child = it->second.Get();
    // Erased before the signal, so a listener asking `GetChildFollower` for this id gets null
    // while the pointer it was handed still works.
    childFollowers_.erase(it);
    if (!child) return;
    child->PrepareForDestroy();
    child->Unbind();
    ChildDespawned.Emit(childId, child);
    eng::Object::Destroy(child->gameObject());
}
