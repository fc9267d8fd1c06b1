#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/save/json/cloud/cloud_save_data.hpp"
#include "game/save/json/cloud/preference_store.hpp"

namespace Tolmek::SaveSystem::Json {

// Limits the protection of a protected cloud payload to 30 days per payload and account. The
// history, stored under "Save.CloudMigrationProtection", maps account id to payload hash
// (SHA-256, Base64) to the UTC time the payload was first seen protected, in 100 ns ticks since
// 0001-01-01.
class CloudSaveProtection {
  public:
    static constexpr std::string_view preferenceKey = "Save.CloudMigrationProtection";
    static constexpr int64_t ticksPerSecond = 10'000'000;
    static constexpr int64_t protectionTicks = 30LL * 24 * 3600 * ticksPerSecond;
    static constexpr const char* kNoAccountMessage = "Cloud protection requires an account.";
    static constexpr const char* kInvalidHistoryWarning =
        "[Save] Invalid cloud protection history; a new protection period will start. ";

    struct Candidate {
        std::span<const uint8_t> bytes;  // the payload as received
        CloudSaveData* data = nullptr;
    };

    // Records every protected candidate's first-seen time for the account (dropping hashes of
    // payloads no longer protected), writes the history back only when it changed, and expires
    // the protection of candidates first seen 30 days ago or earlier. Throws
    // SaveArgumentException for an empty account id; logs a warning and starts afresh for an
    // unreadable history; errors of the store propagate.
    static void Apply(IPreferenceStore& store, const std::string& accountId,
                      std::chrono::system_clock::time_point nowUtc,
                      const std::vector<Candidate>& candidates);
    // Deletes the history and saves the store.
    static void Clear(IPreferenceStore& store);

    static int64_t ToTicks(std::chrono::system_clock::time_point utc);
};

}  // namespace Tolmek::SaveSystem::Json
