/*
 * Turns lists of modifier rows into modifiers on registered characteristics and remembers, per
 * source key, what it set. Apply filters the rows, gives each accepted one a modifier key, removes
 * what the new list no longer covers, then sets the rest and stores the result for the next call.
 * The registry must be initialised first, or every row is rejected. Remembered targets are raw
 * pointers, so a characteristic must exist until its sources are removed.
 */
#include "game/foundation/mod_char_modifier_applier.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>

#include "engine/core/log.hpp"

namespace {

constexpr const char* kEmptySourceKey = "Modifier source key must not be empty.";

bool IsBlank(const std::string& s) {
    // An empty string counts as blank, because all_of is true for an empty range. The unsigned
    // char parameter matters: isspace is undefined for negative values.
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

bool IsValidRow(const ModCharModifier& row) {
    const auto level = static_cast<int>(row.level);
    const auto type = static_cast<int>(row.valueType);
    // Out-of-range enum values must stop here, as ModChar would treat them as Final or percent. An
    // infinity would spoil a running sum for good, since subtracting it again yields NaN.
    return !IsBlank(row.id.value) && (level == 1 || level == 2) && (type == 0 || type == 1) &&
           std::isfinite(row.value);
}

std::string RowPrefix(const std::string& sourceKey, size_t i) {
    return "ModCharModifierApplier: Source '" + sourceKey + "', row " + std::to_string(i + 1) +
           ": ";
}

}  // namespace

void ModCharModifierApplier::Apply(const std::string& sourceKey,
                                   const std::vector<ModCharModifier>* rows) {
    if (IsBlank(sourceKey))
        throw std::invalid_argument(std::string(kEmptySourceKey) + " (Parameter 'sourceKey')");

    struct Accepted {
        int index;
        ModChar* target;
        const ModCharModifier* row;
    };
    std::vector<Accepted> accepted;
    std::map<std::pair<ModChar*, int>, int> uses;
    if (rows) {
        for (size_t i = 0; i < rows->size(); ++i) {
            const ModCharModifier& row = (*rows)[i];
            if (!IsValidRow(row)) {
                eng::Log::Error(RowPrefix(sourceKey, i) + "invalid modifier parameters.");
                continue;
            }
            ModChar* target = nullptr;
            if (!ModCharRegistry::TryGet(row.id, target)) {
                eng::Log::Error(RowPrefix(sourceKey, i) + "ID '" + row.id.value +
                                "' is unavailable in the registry.");
                continue;
            }
            accepted.push_back({static_cast<int>(i), target, &row});
            // Only accepted rows are counted, so a rejected row does not change its neighbours'
            // keys.
            ++uses[{target, static_cast<int>(row.level)}];
        }
    }

    std::map<int, AppliedModifier> next;
    for (const Accepted& a : accepted) {
        // Two rows on one target and level need separate keys, or the second would replace the
        // first. Rows 0 and 2 of "Skin:Ghost" become "Skin:Ghost:0" and "Skin:Ghost:2"; a lone row
        // keeps "Skin:Ghost".
        const bool shared = uses[{a.target, static_cast<int>(a.row->level)}] > 1;
        next[a.index] = AppliedModifier{
            a.target, shared ? sourceKey + ":" + std::to_string(a.index) : sourceKey, a.row->level,
            a.row->valueType, a.row->value};
    }

    auto previous = appliedSources_.find(sourceKey);
    if (previous != appliedSources_.end()) {
        for (const auto& [index, old] : previous->second) {
            auto n = next.find(index);
            // A changed value or type needs no removal, because SetModifier replaces it under the
            // same key.
            if (n == next.end() || n->second.Target != old.Target || n->second.Level != old.Level ||
                n->second.Key != old.Key)
                old.Target->RemoveModifier(old.Key, old.Level);
        }
    }
    // Setting starts after all removals: a row that moved from index 0 to 1 can keep its key, and
    // a later removal would delete the fresh modifier.
    for (const auto& [index, m] : next)
        m.Target->SetModifier(m.Key, m.Level, m.ValueType, m.Value);

    if (next.empty())
        appliedSources_.erase(sourceKey);
    else
        appliedSources_[sourceKey] = std::move(next);
}

void ModCharModifierApplier::Remove(const std::string& sourceKey) {
    auto it = appliedSources_.find(sourceKey);
    if (it == appliedSources_.end()) return;
    for (const auto& [index, m] : it->second)
        m.Target->RemoveModifier(m.Key, m.Level);
    appliedSources_.erase(it);
}

void ModCharModifierApplier::Clear() {
    for (const auto& [key, mods] : appliedSources_)
        for (const auto& [index, m] : mods)
            m.Target->RemoveModifier(m.Key, m.Level);
    appliedSources_.clear();
}
