/*
 * Upgrades old save documents by editing the raw values of the family module in place, one step
 * for each version. A missing module or key means there is nothing to do and still counts as
 * success; only a null root gives false. The order matters: the stage is remapped in the single
 * child record, that record is then copied into a list, and the last step computes growth from the
 * list's entries. No step changes saveVersion itself.
 */
#include "game/save/json/save_migrations.hpp"

#include <cmath>

#include "game/save/json/save_value_traits.hpp"

namespace Tolmek::SaveSystem::Json {
namespace {

constexpr const char* kFamilyModule = "FamilyManager";
constexpr const char* kChildLevelingData = "childLevelingData";
constexpr const char* kHaveChild = "haveChild";
constexpr const char* kChildren = "children";
constexpr const char* kCurStage = "curStage";
constexpr const char* kCurExp = "curExp";
constexpr const char* kXpPerc = "xpPerc";
constexpr const char* kCurNeed = "curNeed";

const SaveJsonSettings kRaw{};

int32_t ReadInt(const JsonValue& json) {
    return ReadSaveValue<int32_t>(json, kRaw);
}

JsonValue* FindObject(JsonValue& parent, const char* key) {
    auto it = parent.find(key);
    return it != parent.end() && it->is_object() ? &*it : nullptr;
}

// Growth percentage of a child record of the old format.
float GrowthPercent(const JsonValue& child) {
    auto stage = child.find(kCurStage);
    if (stage == child.end()) return 0.0f;
    int32_t s = ReadInt(*stage);
    // Decided before the experience is looked up, so a grown child without curExp still gets 100.
    if (s >= 2) return 100.0f;
    auto exp = child.find(kCurExp);
    if (s != 1 || exp == child.end()) return 0.0f;
    // At stage 1, 500 points give 500 / 2000 * 100 = 25, and 3000 points give 150, which is capped
    // at 100.
    float p =
        ReadSaveValue<float>(*exp, kRaw) / SaveMigration_3_4::LegacyGrowingChildMaxExp * 100.0f;
    if (std::isnan(p) || p < 0.0f) return 0.0f;  // no growth can be read from NaN
    return p > 100.0f ? 100.0f : p;
}

}  // namespace

bool SaveMigration_0_1::TryApply(SaveRoot* root) const {
    return root != nullptr;
}

bool SaveMigration_1_2::TryApply(SaveRoot* root) const {
    if (!root) return false;
    JsonValue* family = root->TryGetModule(kFamilyModule);
    JsonValue* child = family ? FindObject(*family, kChildLevelingData) : nullptr;
    if (!child || !child->contains(kCurStage)) return true;
    int32_t s = ReadInt((*child)[kCurStage]);
    // Must run only once per document: a second pass would turn a remapped 2 into 1. Stages of 0
    // and below stay as they are.
    if (s >= 3) {
        (*child)[kCurStage] = 2;
    } else if (s >= 1) {
        (*child)[kCurStage] = 1;
    }
    return true;
}

bool SaveMigration_2_3::TryApply(SaveRoot* root) const {
    if (!root) return false;
    JsonValue* family = root->TryGetModule(kFamilyModule);
    // An existing list is kept, so the old record never overwrites it.
    if (!family || family->contains(kChildren)) return true;
    JsonValue* old = FindObject(*family, kChildLevelingData);
    auto haveChild = family->find(kHaveChild);
    if (!old || haveChild == family->end() || !ReadSaveValue<bool>(*haveChild, kRaw)) return true;
    // Built completely before it is stored, because adding the new key can move the family's
    // members and leave `old` and `haveChild` dangling.
    JsonValue child = JsonValue::object();
    child[kCurExp] = old->contains(kCurExp) ? (*old)[kCurExp] : JsonValue(0.0);
    child[kCurStage] = old->contains(kCurStage) ? (*old)[kCurStage] : JsonValue(0);
    child[kCurNeed] = 0;
    (*family)[kChildren] = JsonValue::array({std::move(child)});
    return true;
}

bool SaveMigration_3_4::TryApply(SaveRoot* root) const {
    if (!root) return false;
    JsonValue* family = root->TryGetModule(kFamilyModule);
    if (!family) return true;
    auto children = family->find(kChildren);
    if (children == family->end() || !children->is_array()) return true;
    for (JsonValue& child : *children) {
        if (!child.is_object()) continue;
        // Reads curExp, so it has to come before the erase below.
        float p = GrowthPercent(child);
        child[kXpPerc] = FloatToJson(p);
        child.erase(kCurExp);
    }
    return true;
}

}  // namespace Tolmek::SaveSystem::Json
