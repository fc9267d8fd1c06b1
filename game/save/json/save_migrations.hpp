#pragma once

#include "game/save/json/save_root.hpp"

namespace Tolmek::SaveSystem::Json {

// One step of the migration chain: changes the raw values of a document of FromVersion in place.
// TryApply reports success whenever it is given a document; a value of the wrong type throws
// SaveJsonException out of the step.
class ISaveRootMigration {
  public:
    virtual ~ISaveRootMigration() = default;
    virtual int FromVersion() const = 0;
    virtual int ToVersion() const = 0;
    virtual bool TryApply(SaveRoot* root) const = 0;
};

// No change.
class SaveMigration_0_1 final : public ISaveRootMigration {
  public:
    int FromVersion() const override { return 0; }
    int ToVersion() const override { return 1; }
    bool TryApply(SaveRoot* root) const override;
};

// Remaps the single child's growth stage: 3 and above become 2, 1 and 2 become 1.
class SaveMigration_1_2 final : public ISaveRootMigration {
  public:
    int FromVersion() const override { return 1; }
    int ToVersion() const override { return 2; }
    bool TryApply(SaveRoot* root) const override;
};

// Turns the single child record into a list of children when the family had a child.
class SaveMigration_2_3 final : public ISaveRootMigration {
  public:
    int FromVersion() const override { return 2; }
    int ToVersion() const override { return 3; }
    bool TryApply(SaveRoot* root) const override;
};

// Replaces each child's experience points by the growth percentage of its stage.
class SaveMigration_3_4 final : public ISaveRootMigration {
  public:
    // The experience a growing child needed in the old format.
    static constexpr float LegacyGrowingChildMaxExp = 2000.0f;
    int FromVersion() const override { return 3; }
    int ToVersion() const override { return 4; }
    bool TryApply(SaveRoot* root) const override;
};

}  // namespace Tolmek::SaveSystem::Json
