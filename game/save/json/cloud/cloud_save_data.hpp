#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "game/save/json/save_root.hpp"

namespace Tolmek::SaveSystem::Json {

// The judgement of one cloud payload (the save document as UTF-8 bytes, a leading byte-order mark
// accepted): ready to use, written by a newer game, corrupt, or protected (a well-formed document
// whose migration failed in this version: neither applied nor overwritten). Also the progress
// rules by which two documents are compared: level, then experience, then total play time.
class CloudSaveData {
  public:
    enum class State { Ready = 0, VersionTooNew = 1, Corrupt = 2, Protected = 3 };
    struct Progress {
        int32_t level = 0;
        float experience = 0;
    };
    // Migrates the document in place; gives (succeeded, was migrated).
    using MigrateFunction = std::function<std::pair<bool, bool>(SaveRoot&)>;

    static constexpr const char* kNoPayloadReason = "No cloud payload was received.";
    static constexpr const char* kNotSaveRootReason = "Cloud JSON is not a SaveRoot.";
    static constexpr const char* kUnsupportedVersionReason = "Unsupported save version ";
    static constexpr const char* kMigrationFailedReason = "Cloud migration failed: ";
    static constexpr const char* kMigrationRejectedMessage = "Cloud save migration was rejected.";
    static constexpr const char* kInvalidPlayTimeReason =
        "Missing or invalid ServiceManager.totalPlayTimeSeconds.";
    static constexpr const char* kInvalidProgressReason =
        "Missing or invalid PlayerManager.levelingData progress.";
    static constexpr const char* kProtectionExpiredReason =
        "Cloud migration protection expired after 30 days. ";

    // Classifies the payload; never throws. Without a function the document is migrated with
    // Migrate.
    static CloudSaveData Read(std::span<const uint8_t> bytes, const MigrateFunction& migrate = {});
    static std::pair<bool, bool> Migrate(SaveRoot& root);

    // The total play time, when the document holds a finite, non-negative number for it.
    static std::optional<double> TryGetPlayTime(const SaveRoot* root);
    // A positive integer level and a finite, non-negative experience (0 when absent), in a level
    // record that reads whole (every member of its saved type); a document that holds a play
    // time must hold a valid one.
    static std::optional<Progress> TryGetProgress(const SaveRoot* root);
    // Negative, zero or positive as left is behind, equal to or ahead of right; none unless both
    // have progress. Equal level and experience compare by play time only when both have one.
    static std::optional<int> TryCompareProgress(const SaveRoot* left, const SaveRoot* right);

    // Whether this ready payload may be overwritten by the local document: the local one has a
    // valid play time and progress equal to or ahead of this one.
    bool CanReplaceWith(const SaveRoot* local) const;
    // Protected becomes Corrupt, with the expiry noted in the reason.
    void ExpireProtection();

    State Status() const { return status_; }
    const std::optional<SaveRoot>& Root() const { return root_; }
    std::optional<SaveRoot>& Root() { return root_; }
    std::optional<double> PlayTime() const { return playTime_; }
    bool WasMigrated() const { return wasMigrated_; }
    const std::optional<std::string>& Reason() const { return reason_; }

  private:
    void Fail(State status, std::string reason);

    State status_ = State::Ready;
    std::optional<SaveRoot> root_;
    std::optional<double> playTime_;
    bool wasMigrated_ = false;
    std::optional<std::string> reason_;
};

}  // namespace Tolmek::SaveSystem::Json
