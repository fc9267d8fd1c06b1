/*
 * Tells the component registry which family components exist, which of their members can be
 * authored and within what limits. RegisterFamilyComponents is the entry point; it registers the
 * smaller components itself and hands the larger ones to helpers. Plain members go through Field
 * as a member pointer, while values that need their own checks go through Custom with a reader
 * that receives the JSON. The readers follow one contract: build the result in a local, write it
 * to the target only once it has passed, and otherwise set err and return false with the target
 * unchanged.
 */
#include "game/family/register.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "engine/scene/component_registry.hpp"
#include "game/family/child_needs_spawner.hpp"
#include "game/family/family_drink_position_resolver.hpp"
#include "game/family/family_followers.hpp"
#include "game/family/family_keys.hpp"
#include "game/family/family_manager.hpp"
#include "game/family/family_skin.hpp"
#include "game/family/family_spawner.hpp"
#include "game/family/player_escort_pos_distributor.hpp"
#include "game/family/player_family_controller.hpp"
#include "game/family/player_family_keepers.hpp"
#include "game/family/potential_spouse.hpp"
#include "game/family/wife_spawner.hpp"

namespace {

using eng::Json;
using Stage = FamilyManager::ChildStage;

// Reads one optional number of a stage row. An absent key counts as success and leaves out as it
// was, which is how a row keeps its defaults. With positive set, 0 is refused too; without it, 0
// is the lowest value accepted.
bool ReadNumber(const Json& row, const char* key, float& out, bool positive, std::string& err) {
    if (!row.contains(key)) return true;
    // The comma operator sets err first and then yields false as the return value; the other
    // readers here use the same form.
    if (!row[key].is_number()) return err = std::string("'") + key + "': expected a number", false;
    const float v = row[key].get<float>();
    // The test runs on the value after it has become a float, so a number that turns infinite in
    // that step is refused as well. The message prints the authored text through dump(), not the
    // converted value.
    if (!std::isfinite(v) || v < 0 || (positive && v == 0))
        return err = std::string("'") + key + "' is " + row[key].dump() + "; expected a " +
                     (positive ? "positive" : "non-negative") + " finite number",
               false;
    // Reached only after the checks, so a refused number cannot overwrite the default.
    out = v;
    return true;
}

// An empty or broken table is refused; the family then keeps the built-in row.
bool ReadChildStages(const Json& j, std::vector<Stage>& out, std::string& err) {
    // Returning before out is touched is what keeps the built-in row in place.
    if (!j.is_array() || j.empty())
        return err = "the stage table needs at least one row; the built-in row is used", false;
    // Rows are gathered here so that a fault in row 3 does not leave rows 0 to 2 behind in the
    // family.
    std::vector<Stage> rows;
    for (size_t i = 0; i < j.size(); ++i) {
        // Starts from the defaults of Stage. A row such as {"maxExp": 50} changes maxExp alone and
        // keeps the default of the other four numbers.
        Stage s;
        const Json& row = j[i];
        // The chain stops at the first failure, so err describes that one problem. is_object() has
        // to come first, because the key lookups in ReadNumber expect an object.
        const bool ok =
            row.is_object() && ReadNumber(row, "maxExp", s.maxExp, false, err) &&
            ReadNumber(row, "maxSatietyPerc", s.maxSatietyPerc, false, err) &&
            ReadNumber(row, "childScaleMultiplier", s.childScaleMultiplier, true, err) &&
            ReadNumber(row, "damagePerc", s.damagePerc, false, err) &&
            ReadNumber(row, "attackInterval", s.attackInterval, true, err);
        // err is still empty only when the row was not an object, since a failing ReadNumber fills
        // it in. For a text in the first row the message reads "stage 0: expected an object; the
        // built-in row is used".
        if (!ok)
            return err = "stage " + std::to_string(i) + ": " +
                         (err.empty() ? "expected an object" : err) + "; the built-in row is used",
                   false;
        rows.push_back(s);
    }
    // Replaces the whole table; authored rows are not merged with the ones that were there.
    out = std::move(rows);
    return true;
}

// Reads a condition list by converting the JSON in one go and then checking each value. Zero is
// accepted, and one negative value refuses the whole list.
bool ReadConditions(const Json& j, GameConditionList& out, std::string& err) {
    try {
        // The conversion reports a wrong shape by throwing; the catch below turns that into the
        // err and false result the registry callbacks use.
        GameConditionList list = j.get<GameConditionList>();
        for (const GameCondition& c : list.conditions)
            if (c.value < 0) return err = "a condition asks for a negative value", false;
        // Assigned after the loop, so a refused list leaves the earlier conditions in force.
        out = std::move(list);
        return true;
    } catch (const std::exception& e) {
        return err = e.what(), false;
    }
}

// Registers the family's tuning values. The strings are the names handed to the registry and are
// separate from the C++ identifiers, so renaming a member does not rename its authored field.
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
                    // The default given above is a list with one empty object. Read through this
                    // function it yields a single Stage with default values, because absent keys
                    // are skipped.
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
                    // The first child and later children have separate lists, but both go through
                    // ReadConditions and so obey the same rules.
                    return ReadConditions(j, f.firstChildConditions, err);
                })
        .Custom("nextChildConditions", "GameConditionList", Json::object(),
                [](F& f, const Json& j, std::string& err) {
                    return ReadConditions(j, f.nextChildConditions, err);
                });
}

