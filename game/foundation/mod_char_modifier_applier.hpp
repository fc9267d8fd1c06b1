#pragma once

#include <map>
#include <string>
#include <vector>

#include "game/foundation/mod_char.hpp"

// An authored bonus row: which characteristic, how much, how and at which level.
struct ModCharModifier {
    ModCharId id;
    float value = 0.0f;
    ModChar::ValueType valueType = ModChar::ValueType::Unit;
    ModChar::ModLevel level = ModChar::ModLevel::Final;
};

// Applies lists of modifier rows under source keys ("Skin:Ghost", "Building:Heart"). Applying a
// source again leaves exactly the modifiers of the new list: rows that vanished are removed.
class ModCharModifierApplier {
  public:
    struct AppliedModifier {
        ModChar* Target = nullptr;
        std::string Key;
        ModChar::ModLevel Level = ModChar::ModLevel::Final;
        ModChar::ValueType ValueType = ModChar::ValueType::Unit;
        float Value = 0.0f;
    };

    ModCharModifierApplier() = default;
    ModCharModifierApplier(const ModCharModifierApplier&) = delete;
    ModCharModifierApplier& operator=(const ModCharModifierApplier&) = delete;

    // Throws std::invalid_argument for an empty or blank source key. Null rows = empty list.
    void Apply(const std::string& sourceKey, const std::vector<ModCharModifier>* rows);
    void Apply(const std::string& sourceKey, const std::vector<ModCharModifier>& rows) {
        Apply(sourceKey, &rows);
    }
    void Remove(const std::string& sourceKey);
    void Clear();
    bool IsApplied(const std::string& sourceKey) const { return appliedSources_.count(sourceKey); }

  private:
    std::map<std::string, std::map<int, AppliedModifier>> appliedSources_;
};
