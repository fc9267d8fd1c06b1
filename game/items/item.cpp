/*
 * Takes an item through its pooled life of set-up, pick, drop and despawn. The despawn callback
 * doubles as the spawned flag, so clearing it is what ends a spawn. Setup records the parent and
 * scale that Drop and ResetToStartState later put back. Pick and Drop move the item and raise
 * events but leave the hold registry alone, so holding is arranged separately.
 */
#include "game/items/item.hpp"

#include "engine/core/math.hpp"
#include "engine/physics/collider.hpp"
#include "engine/render/renderers.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "game/items/item_hold_registry.hpp"

eng::Signal<Item*, const Item::SpawnStateChangedArgs&>& Item::SpawnStateChanged() {
    static eng::Signal<Item*, const SpawnStateChangedArgs&> signal;
    return signal;
}

eng::Signal<Item*>& Item::DropStateChanged() {
    static eng::Signal<Item*> signal;
    return signal;
}

void Item::Awake() {
    if (!col) col = GetComponentInChildren<eng::Collider>(true);
}

void Item::OnDestroy() {
    // A destroyed item must not stay in anyone's hands.
    ItemHoldRegistry::Release(this);
}

bool Item::IsUsable() const {
    // An inactive parent is enough to make a spawned item unusable.
    return IsSpawned() && gameObject() && gameObject()->activeInHierarchy();
}

eng::Component* Item::Rend() {
    if (!m_rend) {
        eng::Component* r = GetComponentInChildren<eng::render::PrimitiveRenderer>(true);
        // A primitive renderer wins over a mesh renderer. When neither is found nothing is cached,
        // and the next call searches again.
        if (!r) r = GetComponentInChildren<eng::render::MeshRenderer>(true);
        m_rend = r;
    }
    return m_rend.Get();
}

float Item::RespawnScale() const {
    return transform()->localScale().x;
}

void Item::SetColliderEnabled(bool value) {
    if (col) col->SetEnabled(value);
}

void Item::SetRendererEnabled(bool value) {
    if (eng::Component* r = Rend()) r->SetEnabled(value);
}

void Item::SetUniformScale(float scale) {
    transform()->SetLocalScale({scale, scale, scale});
}

void Item::Setup(DespawnCallback callback, bool dropped) {
    despawnCallback = std::move(callback);
    isDropped = dropped;
    IsPicked = false;
    ItemHoldRegistry::Release(this);
    startParent = transform()->parent();
    // The scale is recorded only while startScale is about zero, so later set-ups reuse the first
    // value: an item first set up at 1.2 and left at 0.7 by a pick goes back to 1.2.
    if (eng::mathf::Approximately(startScale, 0.0f)) startScale = RespawnScale();
    SetUniformScale(startScale);
    // The object is active before the signal goes out, so listeners find the item usable if its
    // parents are active.
    gameObject()->SetActive(true);
    SetColliderEnabled(true);
    SetRendererEnabled(true);
    SpawnStateChanged().Emit(this, SpawnStateChangedArgs{this, true});
}

void Item::ClearSetup() {
    // An empty callback means the item is already cleared; returning here avoids a second despawn
    // signal.
    if (!despawnCallback) return;
    despawnCallback = nullptr;
    ItemHoldRegistry::Release(this);
    SpawnStateChanged().Emit(this, SpawnStateChangedArgs{this, false});
}

void Item::ResetToStartState() {
    IsPicked = false;
    transform()->SetParent(startParent.Get());
    SetColliderEnabled(false);
    SetUniformScale(startScale);
}

void Item::Despawn() {
    if (!IsSpawned()) return;
    // Copied because ClearSetup empties the member. With the member empty, a listener that calls
    // Despawn again returns at the first check. The copy runs last, so the receiver gets the item
    // inactive, released and back under its start parent.
    DespawnCallback callback = despawnCallback;
    ClearSetup();
    DestroyEvent.Emit(this);
    gameObject()->SetActive(false);
    ResetToStartState();
    callback(this);
}

void Item::Pick(eng::Transform* slot) {
    isDropped = false;
    IsPicked = true;
    // Raised before the item moves, so listeners still see its old parent and scale; Drop raises
    // it after the move.
    DropStateChanged().Emit(this);
    eng::Transform* t = transform();
    t->SetParent(slot, true);
    if (slot) t->SetPosition(slot->position());
    // The offset is added after snapping to the slot, in the slot's local space.
    t->SetLocalPosition(t->localPosition() + pickOffset);
    if (usePickRotOverride) t->SetLocalEulerAngles(pickRotOverride);
    SetColliderEnabled(false);
    SetUniformScale(m_pickedScale);
}

void Item::Drop() {
    IsPicked = false;
    eng::Transform* t = transform();
    t->SetParent(startParent.Get(), true);
    t->SetLocalPosition(t->localPosition() + dropOffset);
    SetColliderEnabled(true);
    SetUniformScale(startScale);
    isDropped = true;
    DropStateChanged().Emit(this);
}
