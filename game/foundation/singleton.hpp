#pragma once

#include <string>

#include "engine/core/log.hpp"
#include "engine/scene/game_object.hpp"

// A second copy of a process-wide object (a coordinator, the interface root) removes itself:
// its whole root object is deactivated at once and destroyed at the end of the frame.
inline void DeactivateAndDestroyRoot(eng::Component& duplicate) {
    eng::GameObject* root = duplicate.transform()->root()->gameObject();
    root->SetActive(false);
    eng::Object::Destroy(root);
}

// Base of scene singletons, found lazily in the loaded scenes. A second instance destroys its
// whole object with "Multiple instances of singleton. " and the existing instance's text form.
template <class T>
class Singleton : public eng::Component {
  public:
    // Finds and initialises the singleton on first use; null when no active T is loaded.
    static T* Instance() {
        if (!instance_) {
            T* found = eng::FindObjectOfType<T>();
            if (found) found->InitializeSingleton();
        }
        return instance_.Get();
    }
    // A live singleton or an active T in the loaded scenes; never stores or initialises.
    static bool Exists() { return instance_ || eng::FindObjectOfType<T>() != nullptr; }

    void InitializeSingleton() {
        if (!isSingletonInitialized_ || !instance_) {
            instance_ = static_cast<T*>(this);
            isSingletonInitialized_ = true;
            OnSingletonInitialize();
            return;
        }
        T* existing = instance_.Get();
        if (existing && existing != static_cast<T*>(this)) {
            eng::Log::Error("Multiple instances of singleton. " + existing->ToString());
            eng::Object::Destroy(gameObject());
        }
    }

    void Start() override { InitializeSingleton(); }
    void OnDestroy() override {
        if (instance_.Get() == static_cast<T*>(this)) {
            if (isSingletonInitialized_) OnSingletonDestroy();
            instance_.Reset();
            isSingletonInitialized_ = false;
        }
    }

  protected:
    virtual void OnSingletonInitialize() = 0;
    virtual void OnSingletonDestroy() = 0;

  private:
    static inline eng::Ref<T> instance_;
    static inline bool isSingletonInitialized_ = false;
};
