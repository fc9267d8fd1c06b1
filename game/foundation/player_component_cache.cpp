/*
 * Resolves the current player and looks up its components through a per-type cache. An explicitly
 * registered player comes first; once its reference is dead, Clear forgets it and the fallback
 * resolver answers. Lookup resolves the player on each call and drops the cache when the object
 * differs.
 */
#include "game/foundation/player_component_cache.hpp"

void PlayerComponentCache::Initialize(eng::GameObject* player) {
    if (!player) {
        Clear();
        return;
    }
    explicitPlayerGO_ = player;
    hasExplicit_ = true;
    if (cachedPlayerGO_.Get() != player) ResetCache(player);
}

void PlayerComponentCache::Clear() {
    explicitPlayerGO_.Reset();
    hasExplicit_ = false;
    ResetCache(nullptr);
}

void PlayerComponentCache::ResetCache(eng::GameObject* player) {
    cachedPlayerGO_ = player;
    cachedComponents_.clear();
}

eng::GameObject* PlayerComponentCache::ResolveCurrentPlayer() {
    if (hasExplicit_) {
        if (eng::GameObject* go = explicitPlayerGO_.Get()) return go;
        Clear();
    }
    return fallback_ ? fallback_() : nullptr;
}

eng::Component* PlayerComponentCache::Lookup(std::type_index type,
                                             eng::Component* (*find)(eng::GameObject*)) {
    eng::GameObject* player = ResolveCurrentPlayer();
    if (!player) {
        ResetCache(nullptr);
        return nullptr;
    }
    if (cachedPlayerGO_.Get() != player) ResetCache(player);
    auto it = cachedComponents_.find(type);
    if (it != cachedComponents_.end()) {
        // A dead or null entry is erased and searched again, so a component added after a failed
        // lookup is still found.
        if (eng::Component* c = it->second.Get()) return c;
        cachedComponents_.erase(it);
    }
    eng::Component* c = find(player);
    cachedComponents_[type] = c;
    return c;
}
