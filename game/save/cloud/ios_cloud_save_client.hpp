#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/signal.hpp"
#include "engine/platform/key_value_store.hpp"
#include "game/foundation/timer.hpp"

// Keeps the save document as one string in the cloud key-value store under a slot key. It tracks
// the cloud account the data belongs to, never overwrites a cloud value it has not seen (a write
// waits for a value to be known, or for 60 s of active time after the account's first
// synchronisation), bounds every synchronisation with a 5 s time-out, and blocks access after any
// failure until the next successful check. Every callback receives (success, reason), the reason
// none on success. The owner calls Tick every frame with the time the game was active.
class IosCloudSaveClient {
  public:
    using KeyValueStore = eng::platform::KeyValueStore;
    using Callback = std::function<void(bool success, const std::optional<std::string>& reason)>;
    // Whether the value known for the slot (none when there is none) may be overwritten.
    using CanReplace = std::function<bool(const std::optional<std::string>& known)>;

    static constexpr size_t maxJsonBytes = 1048576;
    static constexpr float unknownCloudWait = 60.0f;
    static constexpr float synchronizationTimeout = 5.0f;

    explicit IosCloudSaveClient(std::string slotName);
    ~IosCloudSaveClient();
    IosCloudSaveClient(const IosCloudSaveClient&) = delete;
    IosCloudSaveClient& operator=(const IosCloudSaveClient&) = delete;

    void Dispose();
    void Check(Callback callback = {});
    void Write(const std::string& json, const CanReplace& canReplace, const Callback& callback);
    void Clear(Callback callback);
    void Tick(float activeDeltaTime);

    bool IsAccountAvailable() const;
    bool IsAccessAvailable() const { return IsAccountAvailable() && !isAccessBlocked; }
    bool CanWrite() const;

    const std::optional<std::string>& AccountId() const { return accountId; }
    const std::optional<std::string>& Json() const { return json; }
    bool HasCompletedCheck() const { return hasCompletedCheck; }
    bool IsSynchronizing() const { return isSynchronizing; }

    eng::Signal<> StateChanged;

  private:
    bool EnsureAccount();
    void Synchronize(Callback callback);
    void CompleteSynchronization(bool success, const std::string& reason);
    bool ReadSlot(std::string* error = nullptr);
    void BlockAccess(const std::string& reason);
    void ResetAccountState();
    void OnUserChanged(const std::optional<std::string>& error);
    void OnDataChanged(KeyValueStore::ChangeReason reason);
    static std::optional<std::string> ActiveAccountId();

    std::string slotName;
    Tolmek::Timer unknownCloudTimer{unknownCloudWait};
    Tolmek::Timer synchronizationTimer{synchronizationTimeout, 0.0f};
    Callback synchronizationCallback;
    int32_t generation = 0;
    bool hasStartedSynchronization = false;
    bool hasCompletedSynchronization = false;  // a synchronisation succeeded for this account
    bool isAccessBlocked = false;
    bool isAccountChangePending = false;
    bool isSynchronizing = false;
    bool isDisposed = false;
    std::optional<std::string> accountId;
    std::optional<std::string> json;
    bool hasCompletedCheck = false;

    // Lets a late store answer find out that the client is gone.
    std::shared_ptr<IosCloudSaveClient*> self;
    eng::Connection userChanged;
    eng::Connection dataChanged;
};