// A follower's member as a member of the follower kind T.
template <class T, class V>
V T::*Own(V FamilyFollower::*member) {
    // A pointer to a member declared in FamilyFollower has the base class in its type even when
    // written as &T::member, while the builder works with T. The cast compiles only if
    // FamilyFollower is an unambiguous, non-virtual base of T.
    return static_cast<V T::*>(member);
}

// Registers the fields shared by the follower kinds, so that a field added here reaches both the
// wife and the child. The builder arrives as a temporary and is returned by reference, so further
// Field calls must be chained in the same statement; a stored reference would dangle.
template <class T>
eng::ComponentRegistry::Builder<T>& RegisterFollower(eng::ComponentRegistry::Builder<T>&& b) {
    // The lower limit lies just above zero and is used for speeds, intervals and sample distances,
    // where zero is not a permitted value.
    const eng::FieldLimits positive{0.001, 1e6};
    // For stopping distances, idle radii, stay times and the like, where zero is a legitimate
    // setting.
    const eng::FieldLimits nonNegative{0, 1e6};
    return b.Field("graphicRoot", Own<T>(&FamilyFollower::graphicRoot))
        .Field("slotToPick", Own<T>(&FamilyFollower::slotToPick))
        .Field("forestAgentTypeId", Own<T>(&FamilyFollower::forestAgentTypeId))
        .Field("houseAgentTypeId", Own<T>(&FamilyFollower::houseAgentTypeId))
        .Field("canActionMask", Own<T>(&FamilyFollower::canActionMask))
        .Field("carryActionMask", Own<T>(&FamilyFollower::carryActionMask))
        .Field("followSampleRadius", Own<T>(&FamilyFollower::followSampleRadius), positive)
        .Field("followSpeed", Own<T>(&FamilyFollower::followSpeed), positive)
        .Field("followStoppingDist", Own<T>(&FamilyFollower::followStoppingDist), nonNegative)
        .Field("teleportDistance", Own<T>(&FamilyFollower::teleportDistance), positive)
        .Field("teleportBackOffset", Own<T>(&FamilyFollower::teleportBackOffset), nonNegative)
        .Field("navMeshSampleDistance", Own<T>(&FamilyFollower::navMeshSampleDistance), positive)
        .Field("jumpSpeed", Own<T>(&FamilyFollower::jumpSpeed), positive)
        .Field("idleMinRadius", Own<T>(&FamilyFollower::idleMinRadius), nonNegative)
        .Field("idleMaxRadius", Own<T>(&FamilyFollower::idleMaxRadius), nonNegative)
        .Field("minStayTime", Own<T>(&FamilyFollower::minStayTime), nonNegative)
        .Field("maxStayTime", Own<T>(&FamilyFollower::maxStayTime), nonNegative)
        .Field("idleSpeed", Own<T>(&FamilyFollower::idleSpeed), positive)
        .Field("idleWalkAnimMultiplier", Own<T>(&FamilyFollower::idleWalkAnimMultiplier),
               nonNegative)
        .Field("attackingStateTime", Own<T>(&FamilyFollower::attackingStateTime), nonNegative)
        .Field("attackRange", Own<T>(&FamilyFollower::attackRange), nonNegative)
        .Field("_attackDamage", Own<T>(&FamilyFollower::_attackDamage), nonNegative)
        .Field("_attackInterval", Own<T>(&FamilyFollower::_attackInterval), positive)
        .Field("eatInterval", Own<T>(&FamilyFollower::eatInterval), positive)
        .Field("drinkInterval", Own<T>(&FamilyFollower::drinkInterval), positive)
        .Field("ruinInterval", Own<T>(&FamilyFollower::ruinInterval), positive)
        .Field("ruinStopDist", Own<T>(&FamilyFollower::ruinStopDist), nonNegative)
        .Field("callingStopDist", Own<T>(&FamilyFollower::callingStopDist), nonNegative);
}

