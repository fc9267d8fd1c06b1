/*
 * Computes characteristics from a start value and keyed modifiers, and keeps a process-wide lookup
 * of them by field name. A modifier change adjusts the running sum for its level and kind, then
 * UpdateValue feeds the start value through the Base sums and that result through the Final sums.
 * The collector gathers characteristic pointers from managers, and Initialize turns them into two
 * maps kept in step. Those pointers are not owned, so a registered characteristic must outlive its
 * entry.
 */
#include "game/foundation/mod_char.hpp"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/core/log.hpp"
#include "game/foundation/managers.hpp"

namespace {

constexpr const char* kDebugOnlyLog = "Данный метод должен применяться только для отладки";

bool ApproximatelyEqual(float a, float b) {
    // The tolerance is relative: around 100 it is about 0.0001. The tiny floor keeps it above
    // zero, since two zeros would otherwise fail the strict comparison below.
    const float tolerance = std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)),
                                     std::numeric_limits<float>::denorm_min() * 8.0f);
    return std::fabs(b - a) < tolerance;
}

struct RegistryState {
    std::unordered_map<ModCharId, ModChar*> idToModChar;
    std::unordered_map<ModCharId, std::string> idToSourceDescription;
    bool isInitialized = false;
};

RegistryState& Registry() {
    static RegistryState s;
    return s;
}

}  // namespace

void ModChar::SetStartValue(float v) {
    if (v == startValue_) return;
    startValue_ = v;
    UpdateValue();
}

void ModChar::EnsureInitialized() {
    if (isInitialized_) return;
    // The constructor leaves baseValue_ at 0, so a read before any change has to compute it first.
    UpdateValue();
    isInitialized_ = true;
}

float ModChar::BaseValue() {
    EnsureInitialized();
    return baseValue_;
}

float ModChar::FinalValue() {
    EnsureInitialized();
    return finalValue_;
}

void ModChar::UpdateValue() {
    const float old = finalValue_;
    // With start 100, Base modifiers of 10 units and 20 percent give 10 + 20 + 100 = 130; a Final
    // 50 percent then gives 65 + 130 = 195. Percentages within a level add up, while the two
    // levels compound.
    baseValue_ = base_.Apply(startValue_);
    finalValue_ = final_.Apply(baseValue_);
    if (finalValue_ != old && !Changed.Empty())
        Changed.Emit(*this, ChangedEventArgs{old, finalValue_});
}

void ModChar::SetModifier(const std::string& key, ModLevel level, ValueType valueType,
                          float value) {
    Level& l = LevelOf(level);
    auto it = l.modifiers.find(key);
    if (it != l.modifiers.end()) {
        // A practically equal value keeps the stored one, so the sums stay untouched and no
        // recalculation follows.
        if (it->second.type == valueType && ApproximatelyEqual(it->second.value, value)) return;
        // The old share leaves the sum of its old type, which may differ from the new one: going
        // from 5 units to 10 percent takes 5 off unitSum and adds 10 to percSum.
        l.Sum(it->second.type) -= it->second.value;
    }
    l.modifiers[key] = Modifier{valueType, value};
    l.Sum(valueType) += value;
    UpdateValue();
}

void ModChar::RemoveModifier(const std::string& key, ModLevel level) {
    Level& l = LevelOf(level);
    auto it = l.modifiers.find(key);
    // The level is part of the identity: a key set at Base is not found at Final.
    if (it == l.modifiers.end()) return;
    l.Sum(it->second.type) -= it->second.value;
    l.modifiers.erase(it);
    UpdateValue();
}

bool ModChar::HasModifier(const std::string& key, ModLevel level) const {
    return LevelOf(level).modifiers.count(key) != 0;
}

float ModChar::ApplyModifier(float sourceValue,
                             const std::map<std::string, Modifier>& modifiers) const {
    eng::Log::Info(kDebugOnlyLog);
    // A scratch level takes the sums, so this object's own modifiers and values play no part.
    Level l;
    for (const auto& [key, m] : modifiers)
        l.Sum(m.type) += m.value;
    return l.Apply(sourceValue);
}

std::vector<ModCharReflectionCollector::Entry> ModCharReflectionCollector::Collect(
    const std::vector<ManagerBase*>& owners) {
    std::vector<Entry> entries;
    for (ManagerBase* owner : owners) {
        if (!owner) {
            eng::Log::Error("ModCharReflectionCollector: Owner is null.");
            continue;
        }
        std::vector<std::pair<std::string, ModChar*>> fields;
        owner->CollectModChars(fields);
        const std::string typeName = ManagerTypeName(owner->managerId());
        for (auto& [name, modChar] : fields) {
            const std::string description = typeName + "." + name;
            if (!modChar) {
                eng::Log::Error("ModCharReflectionCollector: Field '" + description +
                                "' with ID '" + name + "' is null.");
                continue;
            }
            // The bare field name becomes the id, without the manager's type, so equally named
            // fields in two managers collide in Initialize.
            entries.push_back(Entry{ModCharId{name}, modChar, description});
        }
    }
    return entries;
}

void ModCharRegistry::Initialize(const std::vector<ManagerBase*>& owners) {
    Clear();
    RegistryState& r = Registry();
    for (auto& e : ModCharReflectionCollector::Collect(owners)) {
        // The first owner in list order wins a duplicate id; both maps skip the later one, so
        // pointer and description always match.
        auto found = r.idToSourceDescription.find(e.Id);
        if (found != r.idToSourceDescription.end()) {
            eng::Log::Error("ModCharRegistry: Duplicate ID '" + e.Id.value +
                            "'. The first field '" + found->second +
                            "' remains registered; field '" + e.SourceDescription +
                            "' is skipped.");
            continue;
        }
        r.idToModChar.emplace(e.Id, e.modChar);
        r.idToSourceDescription.emplace(e.Id, e.SourceDescription);
    }
    r.isInitialized = true;
}

void ModCharRegistry::Clear() {
    RegistryState& r = Registry();
    r.idToModChar.clear();
    r.idToSourceDescription.clear();
    r.isInitialized = false;
}

bool ModCharRegistry::IsInitialized() {
    return Registry().isInitialized;
}

ModChar* ModCharRegistry::Find(const std::string& id) {
    ModChar* m = nullptr;
    return TryGet(ModCharId{id}, m) ? m : nullptr;
}

bool ModCharRegistry::TryGet(const ModCharId& id, ModChar*& out) {
    // Cleared up front so that a failed lookup never leaves the caller's earlier pointer in place.
    out = nullptr;
    RegistryState& r = Registry();
    if (!r.isInitialized) return false;
    auto it = r.idToModChar.find(id);
    if (it == r.idToModChar.end()) return false;
    out = it->second;
    return true;
}

ModChar& ModCharRegistry::GetRequired(const ModCharId& id) {
    // Checked apart from TryGet, which returns false for both cases, so that the two failures
    // throw different exceptions.
    if (!IsInitialized()) throw std::logic_error("ModCharRegistry is not initialized.");
    ModChar* m = nullptr;
    if (!TryGet(id, m))
        throw std::out_of_range("ModChar with ID '" + id.value + "' is not registered.");
    return *m;
}

const std::unordered_map<ModCharId, ModChar*>& ModCharRegistry::Entries() {
    return Registry().idToModChar;
}

std::string ModCharRegistry::SourceDescription(const ModCharId& id) {
    auto& d = Registry().idToSourceDescription;
    auto it = d.find(id);
    return it == d.end() ? std::string() : it->second;
}
