/*
 * Creates scene objects, attaches their components and carries active-state changes down the
 * hierarchy. An object counts as active only when its own flag and its parent's effective state
 * are both true; that result is cached and decides when components get their awake, enable and
 * disable callbacks. While the world is instantiating, those callbacks are not made here. Name and
 * tag searches walk the world's active objects.
 */
#include "engine/scene/game_object.hpp"

#include "engine/scene/world.hpp"

namespace eng {

GameObject::GameObject() = default;

GameObject* GameObject::Create(const std::string& name, Transform* parent) {
    World& w = World::Get();
    // A child joins its parent's scene, which need not be the active one.
    return w.NewObject(name, parent, parent ? parent->gameObject()->scene() : w.ActiveScene());
}

Scene* GameObject::scene() const {
    return scene_;
}

std::string GameObject::ToString() const {
    return name_ + " (GameObject)";
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    c->gameObject_ = this;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    if (transform_) transform_->NoteRestructured();
    World& w = World::Get();
    w.RegisterComponent(raw);
    // Callbacks come last, so the component's own code already finds its owner set and itself in
    // the list.
    if (activeInHierarchy_ && !w.Instantiating()) w.CallAwakeAndEnable(raw);
}

Component* GameObject::AddComponentRaw(std::unique_ptr<Component> c, uint32_t callbackMask) {
    c->callbacks_ = callbackMask;
    Component* raw = c.get();
    Attach(std::move(c));
    return raw;
}

void GameObject::SetActive(bool value) {
    if (active_ == value) return;
    active_ = value;
    Transform* p = transform_->parent();
    // A root has no parent to hold it back, so its own flag alone decides.
    UpdateActiveInHierarchy(!p || p->gameObject()->activeInHierarchy());
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
    bool now = parentActive && active_;
    World& w = World::Get();
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        // Refreshed for all components before the first callback runs below.
        for (auto& c : components_)
            w.RefreshReady(c.get());
        if (!w.Instantiating()) {
            // Indexed with the size read again each pass, because a callback may add a component
            // and reallocate the list.
            for (size_t i = 0; i < components_.size(); ++i) {
                Component* c = components_[i].get();
                c->SetRoutinesAllowed(now);
                if (now) {
                    // A component whose object has been inactive since it was attached gets its
                    // awake here, on first activation; later activations only enable it.
                    if (!c->awoken_) {
                        w.CallAwakeAndEnable(c);
                    } else if (c->enabled_) {
                        w.CallEnable(c);
                    }
                } else {
                    // Routines stop before the disable callback runs, even for a component that is
                    // itself disabled.
                    Routines::StopAllOwnedBy(c->token_.get());
                    if (c->awoken_ && c->enabled_) w.CallDisable(c);
                }
            }
        } else {
            for (auto& c : components_)
                c->SetRoutinesAllowed(now);
        }
    }
    // Children copy the list: a callback may reparent.
    auto kids = transform_->children();
    // An inactive child stays inactive when its parent turns on, so its subtree sees no change and
    // gets no callbacks.
    for (Transform* ch : kids)
        ch->gameObject()->UpdateActiveInHierarchy(activeInHierarchy_);
}

void GameObject::SendMessage(const std::string& name) {
    World& w = World::Get();
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        // Tested just before each call, so a component disabled by an earlier handler is skipped.
        if (!c->enabled() || !c->alive_) continue;
        w.SafeCall(c, "OnMessage", [&] { c->OnMessage(name); });
    }
}

GameObject* GameObject::Find(const std::string& name) {
    GameObject* found = nullptr;
    World::Get().Traverse(
        [&](GameObject* g) {
            // The walk does not stop at a match; the test on found keeps the first one.
            if (!found && g->GetName() == name) found = g;
        },
        false);
    return found;
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
    auto v = FindGameObjectsWithTag(tag);
    return v.empty() ? nullptr : v.front();
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
    std::vector<GameObject*> out;
    World::Get().Traverse(
        [&](GameObject* g) {
            if (g->tag() == tag) out.push_back(g);
        },
        false);
    return out;
}

void ForEachGameObject(const std::function<void(GameObject*)>& fn, bool includeInactive) {
    World::Get().Traverse(fn, includeInactive);
}

}  // namespace eng
