#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/object_token.hpp"

namespace eng {

// Base of every engine object (game objects and components): a name, an instance id and the
// liveness token that references read.
class Object {
  public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& GetName() const { return name_; }
    virtual void SetName(std::string name) { name_ = std::move(name); }
    uint64_t GetInstanceID() const { return id_; }
    // The liveness token references hold; made on first request, so an object nothing refers to
    // carries none.
    const ObjectTokenPtr& Token() const;
    // False once the object has been destroyed (not merely asked to be).
    bool IsAlive() const { return alive_; }
    // Destruction was requested (the object still exists until the end of the frame).
    bool IsDestroyRequested() const { return destroyRequested_; }
    // The text form used in log messages: "Name (TypeName)".
    virtual std::string ToString() const;

    // Deferred destruction: the object is destroyed at the end of the current frame (or after
    // `delaySeconds` of game time).
    static void Destroy(Object* obj, float delaySeconds = 0.0f);
    // Destroys at once; prefer Destroy.
    static void DestroyImmediate(Object* obj);

  protected:
    friend class World;
    friend class GameObject;
    void MarkDestroyed();
    void SetRoutinesAllowed(bool allowed);

    std::string name_;
    uint64_t id_;
    mutable ObjectTokenPtr token_;
    bool alive_ = true;
    bool routinesAllowed_ = true;
    bool destroyRequested_ = false;
};

// A reference that reads as null once its target has been destroyed.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : p_(p), token_(p ? p->Token() : nullptr) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : p_(o.Get()), token_(o.Get() ? o.Get()->Token() : nullptr) {}

    T* Get() const { return token_ && token_->alive ? p_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    // Reads like the pointer it stands for (null once the target is destroyed).
    operator T*() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* o) const { return Get() == o; }
    void Reset() {
        p_ = nullptr;
        token_.reset();
    }

  private:
    T* p_ = nullptr;
    ObjectTokenPtr token_;
};

}  // namespace eng
