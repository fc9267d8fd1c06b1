#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/signal.hpp"

namespace eng::platform {

// The simulated cloud key-value store of the phone's cloud account: string values under keys,
// one JSON object file per user, written atomically on every change. The user and the outcomes
// come from the platform settings, read at every call, so a test can change them between frames:
//
//   {"kvStore": {"available": true, "userId": "kv-user", "accountStatus": "available" |
//                "couldNotDetermine" | "restricted" | "noAccount", "folder": "...",
//                "delay": 0.3, "synchronize": "success" | "failure" | "never",
//                "rejectWrites": false, "quotaBytes": 1048576}}
//
// The default folder is "<data>/../<data name>-kvstore". The user id names the file, so only a
// safe name (the saved games' rule) is accepted; with any other id the store is unavailable and
// touches no file. A synchronisation answers after `delay` unscaled seconds on the main thread.
// A change that makes the stored keys and values exceed `quotaBytes` (UTF-8) is kept locally and
// reported by a QuotaViolation notice at the next frame. The notices of a user change and of
// stored data changed elsewhere are raised by the simulation calls below.
class KeyValueStore {
  public:
    enum class AccountStatus { CouldNotDetermine, Available, Restricted, NoAccount };
    enum class ChangeReason { ServerChange, InitialSyncChange, QuotaViolation, AccountChange };
    struct User {
        std::string id;
        AccountStatus status = AccountStatus::CouldNotDetermine;
    };

    static constexpr const char* kSection = "kvStore";
    static constexpr float kDefaultDelay = 0.3f;
    static constexpr size_t kDefaultQuotaBytes = 1u << 20;

    static bool IsAvailable();
    // The active user; none when the store is unavailable.
    static std::optional<User> ActiveUser();

    static bool HasKey(const std::string& key);
    // The string under the key; none when absent, unavailable, or the value is not a string.
    static std::optional<std::string> GetString(const std::string& key);
    // False when the store is unavailable or refused the change.
    static bool SetString(const std::string& key, const std::string& value);
    static bool RemoveKey(const std::string& key);
    static void Synchronize(std::function<void(bool success)> done);

    // The user changed (with an error text when the account could not be checked).
    static Signal<std::optional<std::string>>& UserChanged();
    static Signal<ChangeReason>& DataChanged();

    // Simulation: raise the notices as the device would.
    static void NotifyUserChanged(std::optional<std::string> error = std::nullopt);
    static void NotifyDataChanged(ChangeReason reason);

    static std::filesystem::path Folder();
    static const char* StatusName(AccountStatus status);
};

}  // namespace eng::platform
