#pragma once

#include <string>

#include "engine/core/signal.hpp"
#include "engine/routine/routines.hpp"
#include "engine/scene/object.hpp"

namespace eng {

class GameObject;
class Transform;
class Collider;

namespace detail {
// The world's component lists: every component, then one list per per-frame callback.
enum ComponentListId : uint8_t { kListAll, kListUpdate, kListFixed, kListLate, kListCount };
inline constexpr uint32_t kNoSlot = 0xFFFFFFFFu;
}  // namespace detail

// Base of every component. Lifecycle, in order: Awake (once, when the object is first active),
// OnEnable, Start (once, before the first Update/FixedUpdate), then per frame FixedUpdate (each
// physics step), Update, LateUpdate; OnDisable when disabled or deactivated; OnDestroy (only when
// Awake ran). Trigger callbacks come from the physics step; application callbacks from the app.
// Routines started through StartRoutine stop when the component is destroyed or its object is
// deactivated.
class Component : public Object {
  public:
    Component() = default;
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;
    const std::string& GetName() const;
    std::string ToString() const override;
    // The type name this component was registered under (or the C++ type's name).
    virtual std::string TypeName() const;
    void SetTypeNameOverride(const std::string& n);

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;

    RoutineHandle StartRoutine(Task<void> task);
    void StopAllRoutines();

    // Lifecycle callbacks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider*) {}
    virtual void OnTriggerStay(Collider*) {}
    // Whether the type overrides OnTriggerStay (the physics step skips it otherwise).
    bool ListensToTriggerStay() const;
    // The callbacks the type overrides (detail::CallbackBits).
    uint32_t callbackBits() const { return callbacks_; }
    virtual void OnTriggerExit(Collider*) {}
    virtual void OnApplicationPause(bool) {}
    virtual void OnApplicationFocus(bool) {}
    virtual void OnApplicationQuit() {}
    // A named message sent to every component of an object (SendMessage).
    virtual void OnMessage(const std::string&) {}

    // Subscriptions dropped when the component is destroyed.
    ConnectionList connections;

  private:
    friend class GameObject;
    friend class World;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
    bool isTransform_ = false;
    // The per-frame callbacks the type overrides (detail::CallbackBits).
    uint32_t callbacks_ = 0xFFFFFFFFu;
    // Its index in each of the world's component lists, or detail::kNoSlot.
    uint32_t slots_[detail::kListCount] = {detail::kNoSlot, detail::kNoSlot, detail::kNoSlot,
                                           detail::kNoSlot};
    // The registered name, shared by every component of the type (null: the C++ type's name).
    const std::string* typeName_ = nullptr;
};

}  // namespace eng
