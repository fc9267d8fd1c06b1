#pragma once

#include <functional>

#include "engine/core/math.hpp"
#include "engine/core/signal.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"
#include "game/kinds/world_kinds.hpp"

namespace eng {
class Collider;
class Transform;
}  // namespace eng

// Marks a world object that the interface may attach a world panel to.
class IExternalPanelTarget {
  public:
    virtual ~IExternalPanelTarget() = default;
};

// A pooled world item that can be picked up, carried, deposited or eaten. A spawner hands it out
// with `Setup` (the despawn callback is set exactly while it is handed out) and takes it back
// through that callback on `Despawn`. Setting up and despawning always release it from the hold
// registry. Raises `SpawnStateChanged` on set-up and despawn, `DropStateChanged` on pick and drop,
// and `DestroyEvent` on despawn before the object is switched off.
class Item : public eng::Component, public IExternalPanelTarget {
  public:
    using DespawnCallback = std::function<void(Item*)>;
    struct SpawnStateChangedArgs {
        Item* item = nullptr;
        bool IsSpawned = false;
    };

    // Authored.
    eng::Ref<eng::Collider> col;
    ItemType m_type = ItemType::None;
    float m_expPerUse = 0;
    float droppedLifetime = 15;
    float m_pickedScale = 0.7f;
    eng::Vec3 pickOffset{};
    eng::Vec3 dropOffset{};
    bool usePickRotOverride = false;
    eng::Vec3 pickRotOverride{};
    bool isPickable = true;
    eng::Ref<eng::Transform> _spawnJoint;

    // State.
    DespawnCallback despawnCallback;
    bool isDropped = false;
    float startScale = 0;
    bool IsPicked = false;
    eng::Ref<eng::Transform> startParent;

    ItemType Type() const { return m_type; }
    float ExpPerUse() const { return m_expPerUse; }
    float DroppedLifetime() const { return droppedLifetime; }
    bool IsDropped() const { return isDropped; }
    float PickedScale() const { return m_pickedScale; }
    bool IsPickable() const { return isPickable; }
    eng::Transform* SpawnJoint() const { return _spawnJoint.Get(); }
    bool IsSpawned() const { return static_cast<bool>(despawnCallback); }
    bool IsUsable() const;
    // The item's visible mesh: the first renderer in its children, looked up on first use.
    eng::Component* Rend();
    virtual float RespawnScale() const;

    void Awake() override;
    void OnDestroy() override;

    virtual void Setup(DespawnCallback callback, bool dropped);
    void Despawn();
    void Pick(eng::Transform* slot);
    void Drop();
    void ClearSetup();
    void ResetToStartState();

    eng::Signal<Item*> DestroyEvent;
    static eng::Signal<Item*, const SpawnStateChangedArgs&>& SpawnStateChanged();
    static eng::Signal<Item*>& DropStateChanged();

  protected:
    void SetColliderEnabled(bool value);
    void SetRendererEnabled(bool value);
    void SetUniformScale(float scale);

  private:
    eng::Ref<eng::Component> m_rend;
};

// An item without additions: the collectible of the special-item spawner.
class SpecialItem : public Item {};
