/*
 * Raises a save document to the current version through a fixed table of steps. The step table is
 * checked first, then a loop looks up the step for the document's present version, applies it and
 * stores the new version.
 */
#include "game/save/json/save_root_migrator.hpp"

#include <set>

namespace Tolmek::SaveSystem::Json {

const std::vector<const ISaveRootMigration*>& SaveRootMigrator::Migrations() {
    static const SaveMigration_0_1 step01;
    static const SaveMigration_1_2 step12;
    static const SaveMigration_2_3 step23;
    static const SaveMigration_3_4 step34;
    static const std::vector<const ISaveRootMigration*> migrations = {&step01, &step12, &step23,
                                                                      &step34};
    return migrations;
}

bool SaveRootMigrator::HasValidConfiguration() {
    std::set<int> seen;
    for (const ISaveRootMigration* step : Migrations()) {
        // Steps of exactly one version mean the loop in TryMigrateToCurrent cannot jump past the
        // current version and run on.
        if (!step || step->ToVersion() != step->FromVersion() + 1) return false;
        if (!seen.insert(step->FromVersion()).second) return false;
    }
    return true;
}

const ISaveRootMigration* SaveRootMigrator::TryGetMigration(int fromVersion) {
    for (const ISaveRootMigration* step : Migrations()) {
        if (step && step->FromVersion() == fromVersion) return step;
    }
    return nullptr;
}

bool SaveRootMigrator::TryMigrateToCurrent(SaveRoot* root, bool& wasMigrated) {
    wasMigrated = false;
    if (!root || !root->modules.is_object() || !HasValidConfiguration()) return false;
    if (root->saveVersion > SaveRoot::CurrentSaveVersion) return false;
    while (root->saveVersion != SaveRoot::CurrentSaveVersion) {
        const ISaveRootMigration* step = TryGetMigration(root->saveVersion);
        if (!step || !step->TryApply(root)) return false;
        // Stored only after the step succeeded: a document at 2 goes to 3, then 4. If a later step
        // fails, wasMigrated stays true.
        root->saveVersion = step->ToVersion();
        wasMigrated = true;
    }
    return true;
}

}  // namespace Tolmek::SaveSystem::Json
