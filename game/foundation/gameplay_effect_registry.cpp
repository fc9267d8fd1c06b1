/*
 * Records which source grants which effect, in two maps that mirror each other: effects by source,
 * and sources by effect. Apply turns a source's list into a set, compares it with the set stored
 * before and updates only the differences; Remove withdraws everything a source granted. Has needs
 * just the second map. Both maps are static, so the state is shared by the whole program, and each
 * change has to touch both of them.
 */
#include "game/foundation/gameplay_effect_registry.hpp"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "engine/core/log.hpp"

namespace {

constexpr const char* kEmptySourceKey =
    "Gameplay effect source key cannot be empty. (Parameter 'sourceKey')";

void CheckKey(const std::string& key) {
    // all_of is true for an empty range, so this catches the empty key as well as a blank one. The
    // unsigned char parameter matters because isspace is undefined for negative values.
    if (std::all_of(key.begin(), key.end(), [](unsigned char c) { return std::isspace(c) != 0; }))
        throw std::invalid_argument(kEmptySourceKey);
}

bool IsDefined(GameplayEffectType t) {
    const int v = static_cast<int>(t);
    // None is not a grantable effect. A new enumerator needs this range widened and a case in
    // GameplayEffectTypeName.
    return v >= 1 && v <= 4;
}

}  // namespace

const char* GameplayEffectTypeName(GameplayEffectType type) {
    switch (type) {
        case GameplayEffectType::None:
            return "None";
        case GameplayEffectType::Invulnerable:
            return "Invulnerable";
        case GameplayEffectType::CannotDealDamage:
            return "CannotDealDamage";
        case GameplayEffectType::CatsIgnorePlayer:
            return "CatsIgnorePlayer";
        case GameplayEffectType::EnemiesIgnorePlayerDetection:
            return "EnemiesIgnorePlayerDetection";
    }
    // Reached by numbers cast to the enum that match no enumerator.
    return "";
}

void GameplayEffectRegistry::Apply(const std::string& sourceKey,
                                   const std::vector<GameplayEffectType>* effects) {
    CheckKey(sourceKey);
    std::set<GameplayEffectType> next;
    const std::string prefix = "Gameplay effects: source '" + sourceKey + "' has ";
    if (effects) {
        // A bad row is logged and skipped while the others still count: the values 1, 1, 9 log a
        // duplicate at row 1 and an invalid effect at row 2, and leave the set {1}.
        for (size_t i = 0; i < effects->size(); ++i) {
            const GameplayEffectType e = (*effects)[i];
            const std::string row = " at row " + std::to_string(i) + ".";
            if (!IsDefined(e)) {
                eng::Log::Error(prefix + "invalid effect '" + std::to_string(static_cast<int>(e)) +
                                "'" + row);
            } else if (!next.insert(e).second) {
                eng::Log::Error(prefix + "duplicate effect '" + GameplayEffectTypeName(e) + "'" +
                                row);
            }
        }
    }
    std::set<GameplayEffectType> previous;
    if (auto it = effectsBySource_.find(sourceKey); it != effectsBySource_.end())
        previous = it->second;
    // Going from {1, 2} to {2, 3} withdraws 1 here and adds 3 below, while 2 is left alone and
    // does not lapse in between.
    for (GameplayEffectType e : previous)
        if (!next.count(e)) RemoveEffectSource(e, sourceKey);
    for (GameplayEffectType e : next)
        if (!previous.count(e)) sourcesByEffect_[e].insert(sourceKey);
    // Sources without effects are not kept, so an entry in this map always has at least one
    // effect.
    if (next.empty())
        effectsBySource_.erase(sourceKey);
    else
        effectsBySource_[sourceKey] = std::move(next);
}

void GameplayEffectRegistry::Remove(const std::string& sourceKey) {
    CheckKey(sourceKey);
    auto it = effectsBySource_.find(sourceKey);
    if (it == effectsBySource_.end()) return;
    // The helper changes only sourcesByEffect_, so the set being walked here stays intact until
    // the erase below.
    for (GameplayEffectType e : it->second)
        RemoveEffectSource(e, sourceKey);
    effectsBySource_.erase(it);
}

bool GameplayEffectRegistry::Has(GameplayEffectType effect) {
    auto it = sourcesByEffect_.find(effect);
    return it != sourcesByEffect_.end() && !it->second.empty();
}

void GameplayEffectRegistry::Clear() {
    effectsBySource_.clear();
    sourcesByEffect_.clear();
}

void GameplayEffectRegistry::RemoveEffectSource(GameplayEffectType effect,
                                                const std::string& sourceKey) {
    auto it = sourcesByEffect_.find(effect);
    if (it == sourcesByEffect_.end()) return;
    it->second.erase(sourceKey);
    // Drops the effect together with its last source, so no empty sets pile up.
    if (it->second.empty()) sourcesByEffect_.erase(it);
}