// Excluded cells outside the grid are refused with the rest of the list.
void RegisterEscort() {
    using D = PlayerEscortPosDistributor;
    // The grid dimensions are registered ahead of excludedCells, whose reader depends on them.
    eng::ComponentRegistry::Get()
        .Register<D>("PlayerEscortPosDistributor")
        .Field("rows", &D::rows, eng::FieldLimits{1, 64})
        .Field("columns", &D::columns, eng::FieldLimits{1, 64})
        .Field("cellSize", &D::cellSize, eng::FieldLimits{0.01, 100})
        .Custom("excludedCells", "list of CellPosition", Json::array(),
                [](D& d, const Json& j, std::string& err) {
                    // The reader compares cells with d.rows and d.columns as they stand at this
                    // moment, so the grid size has to be set before the list is read.
                    if (!j.is_array()) return err = "expected a list", false;
                    // Collected separately so that one bad cell leaves the previous exclusions
                    // whole.
                    std::vector<D::AuthoredCell> cells;
                    for (const Json& c : j) {
                        // An absent key gives a null Json, which is not an integer, so this one
                        // test covers both a missing coordinate and a fractional one such as 1.5.
                        // The is_object() test goes first because value() throws on anything but
                        // an object.
                        if (!c.is_object() || !c.value("row", Json()).is_number_integer() ||
                            !c.value("column", Json()).is_number_integer())
                            return err = "each cell needs a whole row and column", false;
                        const D::AuthoredCell cell{c["row"].get<int>(), c["column"].get<int>()};
                        // Coordinates count from zero. With 3 rows and 4 columns, cell (2, 3) is
                        // the last one accepted and (3, 0) is refused.
                        if (cell.row < 0 || cell.column < 0 || cell.row >= d.rows ||
                            cell.column >= d.columns)
                            return err = "cell (" + std::to_string(cell.row) + ", " +
                                         std::to_string(cell.column) + ") lies outside the grid",
                                   false;
                        cells.push_back(cell);
                    }
                    // An empty list is valid and clears the exclusions.
                    d.excludedCells = std::move(cells);
                    return true;
                })
        .Field("minYawUpdateSpeed", &D::minYawUpdateSpeed, eng::FieldLimits{0, 1000});
}

}  // namespace

// Registers every component of the family feature. The components given no Field or Custom call
// have no authored values set up here.
void RegisterFamilyComponents() {
    RegisterFamilyManager();
    auto& r = eng::ComponentRegistry::Get();
    r.Register<PlayerFamilyController>("PlayerFamilyController")
        .Custom(
            "familyFoodExpDivider", "float", Json(PlayerFamilyController::kDefaultFoodExpDivider),
            [](PlayerFamilyController& c, const Json& j, std::string& err) {
                // Anything that is not a number becomes 0, which the next test refuses, so wrong
                // type and wrong range share one message.
                const float v = j.is_number() ? j.get<float>() : 0.0f;
                // Written as !(v > 0) rather than v <= 0 because a NaN fails every comparison and
                // would slip through the second form.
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
    r.Register<PotentialSpouse>("PotentialSpouse")
        .Field("checkInterval", &PotentialSpouse::checkInterval, eng::FieldLimits{0, 3600})
        .Field("lookAtPlayerRadius", &PotentialSpouse::lookAtPlayerRadius)
        .Field("rotationSpeed", &PotentialSpouse::rotationSpeed)
        .Field("graphicRoot", &PotentialSpouse::graphicRoot);
    r.Register<WifeSpawner>("WifeSpawner");
    r.Register<ChildNeedsSpawner>("ChildNeedsSpawner");
    r.Register<FamilySpawner>("FamilySpawner")
        .Field("wifePrefab", &FamilySpawner::wifePrefab)
        .Field("childPrefab", &FamilySpawner::childPrefab);
    // The temporary builder lives until the end of this statement, which is long enough for the
    // helper to add its fields.
    RegisterFollower(r.Register<WifeFollower>("WifeFollower"));
    // The child has one field beyond the shared set. It is chained directly onto the returned
    // reference while the temporary builder still exists.
    RegisterFollower(r.Register<ChildFollower>("ChildFollower"))
        .Field("scaleGrowthSpeed", &ChildFollower::scaleGrowthSpeed, eng::FieldLimits{0, 100});
    RegisterEscort();
    r.Register<FamilyDrinkPositionResolver>("FamilyDrinkPositionResolver")
        .Field("raycastHeight", &FamilyDrinkPositionResolver::raycastHeight,
               eng::FieldLimits{0, 1e4})
        .Field("raycastDistance", &FamilyDrinkPositionResolver::raycastDistance,
               eng::FieldLimits{0.01, 1e4})
        .Field("navMeshSampleRadius", &FamilyDrinkPositionResolver::navMeshSampleRadius,
               eng::FieldLimits{0.01, 1e4})
        .Field("raycastLayers", &FamilyDrinkPositionResolver::raycastLayers);
    r.Register<FamilySkin>("FamilySkin");
    r.Register<FamilyKeys>("FamilyKeys");
}
