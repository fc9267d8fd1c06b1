/*
 * Runs a small state machine for one key of the iCloud key-value store. Check, Write and Clear
 * settle which account is active, touch the store and hand over to Synchronize, whose answer, or
 * the time-out in Tick, ends in CompleteSynchronization. These paths share json, accountId,
 * isAccessBlocked and generation: ReadSlot fills json, BlockAccess drops it and ResetAccountState
 * forgets the account. Writing needs an earlier Check, which starts the wait CanWrite looks at,
 * and a steady Tick, without which neither timer runs. Store notifications enter the same methods
 * through OnUserChanged and OnDataChanged.
 */
#include "game/save/cloud/ios_cloud_save_client.hpp"

#include <exception>
#include <utility>

#include "engine/core/log.hpp"

namespace {

using KeyValueStore = eng::platform::KeyValueStore;

constexpr const char* kLogPrefix = "[Save] ";
constexpr const char* kServiceUnavailable =
    "iCloud key-value store is disabled or unavailable; cloud saves are off.";
constexpr const char* kPending = "iCloud synchronization is already pending.";
constexpr const char* kUnavailable = "iCloud account or service is unavailable.";
constexpr const char* kSyncFailed = "iCloud synchronize request failed.";
constexpr const char* kTimedOut = "iCloud synchronization callback timed out.";
constexpr const char* kWriteRefused =
    "iCloud access is blocked or its unknown-data wait has not expired.";
constexpr const char* kTooLarge =
    "JSON exceeds the 1 MiB iCloud KVS limit; local save remains available.";
constexpr const char* kProtected = "Available iCloud progress remains protected.";
constexpr const char* kChangedBeforeWrite = "iCloud account or access changed before writing.";
constexpr const char* kNotAccepted = "iCloud KVS did not accept the JSON string.";
constexpr const char* kReadbackFailed = "iCloud KVS readback failed.";
constexpr const char* kWriteFailed = "iCloud write failed: ";
constexpr const char* kClearRefused =
    "iCloud account is unavailable or synchronization is already pending.";
constexpr const char* kRemovalRefused = "iCloud KVS did not accept the key removal.";
constexpr const char* kStillPresent = "iCloud key is still present after synchronization.";
constexpr const char* kResetFailed = "iCloud reset failed: ";
constexpr const char* kReadFailed = "iCloud read failed: ";
constexpr const char* kNotAString = "the stored value is not a string.";
constexpr const char* kAccountCheckFailed = "iCloud account check failed: ";
constexpr const char* kQuotaExceeded = "iCloud KVS quota was exceeded; local saves continue.";

std::string Message(const std::exception& e) {
    return e.what();
}

}  // namespace

IosCloudSaveClient::IosCloudSaveClient(std::string slot)
    : slotName(std::move(slot)), self(std::make_shared<IosCloudSaveClient*>(this)) {
    userChanged = KeyValueStore::UserChanged().Connect(
        [this](const std::optional<std::string>& error) { OnUserChanged(error); });
    dataChanged = KeyValueStore::DataChanged().Connect(
        [this](KeyValueStore::ChangeReason reason) { OnDataChanged(reason); });
}

IosCloudSaveClient::~IosCloudSaveClient() {
    Dispose();
}

// Dropping self makes alive.lock() fail in answers still on their way, and a waiting callback is
// discarded without being called. The flag makes a second call, such as the destructor's after an
// explicit Dispose, do nothing.
void IosCloudSaveClient::Dispose() {
    if (isDisposed) return;
    isDisposed = true;
    synchronizationCallback = nullptr;
    ++generation;
    userChanged.Disconnect();
    dataChanged.Disconnect();
    self.reset();
}

std::optional<std::string> IosCloudSaveClient::ActiveAccountId() {
    auto user = KeyValueStore::ActiveUser();
    if (!user || user->status != KeyValueStore::AccountStatus::Available || user->id.empty())
        return std::nullopt;
    return user->id;
}

// Asks the platform again instead of relying on accountId, so a switch of user is noticed before
// its notification arrives.
bool IosCloudSaveClient::IsAccountAvailable() const {
    if (isDisposed || isAccountChangePending || !accountId) return false;
    return ActiveAccountId() == accountId;
}

// An empty slot does not prove that the cloud is empty, so without a known value the wait must
// have run out: with json none this is still false after 45 s, while with json read it can be true
// at once.
bool IosCloudSaveClient::CanWrite() const {
    return IsAccountAvailable() && !isAccessBlocked && hasStartedSynchronization &&
           (json.has_value() || unknownCloudTimer.Expired());
}

