#pragma once

#include <stdexcept>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "engine/core/type_name.hpp"
#include "engine/scene/game_object.hpp"

// Finds the current player object and its components for code outside the player, caching one
// component per type until the player object changes. The player is the object registered by
// player spawning, else the one the player manager reports through `SetFallbackResolver`.
class PlayerComponentCache {
  public:
    struct MissingComponentError : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    using Resolver = eng::GameObject* (*)();

    static void Initialize(eng::GameObject* player);
    static void Clear();
    static void ResetCache(eng::GameObject* player);
    static eng::GameObject* ResolveCurrentPlayer();
    static bool HasPlayer() { return ResolveCurrentPlayer() != nullptr; }
    // The player manager installs the reader of its player object (null: no fallback).
    static void SetFallbackResolver(Resolver resolver) { fallback_ = resolver; }

    template <class T>
    static T* Get();
    // Throws std::logic_error without a player and MissingComponentError without the component.
    template <class T>
    static T* Require();

  private:
    static eng::Component* Lookup(std::type_index type, eng::Component* (*find)(eng::GameObject*));
    static inline eng::Ref<eng::GameObject> explicitPlayerGO_;
    static inline bool hasExplicit_ = false;
    static inline eng::Ref<eng::GameObject> cachedPlayerGO_;
    static inline std::unordered_map<std::type_index, eng::Ref<eng::Component>> cachedComponents_;
    static inline Resolver fallback_ = nullptr;
};

template <class T>
T* PlayerComponentCache::Get() {
    return static_cast<T*>(Lookup(
        typeid(T), [](eng::GameObject* go) -> eng::Component* { return go->GetComponent<T>(); }));
}

template <class T>
T* PlayerComponentCache::Require() {
    eng::GameObject* player = ResolveCurrentPlayer();
    if (!player) {
        ResetCache(nullptr);
        throw std::logic_error("There is no active player.");
    }
    T* c = Get<T>();
    if (!c)
        throw MissingComponentError(player->GetName() + " does not contain required component " +
                                    eng::TypeName<T>() + ".");
    return c;
}
