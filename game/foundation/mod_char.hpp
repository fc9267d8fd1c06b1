#pragma once

#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/signal.hpp"

class ManagerBase;

// A floating-point characteristic: a start value changed by keyed modifiers at two levels.
// `BaseValue` is the start value with the Base-level modifiers applied and `FinalValue` the base
// value with the Final-level ones; readers always see `FinalValue`. Each source owns its keys.
class ModChar {
  public:
    enum class ModLevel { Base = 1, Final = 2 };
    enum class ValueType { Unit = 0, PercFromSource = 1 };
    struct ChangedEventArgs {
        float oldValue;
        float newValue;
    };

    explicit ModChar(float startValue = 0.0f) : startValue_(startValue), finalValue_(startValue) {}
    ModChar(const ModChar&) = delete;
    ModChar& operator=(const ModChar&) = delete;

    float StartValue() const { return startValue_; }
    void SetStartValue(float v);
    float BaseValue();
    float FinalValue();
    explicit operator float() { return FinalValue(); }
    explicit operator int() { return static_cast<int>(FinalValue()); }

    void SetModifier(const std::string& key, ModLevel level, ValueType valueType, float value);
    void RemoveModifier(const std::string& key, ModLevel level);
    bool HasModifier(const std::string& key, ModLevel level) const;

    // Developer check: the level formula over `modifiers` applied to `sourceValue`.
    struct Modifier {
        ValueType type = ValueType::Unit;
        float value = 0.0f;
    };
    float ApplyModifier(float sourceValue, const std::map<std::string, Modifier>& modifiers) const;

    // Raised after both values are stored, only when the final value changed.
    eng::Signal<ModChar&, const ChangedEventArgs&> Changed;

  private:
    struct Level {
        std::map<std::string, Modifier> modifiers;
        float unitSum = 0.0f;
        float percSum = 0.0f;
        float& Sum(ValueType t) { return t == ValueType::Unit ? unitSum : percSum; }
        float Apply(float source) const { return unitSum + percSum * 0.01f * source + source; }
    };
    Level& LevelOf(ModLevel l) { return l == ModLevel::Base ? base_ : final_; }
    const Level& LevelOf(ModLevel l) const { return l == ModLevel::Base ? base_ : final_; }
    void EnsureInitialized();
    void UpdateValue();

    float startValue_;
    float baseValue_ = 0.0f;
    float finalValue_;
    bool isInitialized_ = false;
    Level base_;
    Level final_;
};

// The exact name of the manager field that holds a registered characteristic.
struct ModCharId {
    std::string value;
    bool IsEmpty() const { return value.empty(); }
    const std::string& ToString() const { return value; }
    bool operator==(const ModCharId& o) const { return value == o.value; }
};

template <>
struct std::hash<ModCharId> {
    size_t operator()(const ModCharId& id) const noexcept {
        return std::hash<std::string>{}(id.value);
    }
};

// Lists the characteristic fields that the managers declare.
class ModCharReflectionCollector {
  public:
    struct Entry {
        ModCharId Id;
        ModChar* modChar = nullptr;
        std::string SourceDescription;
    };
    // A null owner is logged and skipped; a field holding no characteristic likewise.
    static std::vector<Entry> Collect(const std::vector<ManagerBase*>& owners);
};

// Every characteristic held by the registered managers, by the name of the field that holds it.
class ModCharRegistry {
  public:
    static void Initialize(const std::vector<ManagerBase*>& owners);
    static void Clear();
    static bool IsInitialized();
    // Null while not initialised or for an unknown id.
    static ModChar* Find(const std::string& id);
    static bool TryGet(const ModCharId& id, ModChar*& out);
    // Throws before initialisation and for an unknown id.
    static ModChar& GetRequired(const ModCharId& id);
    static const std::unordered_map<ModCharId, ModChar*>& Entries();
    // The owner's type name, "." and the field name; empty for an unknown id.
    static std::string SourceDescription(const ModCharId& id);
};