bool IosCloudSaveClient::EnsureAccount() {
    if (isDisposed || isAccountChangePending) return false;
    if (!KeyValueStore::IsAvailable()) {
        BlockAccess(kServiceUnavailable);
        return false;
    }
    auto user = KeyValueStore::ActiveUser();
    if (user && user->status == KeyValueStore::AccountStatus::Available && !user->id.empty()) {
        // An empty accountId also differs from any id, so the first account found passes through
        // the reset as well and starts from default flags.
        if (accountId != user->id) {
            ResetAccountState();
            accountId = user->id;
        }
        return true;
    }
    if (accountId) ResetAccountState();
    if (user && user->status != KeyValueStore::AccountStatus::CouldNotDetermine)
        hasCompletedCheck = true;
    return false;
}

void IosCloudSaveClient::Check(Callback callback) {
    bool ensured = EnsureAccount();
    if (ensured && !isSynchronizing) {
        // Only an account's first check starts the wait; restarting it on later checks would keep
        // pushing back the moment an empty slot may be written.
        if (!hasStartedSynchronization) {
            hasStartedSynchronization = true;
            unknownCloudTimer.Restart();
        }
        isAccessBlocked = false;
        Synchronize(std::move(callback));
    } else if (ensured) {
        if (callback) callback(false, std::string(kPending));
    } else {
        StateChanged();
        if (callback) callback(false, std::string(kUnavailable));
    }
}

void IosCloudSaveClient::Synchronize(Callback callback) {
    synchronizationCallback = std::move(callback);
    isSynchronizing = true;
    synchronizationTimer.Restart();
    // The number and account taken here tie the answer to this request; one that arrives after a
    // time-out, a reset or a newer request no longer matches and is ignored.
    int32_t started = ++generation;
    std::optional<std::string> account = accountId;
    std::weak_ptr<IosCloudSaveClient*> alive = self;
    try {
        KeyValueStore::Synchronize([alive, started, account](bool success) {
            auto client = alive.lock();
            if (!client) return;
            IosCloudSaveClient& c = **client;
            if (c.isDisposed || c.generation != started || !c.IsAccountAvailable() ||
                c.accountId != account)
                return;
            c.CompleteSynchronization(success, success ? std::string() : std::string(kSyncFailed));
        });
        ReadSlot();
        StateChanged();
    } catch (const std::exception& e) {
        CompleteSynchronization(false, Message(e));
    }
}

void IosCloudSaveClient::CompleteSynchronization(bool success, const std::string& reason) {
    isSynchronizing = false;
    // The callback leaves the member before listeners run, so a listener or the callback itself
    // can start a new synchronisation without one callback overwriting the other.
    Callback callback = std::move(synchronizationCallback);
    synchronizationCallback = nullptr;
    std::string failure = reason;
    bool result = false;
    if (success) {
        // The slot is read again because the synchronisation may have brought in a newer value. A
        // block set meanwhile, for example by a quota notification, still makes the result a
        // failure.
        result = ReadSlot(&failure) && !isAccessBlocked;
        // A finished synchronisation makes the cloud state known, also when the slot is empty.
        if (result) hasCompletedSynchronization = hasCompletedCheck = true;
    } else {
        BlockAccess(reason);
    }
    StateChanged();
    if (callback) callback(result, result ? std::nullopt : std::optional<std::string>(failure));
}

bool IosCloudSaveClient::ReadSlot(std::string* error) {
    try {
        bool exists = KeyValueStore::HasKey(slotName);
        if (exists) {
            auto value = KeyValueStore::GetString(slotName);
            if (!value) {
                std::string reason = std::string(kReadFailed) + kNotAString;
                BlockAccess(reason);
                if (error) *error = reason;
                return false;
            }
            json = std::move(value);
        } else {
            json.reset();
        }
        // A missing key settles the check only after a successful synchronisation or under a
        // block; before that it may just mean that the data has not arrived yet.
        hasCompletedCheck = exists || isAccessBlocked || hasCompletedSynchronization;
        return true;
    } catch (const std::exception& e) {
        std::string reason = kReadFailed + Message(e);
        BlockAccess(reason);
        if (error) *error = reason;
        return false;
    }
}

// Forgetting json matters as much as the flag: a value from before the failure must not count as
// known. The check is marked complete because a failure is an answer too.
void IosCloudSaveClient::BlockAccess(const std::string& reason) {
    json.reset();
    isAccessBlocked = true;
    hasCompletedCheck = true;
    eng::Log::Warning(kLogPrefix + reason);
    StateChanged();
}

