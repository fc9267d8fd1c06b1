#include "game/family/register.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "engine/scene/component_registry.hpp"
#include "game/family/family_keys.hpp"
#include "game/family/family_manager.hpp"
#include "game/family/player_family_controller.hpp"
#include "game/family/player_family_keepers.hpp"
#include "game/family/potential_spouse.hpp"

namespace {

using eng::Json;
using Stage = FamilyManager::ChildStage;

bool ReadNumber(const Json& row, const char* key, float& out, bool positive, std::string& err) {
    if (!row.contains(key)) return true;
    if (!row[key].is_number()) return err = std::string("'") + key + "': expected a number", false;
    const float v = row[key].get<float>();
    if (!std::isfinite(v) || v < 0 || (positive && v == 0))
        return err = std::string("'") + key + "' is " + row[key].dump() + "; expected a " +
                     (positive ? "positive" : "non-negative") + " finite number",
               false;
    out = v;
    return true;
}

// An empty or broken table is refused; the family then keeps the built-in row.
bool ReadChildStages(const Json& j, std::vector<Stage>& out, std::string& err) {
    if (!j.is_array() || j.empty())
        return err = "the stage table needs at least one row; the built-in row is used", false;
    std::vector<Stage> rows;
    for (size_t i = 0; i < j.size(); ++i) {
        Stage s;
        const Json& row = j[i];
        const bool ok =
            row.is_object() && ReadNumber(row, "maxExp", s.maxExp, false, err) &&
            ReadNumber(row, "maxSatietyPerc", s.maxSatietyPerc, false, err) &&
            ReadNumber(row, "childScaleMultiplier", s.childScaleMultiplier, true, err) &&
            ReadNumber(row, "damagePerc", s.damagePerc, false, err) &&
            ReadNumber(row, "attackInterval", s.attackInterval, true, err);
        if (!ok)
            return err = "stage " + std::to_string(i) + ": " +
                         (err.empty() ? "expected an object" : err) + "; the built-in row is used",
                   false;
        rows.push_back(s);
    }
    out = std::move(rows);
    return true;
}

bool ReadConditions(const Json& j, GameConditionList& out, std::string& err) {
    try {
        GameConditionList list = j.get<GameConditionList>();
        for (const GameCondition& c : list.conditions)
            if (c.value < 0) return err = "a condition asks for a negative value", false;
        out = std::move(list);
        return true;
    } catch (const std::exception& e) {
        return err = e.what(), false;
    }
}

void RegisterFamilyManager() {
    using F = FamilyManager;
    eng::ComponentRegistry::Get()
        .Register<F>("FamilyManager")
        .Field("_familySatietyDecPerc", &F::_familySatietyDecPerc, eng::FieldLimits{0, 100})
        .Field("forestMask", &F::forestMask)
        .Field("levelForWife", &F::levelForWife)
        .Field("wifeDamagePerc", &F::wifeDamagePerc, eng::FieldLimits{0, 10000})
        .Field("wifeMaxSatietyPerc", &F::wifeMaxSatietyPerc, eng::FieldLimits{0, 10000})
        .Field("wifeScaleMultiplier", &F::wifeScaleMultiplier, eng::FieldLimits{0.01, 100})
        .Field("potentialSpouseGraphicRange", &F::potentialSpouseGraphicRange)
        .Custom("childStages", "list of ChildStage", Json::array({Json::object()}),
                [](F& f, const Json& j, std::string& err) {
                    return ReadChildStages(j, f.childStages, err);
                })
        .Field("childForestNeeds", &F::childForestNeeds)
        .Field("childHouseNeeds", &F::childHouseNeeds)
        .Field("childExpPercPerAction", &F::childExpPercPerAction, eng::FieldLimits{0, 100})
        .Field("childPassiveGrowthMinutes", &F::childPassiveGrowthMinutes)
        .Field("childNeedChangeInterval", &F::childNeedChangeInterval, eng::FieldLimits{0, 1e6})
        .Field("childNeedSatisfactionCooldown", &F::childNeedSatisfactionCooldown,
               eng::FieldLimits{0, 1e6})
        .Field("childExpForNeed", &F::childExpForNeed, eng::FieldLimits{0, 1e6})
        .Field("satisfiedNeedMultiplier", &F::satisfiedNeedMultiplier, eng::FieldLimits{0, 1000})
        .Field("giveXpForFamilyStorageDeposits", &F::giveXpForFamilyStorageDeposits)
        .Field("childReleaseFoodBonus", &F::childReleaseFoodBonus, eng::FieldLimits{0, 1e6})
        .Custom("firstChildConditions", "GameConditionList", Json::object(),
                [](F& f, const Json& j, std::string& err) {
                    return ReadConditions(j, f.firstChildConditions, err);
                })
        .Custom("nextChildConditions", "GameConditionList", Json::object(),
                [](F& f, const Json& j, std::string& err) {
                    return ReadConditions(j, f.nextChildConditions, err);
                });
}

}  // namespace

void RegisterFamilyComponents() {
    RegisterFamilyManager();
    auto& r = eng::ComponentRegistry::Get();
    r.Register<PlayerFamilyController>("PlayerFamilyController")
        .Custom(
            "familyFoodExpDivider", "float", Json(PlayerFamilyController::kDefaultFoodExpDivider),
            [](PlayerFamilyController& c, const Json& j, std::string& err) {
                const float v = j.is_number() ? j.get<float>() : 0.0f;
                if (!(v > 0) || !std::isfinite(v))
                    return err = "expected a positive number; " +
                                 std::to_string(PlayerFamilyController::kDefaultFoodExpDivider) +
                                 " is kept",
                           false;
                c.familyFoodExpDivider = v;
                return true;
            });
    r.Register<PlayerWifeKeeper>("PlayerWifeKeeper");
    r.Register<PlayerChildKeeper>("PlayerChildKeeper");
    r.Register<PotentialSpouse>("PotentialSpouse");
    r.Register<FamilyKeys>("FamilyKeys");
}
