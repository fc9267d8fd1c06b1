#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/scene/component.hpp"
#include "engine/scene/transform.hpp"

namespace eng {

class Scene;

namespace detail {
enum CallbackBits : uint32_t {
    kCbUpdate = 1,
    kCbFixed = 2,
    kCbLate = 4,
    kCbTriggerStay = 8,
    kCbTriggerEnter = 16,
    kCbTriggerExit = 32,
    kCbTriggers = kCbTriggerStay | kCbTriggerEnter | kCbTriggerExit
};
template <class T>
constexpr uint32_t CallbackMask() {
    uint32_t m = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), decltype(&Component::Update)>)
        m |= kCbUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), decltype(&Component::FixedUpdate)>)
        m |= kCbFixed;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), decltype(&Component::LateUpdate)>)
        m |= kCbLate;
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerStay), decltype(&Component::OnTriggerStay)>)
        m |= kCbTriggerStay;
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter),
                                  decltype(&Component::OnTriggerEnter)>)
        m |= kCbTriggerEnter;
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerExit), decltype(&Component::OnTriggerExit)>)
        m |= kCbTriggerExit;
    return m;
}
}  // namespace detail

// An object in a scene: an ordered list of components (the first is its Transform), a name, a
// layer (0-31), a tag and an active flag. Objects are owned by the world; destroy them with
// Object::Destroy.
class GameObject : public Object {
  public:
    // Creates an object in the active scene (or under `parent`).
    static GameObject* Create(const std::string& name = "GameObject", Transform* parent = nullptr);

    Transform* transform() const { return transform_; }
    Scene* scene() const;
    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer & 31; }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(const std::string& t) const { return tag_ == t; }
    std::string ToString() const override;

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        c->callbacks_ = detail::CallbackMask<T>();
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    // Adds an already constructed component (the registry's factories use this).
    Component* AddComponentRaw(std::unique_ptr<Component> c, uint32_t callbackMask);

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> v;
        GetComponents(v);
        return v;
    }
    // Depth-first in hierarchy order, this object first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* ch : transform_->children())
            if (auto* t = ch->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        GetComponents(out);
        for (Transform* ch : transform_->children())
            ch->gameObject()->GetComponentsInChildren(out, includeInactive);
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> v;
        GetComponentsInChildren(v, includeInactive);
        return v;
    }
    // This object, then its parents up to the root.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const GameObject* g = this; g;
             g = g->transform_->parent() ? g->transform_->parent()->gameObject() : nullptr) {
            if (!includeInactive && !g->activeInHierarchy_) continue;
            if (auto* t = g->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Room for `n` components in all, so that a loader adding a known list allocates once.
    void ReserveComponents(size_t n) { components_.reserve(n); }

    // Calls OnMessage(name) on every enabled component of this object, in component order.
    void SendMessage(const std::string& name);

    // Searches active objects of every loaded scene.
    static GameObject* Find(const std::string& name);
    static GameObject* FindWithTag(const std::string& tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);

    // The authored description this object was made from, if any (prefab or scene entry). It
    // shares the ownership of the whole parsed file, which `sourceFile` names.
    std::shared_ptr<const void> source;
    const std::string* sourceFile = nullptr;

  private:
    friend class World;
    friend class Transform;
    GameObject();
    void Attach(std::unique_ptr<Component> c);
    void UpdateActiveInHierarchy(bool parentActive);

    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    Scene* scene_ = nullptr;
    bool active_ = true;
    bool activeInHierarchy_ = true;
    int layer_ = 0;
    std::string tag_ = "Untagged";
    size_t objIndex_ = 0;
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_ ? gameObject_->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return gameObject_ ? gameObject_->GetComponentInParent<T>(includeInactive) : nullptr;
}

// Visits the objects of every loaded scene in hierarchy order.
void ForEachGameObject(const std::function<void(GameObject*)>& fn, bool includeInactive = false);

// Components of type T on objects of every loaded scene, in hierarchy order. Without
// includeInactive only active objects and enabled components count.
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    ForEachGameObject(
        [&](GameObject* g) {
            for (auto& c : g->components())
                if (auto* t = dynamic_cast<T*>(c.get()))
                    if (includeInactive || c->enabled()) out.push_back(t);
        },
        includeInactive);
    return out;
}
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    auto v = FindObjectsOfType<T>(includeInactive);
    return v.empty() ? nullptr : v.front();
}

}  // namespace eng