void IosCloudSaveClient::ResetAccountState() {
    ++generation;
    accountId.reset();
    json.reset();
    synchronizationCallback = nullptr;
    hasCompletedCheck = false;
    hasCompletedSynchronization = false;
    hasStartedSynchronization = false;
    isAccessBlocked = false;
    isSynchronizing = false;
    unknownCloudTimer.Restart();
}

void IosCloudSaveClient::Write(const std::string& value, const CanReplace& canReplace,
                               const Callback& callback) {
    auto answer = [&](bool ok, std::optional<std::string> reason) {
        if (callback) callback(ok, reason);
    };
    // The order matters: the account is settled first so that ReadSlot reads for the right user,
    // and the slot is read before CanWrite and canReplace judge it, so they see the present value
    // and not an older one.
    if (isSynchronizing || !EnsureAccount() || !ReadSlot() || !CanWrite()) {
        answer(false, kWriteRefused);
        return;
    }
    if (value.size() > maxJsonBytes) {
        answer(false, kTooLarge);
        return;
    }
    try {
        if (!canReplace || !canReplace(json)) {
            answer(false, kProtected);
            return;
        }
        // canReplace is the caller's code and may change state, so account and access are checked
        // once more right before the store is touched.
        if (!CanWrite()) {
            answer(false, kChangedBeforeWrite);
            return;
        }
        KeyValueStore::SetString(slotName, value);
        auto readBack = KeyValueStore::GetString(slotName);
        // Only a value that reads back identical is taken as known; success is then reported when
        // the synchronisation ends, not here.
        if (IsAccountAvailable() && readBack == value) {
            json = value;
            Synchronize(callback);
            return;
        }
        BlockAccess(kNotAccepted);
        answer(false, kReadbackFailed);
    } catch (const std::exception& e) {
        BlockAccess(kWriteFailed + Message(e));
        answer(false, Message(e));
    }
}

void IosCloudSaveClient::Clear(Callback callback) {
    if (isSynchronizing || !EnsureAccount()) {
        if (callback) callback(false, std::string(kClearRefused));
        return;
    }
    try {
        // Lifts the block so that a slot whose value cannot be read can still be removed; unlike
        // Write, this asks for neither a known value nor the wait.
        isAccessBlocked = false;
        KeyValueStore::RemoveKey(slotName);
        if (!IsAccountAvailable() || KeyValueStore::HasKey(slotName)) {
            if (callback) callback(false, std::string(kRemovalRefused));
            return;
        }
        json.reset();
        Synchronize([this, callback = std::move(callback)](
                        bool ok, const std::optional<std::string>& reason) {
            if (!callback) return;
            // The synchronisation can bring the old value back, and ReadSlot then fills json
            // again. That is a failed clear even though ok is true, and as no reason comes with
            // it, the still-present text is used.
            if (ok && !json)
                callback(true, std::nullopt);
            else
                callback(false, reason ? *reason : std::string(kStillPresent));
        });
    } catch (const std::exception& e) {
        BlockAccess(kResetFailed + Message(e));
        if (callback) callback(false, Message(e));
    }
}

void IosCloudSaveClient::Tick(float activeDeltaTime) {
    if (isDisposed) return;
    if (hasStartedSynchronization) unknownCloudTimer.Tick(activeDeltaTime);
    if (!isSynchronizing) return;
    synchronizationTimer.Tick(activeDeltaTime);
    if (synchronizationTimer.Expired()) {
        ++generation;
        CompleteSynchronization(false, kTimedOut);
    }
}

void IosCloudSaveClient::OnUserChanged(const std::optional<std::string>& error) {
    if (isDisposed) return;
    if (isAccountChangePending || ActiveAccountId() != accountId) ResetAccountState();
    // Must be cleared before Check, because EnsureAccount refuses to go on while it is set.
    isAccountChangePending = false;
    if (error) {
        BlockAccess(kAccountCheckFailed + *error);
        return;
    }
    Check();
}

void IosCloudSaveClient::OnDataChanged(KeyValueStore::ChangeReason reason) {
    if (isDisposed) return;
    switch (reason) {
        case KeyValueStore::ChangeReason::QuotaViolation:
            BlockAccess(kQuotaExceeded);
            return;
        case KeyValueStore::ChangeReason::AccountChange:
            ResetAccountState();
            // Until OnUserChanged clears the flag, EnsureAccount and IsAccountAvailable answer
            // false, so nothing is read or written for a user not yet confirmed.
            isAccountChangePending = true;
            StateChanged();
            return;
        default:
            if (EnsureAccount()) ReadSlot();
            StateChanged();
            return;
    }
}
