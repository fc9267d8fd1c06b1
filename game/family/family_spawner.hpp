#pragma once

#include <map>

#include "engine/core/signal.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene_loader.hpp"

namespace eng {
class GameObject;
class Transform;
}  // namespace eng
class WifeFollower;
class ChildFollower;

// Turns the family's records into followers, once per scene load: the spouse's follower when the
// player has a spouse and one child follower per child record, kept in step with the records as
// children are made and released. Emits `WifeSpawned`, `ChildSpawned` and `ChildDespawned`; a
// despawned child's follower is hidden and unbound before the event and destroyed after it.
class FamilySpawner : public eng::Component {
  public:
    eng::PrefabRef wifePrefab;
    eng::PrefabRef childPrefab;

    eng::Signal<WifeFollower*> WifeSpawned;
    eng::Signal<WifeFollower*> WifeDespawned;
    eng::Signal<int, ChildFollower*> ChildSpawned;
    eng::Signal<int, ChildFollower*> ChildDespawned;

    static FamilySpawner* Instance() { return instance_; }

    void Awake() override;
    void OnDestroy() override;
    void Initialize(eng::GameObject* player, eng::Transform* parent);

    WifeFollower* Wife() const { return wifeInstance_.Get(); }
    // The follower of the record with that run-time identity, or none.
    ChildFollower* GetChildFollower(int childId) const;
    const std::map<int, eng::Ref<ChildFollower>>& Children() const { return childFollowers_; }

  private:
    void SpawnWife();
    void SyncChildren();
    void SpawnChild(int childId);
    void DespawnChild(int childId);
    eng::GameObject* Create(const eng::PrefabRef& prefab);

    static inline FamilySpawner* instance_ = nullptr;
    bool isInitialized_ = false;
    eng::Ref<eng::GameObject> player_;
    eng::Transform* parent_ = nullptr;
    eng::Ref<WifeFollower> wifeInstance_;
    std::map<int, eng::Ref<ChildFollower>> childFollowers_;
    eng::ConnectionList connections_;
};
