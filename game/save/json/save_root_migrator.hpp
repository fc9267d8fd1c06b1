#pragma once

#include <vector>

#include "game/save/json/save_migrations.hpp"

namespace Tolmek::SaveSystem::Json {

// Brings a document to the current version by running the chain of steps in version order. The
// document is changed in place: a caller that rejects a partly migrated document must not use it.
class SaveRootMigrator {
  public:
    // True when the document is now at the current version; `wasMigrated` tells whether a step
    // ran. False (nothing logged) for no document, a version above the current one, a version
    // without a step or a failed step. Conversion errors of a step propagate.
    static bool TryMigrateToCurrent(SaveRoot* root, bool& wasMigrated);
    static bool HasValidConfiguration();
    static const ISaveRootMigration* TryGetMigration(int fromVersion);
    static const std::vector<const ISaveRootMigration*>& Migrations();
};

}  // namespace Tolmek::SaveSystem::Json
