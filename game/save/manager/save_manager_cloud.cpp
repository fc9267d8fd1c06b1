// The save manager's side of the cloud: the account, the start-up read, uploads at the cloud save
// points, conflict choice, protection history and the developer cloud reset.
#include <charconv>
#include <chrono>
#include <exception>

#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/platform/platform.hpp"
#include "game/foundation/social_authenticator.hpp"
#include "game/save/json/cloud/cloud_save_protection.hpp"
#include "game/save/json/files/save_file_storage.hpp"
#include "game/save/json/save_exceptions.hpp"
#include "game/save/json/save_json_serializer.hpp"
#include "game/save/manager/player_prefs_store.hpp"
#include "game/save/manager/save_log_texts.hpp"
#include "game/save/manager/save_manager.hpp"

namespace {

using Tolmek::SaveSystem::Json::CloudSaveProtection;
using Tolmek::SaveSystem::Json::DescribeException;
using Tolmek::SaveSystem::Json::SaveFileStorage;
using Tolmek::SaveSystem::Json::SaveFormatting;
using Tolmek::SaveSystem::Json::SaveJsonSerializer;
using State = Tolmek::SaveSystem::Json::CloudSaveData::State;

const std::string kSlot(SaveManager::saveFileName);

// The shortest text that reads back as the same number.
std::string FormatSeconds(double seconds) {
    // The shortest form of a double takes at most 24 characters, so 64 are ample. For example,
    // 300.0 becomes "300" and 0.1 becomes "0.1".
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, seconds);
    return ec == std::errc() ? std::string(buffer, end) : std::to_string(seconds);
}

std::string ReasonOf(const Tolmek::SaveSystem::Json::CloudSaveData& data) {
    return data.Reason().value_or("");
}

const SaveLog::CloudServiceTexts& CloudTexts(const CloudSaveSlot& slot) {
    return slot.GetKind() == CloudSaveSlot::Kind::Ios ? SaveLog::kICloudTexts
                                                      : SaveLog::kGoogleTexts;
}

}  // namespace

const char* SaveManager::CloudStateName(CloudSaveData::State state) {
    switch (state) {
        case State::Ready:
            return "Ready";
        case State::VersionTooNew:
            return "VersionTooNew";
        case State::Corrupt:
            return "Corrupt";
        case State::Protected:
            return "Protected";
    }
    // Reached only by a value outside the enumerators, which is reported as unusable data.
    return "Corrupt";
}

// ---- Account ----

bool SaveManager::EnsureCloudAccount() {
    // Every entry into the cloud passes through here to bind the state to the signed-in player. A
    // false result leaves the existing state as it was.
    SocialAuthenticator* auth = socialAuthenticator.Get();
    if (isSavingBlocked || !auth || !auth->IsAuthenticated()) return false;
    const std::string id = eng::platform::GameService::PlayerId();
    if (id.empty()) return false;
    // The same player keeps the client, the cooldown and any running operation.
    if (id == cloudAccountId && cloudClient) return true;
    // Must run before the new id is stored, because it clears cloudAccountId. It also drops the
    // pending document, so progress queued under one account is not uploaded to another.
    ResetCloudState();
    cloudAccountId = id;
    cloudClient = MakeCloudSaveSlot(kSlot);
    return true;
}

void SaveManager::TickCloud(float activeDeltaTime) {
    cloudSaveTimer.Tick(activeDeltaTime);
    // Held here: an operation ending in the tick may drop the current client.
    if (std::shared_ptr<CloudSaveSlot> client = cloudClient) client->Tick(activeDeltaTime);
}

void SaveManager::ResetCloudState() {
    // Comes before Dispose, so a callback raised while disposing is already stale.
    ++cloudGeneration;
    if (cloudClient) cloudClient->Dispose();
    cloudClient.reset();
    cloudAccountId.clear();
    startupCloudData.reset();
    pendingCloudRoot.reset();
    isPendingCloudSaveForced = false;
    // A cooldown started for one account does not hold back the next.
    cloudSaveTimer.SetToZero();
    isCloudBusy = false;
    // isCloudSavingBlocked is deliberately not among the reset fields: uploads stopped by
    // ClearCloudSave remain stopped across an account change.
    isCloudClearRequested = false;
    hasCloudCheckCompleted = false;
}

bool SaveManager::IsCloudOperationCurrent(int32_t generation, const std::string& accountId) const {
    SocialAuthenticator* auth = socialAuthenticator.Get();
    // The live player id is compared besides the cached one, so a switch of player makes the
    // operation stale even before EnsureCloudAccount has noticed it.
    return !isSavingBlocked && generation == cloudGeneration && accountId == cloudAccountId &&
           auth && auth->IsAuthenticated() && eng::platform::GameService::PlayerId() == accountId;
}

CloudSaveSlot::IsCurrent SaveManager::CurrentTest(const CloudOperation& operation) {
    eng::Ref<SaveManager> self(this);
    // Generation and account are copied at the start of the operation and compared with the
    // members at the time of the call. The manager is reached through a reference that is checked
    // again, since the test can outlive it.
    return [self, generation = operation.generation, account = operation.accountId] {
        SaveManager* save = self.Get();
        return save && save->IsCloudOperationCurrent(generation, account);
    };
}

void SaveManager::OnAuthenticationCompleted(bool success) {
    if (!success) {
        ResetCloudState();
        // Has to follow the reset, which clears this flag. Without it a start-up waiting for the
        // cloud check would not be released by a failed sign-in.
        hasCloudCheckCompleted = true;
        return;
    }
    // During the start-up the coordinator starts the read through CheckStartupCloudSave.
    if (hasCompletedLoadAttempt && EnsureCloudAccount() && !isCloudBusy) StartCloudRead(false);
}

void SaveManager::CheckStartupCloudSave() {
    // Repeated calls are harmless: a finished check returns here, and a running read is not
    // started twice. OnCloudRead sets the flag when the read ends.
    if (hasCloudCheckCompleted) return;
    if (!EnsureCloudAccount()) {
        // Nothing can be read without an account, so there is nothing to wait for.
        hasCloudCheckCompleted = true;
        return;
    }
    if (!isCloudBusy) StartCloudRead(false);
}

// ---- Reading ----

void SaveManager::StartCloudRead(bool forSave) {
    if (isCloudBusy || isSavingBlocked || !cloudClient) return;
    // Set before the read is issued: if the callback ran before Read returned, setting it
    // afterwards would leave the manager busy for good.
    isCloudBusy = true;
    // Each operation gets its own generation. If this one is 5, a reset moves the counter to 6 and
    // the callbacks of 5 no longer pass. The copied pointer keeps the client alive for them.
    CloudOperation operation{++cloudGeneration, cloudAccountId, cloudClient};
    eng::Ref<SaveManager> self(this);
    CloudSaveSlot::ChooseConflict choose = [self](const std::vector<uint8_t>& original,
                                                  const std::vector<uint8_t>& other) {
        SaveManager* save = self.Get();
        // Without a manager there is no verdict, which is the same answer as for protected data.
        return save ? save->ChooseCloudConflict(original, other) : std::optional<int>();
    };
    operation.client->Read(
        CurrentTest(operation), std::move(choose),
        [self, operation, forSave](const CloudSlotRead& result) {
            SaveManager* save = self.Get();
            // A stale result leaves isCloudBusy alone, because the flag may already belong to a
            // newer operation.
            if (!save || !save->IsCloudOperationCurrent(operation.generation, operation.accountId))
                return;
            save->OnCloudRead(operation, forSave, result);
        });
}

void SaveManager::OnCloudRead(const CloudOperation& operation, bool forSave,
                              const CloudSlotRead& result) {
    // Set for failed reads too, so that the start-up goes on with the local document.
    hasCloudCheckCompleted = true;
    if (!result.Success) {
        eng::Log::Warning(std::string(SaveLog::kPrefix) + result.Error.value_or(""));
        // Data from an earlier read must not stand in for a slot that could not be read. Finishing
        // with false also drops a queued document, so nothing is uploaded over unknown contents.
        startupCloudData.reset();
        FinishCloudOperation(false);
        return;
    }
    if (result.Exists) {
        startupCloudData = InspectCloudData(result.Bytes.value_or(std::vector<uint8_t>{}));
    } else {
        startupCloudData.reset();
        UpdateCloudProtection({});
        eng::Log::Info(CloudTexts(*operation.client).noSlot);
    }
    if (!forSave) {
        // A document queued while this read was running is picked up here, through a fresh read
        // made for saving.
        FinishCloudOperation(true);
        return;
    }
    StartCloudUpload(operation, result);
}

SaveManager::CloudSaveData SaveManager::InspectCloudData(const std::vector<uint8_t>& bytes) {
    CloudSaveData data = CloudSaveData::Read(bytes);
    // Receives the data through a mutable pointer, so the status is examined only after this call.
    UpdateCloudProtection({{&bytes, &data}});
    if (data.Status() == State::Corrupt) TryArchiveCloudData(bytes);
    if (data.Status() != State::Ready)
        eng::Log::Warning(std::string(SaveLog::kCloudSlotStatus) + CloudStateName(data.Status()) +
                          ". " + ReasonOf(data));
    return data;
}

std::optional<int> SaveManager::ChooseCloudConflict(const std::vector<uint8_t>& original,
                                                    const std::vector<uint8_t>& other) {
    CloudSaveData first = CloudSaveData::Read(original);
    CloudSaveData second = CloudSaveData::Read(other);
    UpdateCloudProtection({{&original, &first}, {&other, &second}});
    auto unsafe = [](const CloudSaveData& d) {
        return d.Status() == State::Protected || d.Status() == State::VersionTooNew;
    };
    // One guarded side is enough to leave the conflict undecided, and neither payload is archived.
    if (unsafe(first) || unsafe(second)) {
        eng::Log::Warning(std::string(SaveLog::kConflictProtected) + ReasonOf(first) + " " +
                          ReasonOf(second));
        return std::nullopt;
    }
    const bool firstCorrupt = first.Status() == State::Corrupt;
    const bool secondCorrupt = second.Status() == State::Corrupt;
    if (firstCorrupt) TryArchiveCloudData(original);
    if (secondCorrupt) TryArchiveCloudData(other);
    // Readable data beats corrupt data. If both are corrupt the original is kept, giving 0; if
    // only the original is, the other is taken, giving 1.
    if (firstCorrupt) return secondCorrupt ? 0 : 1;
    if (secondCorrupt) return 0;
    // The other payload is passed first, so a positive result means it is ahead. A tie or an
    // impossible comparison keeps the original.
    std::optional<int> comparison = CloudSaveData::TryCompareProgress(
        second.Root() ? &*second.Root() : nullptr, first.Root() ? &*first.Root() : nullptr);
    return comparison && *comparison > 0 ? 1 : 0;
}

// An empty payload (a slot created by an upload whose commit failed) has nothing to retain; it
// must not take the archive's one cloud copy from corrupt data seen later.
void SaveManager::TryArchiveCloudData(const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) return;
    const auto recovery = Paths().recoveryFolder;
    try {
        auto path = SaveFileStorage::ArchiveCloudData(recovery, bytes);
        eng::Log::Info(std::string(SaveLog::kRetainedCloudData) + path.string() + "'.");
    } catch (const std::exception& e) {
        eng::Log::Warning(std::string(SaveLog::kArchiveCloudFailed) + recovery.string() +
                          SaveLog::kArchiveCloudFailedEnd + DescribeException(e));
    }
}

void SaveManager::UpdateCloudProtection(
    const std::vector<std::pair<const std::vector<uint8_t>*, CloudSaveData*>>& candidates) {
    try {
        std::vector<CloudSaveProtection::Candidate> list;
        // The spans refer to the caller's bytes without copying them, so those vectors must live
        // until Apply returns.
        for (const auto& [bytes, data] : candidates)
            list.push_back({std::span<const uint8_t>(*bytes), data});
        PlayerPrefsStore store;
        CloudSaveProtection::Apply(store, cloudAccountId, std::chrono::system_clock::now(), list);
    } catch (const std::exception& e) {
        eng::Log::Warning(std::string(SaveLog::kProtectionUpdateFailed) + DescribeException(e));
    }
}

// ---- Uploading ----

void SaveManager::QueueCloudSave(const SaveRoot& document, bool bypassCloudSaveInterval) {
    if (isSavingBlocked || isCloudSavingBlocked) return;
    // Precedes the interval test because a change of account resets the cooldown.
    if (!EnsureCloudAccount()) {
        eng::Log::Warning(SaveLog::kCloudSaveSkipped);
        return;
    }
    // A save point inside the interval is dropped, not postponed. 120 counted seconds after an
    // upload a plain request ends here, while one with bypass goes on.
    if (!bypassCloudSaveInterval && !cloudSaveTimer.Expired()) return;
    // Only the newest document is kept, but a bypass asked for by an earlier one still holds. If
    // an operation is running, FinishCloudOperation looks at the pending document later.
    pendingCloudRoot = document;
    isPendingCloudSaveForced = isPendingCloudSaveForced || bypassCloudSaveInterval;
    if (!isCloudBusy) StartCloudRead(true);
}

// The slot was just read: the pending document goes up only over an absent slot, corrupt data
// (archived by the read) or usable progress that is not ahead of it.
void SaveManager::StartCloudUpload(const CloudOperation& operation, const CloudSlotRead& read) {
    // Taken out of the member, so a document queued during the upload is kept apart from the one
    // being sent.
    std::optional<SaveRoot> document = std::move(pendingCloudRoot);
    pendingCloudRoot.reset();
    isPendingCloudSaveForced = false;
    const std::optional<double> playTime =
        document ? CloudSaveData::TryGetPlayTime(&*document) : std::nullopt;
    const bool hasProgress = document && CloudSaveData::TryGetProgress(&*document).has_value();
    // An existing slot blocks the upload when its data is not corrupt and refuses to be replaced
    // by this document. An absent slot cannot block it.
    const bool slotGuarded = document && read.Exists && startupCloudData &&
                             startupCloudData->Status() != State::Corrupt &&
                             !startupCloudData->CanReplaceWith(&*document);
    // A document without play time or progress is refused as well, even over an absent slot.
    if (!document || !playTime || !hasProgress || slotGuarded) {
        eng::Log::Warning(SaveLog::kCloudProtected);
        FinishCloudOperation(false);
        return;
    }
    std::vector<uint8_t> bytes;
    try {
        const std::string text = SaveJsonSerializer::Serialize(*document, SaveFormatting::Indented);
        bytes.assign(text.begin(), text.end());
    } catch (const std::exception& e) {
        eng::Log::Warning(std::string(CloudTexts(*operation.client).serializeFailed) + e.what());
        // Every early exit has to finish the operation; otherwise isCloudBusy would stay set and
        // block later reads.
        FinishCloudOperation(false);
        return;
    }
    eng::Ref<SaveManager> self(this);
    const double seconds = *playTime;
    operation.client->Write(
        read, std::move(bytes), seconds, CurrentTest(operation),
        [self, operation, seconds](bool success, const std::string& reason) {
            SaveManager* save = self.Get();
            if (!save || !save->IsCloudOperationCurrent(operation.generation, operation.accountId))
                return;
            save->OnCloudWrite(success, reason, seconds);
        });
}

// A current operation's slot is the current one.
void SaveManager::OnCloudWrite(bool success, const std::string& reason, double playTime) {
    const SaveLog::CloudServiceTexts& texts = CloudTexts(*cloudClient);
    if (success) {
        UpdateCloudProtection({});
        // Restarted only by a successful upload, so a failed one does not cost an interval. It
        // precedes FinishCloudOperation on purpose: an unforced document queued meanwhile then
        // finds the timer running and is dropped, while a forced one goes up.
        cloudSaveTimer.Restart();
        eng::Log::Info(std::string(texts.committed) + FormatSeconds(playTime) + ".");
    } else {
        eng::Log::Warning(std::string(texts.commitFailed) + reason);
    }
    FinishCloudOperation(success);
}

void SaveManager::FinishCloudOperation(bool success) {
    isCloudBusy = false;
    // A waiting reset goes ahead of any pending upload.
    if (isCloudClearRequested) {
        StartCloudClear();
        return;
    }
    if (success && (cloudSaveTimer.Expired() || isPendingCloudSaveForced)) {
        // A pending document without a usable account stays pending.
        if (pendingCloudRoot && EnsureCloudAccount()) StartCloudRead(true);
        return;
    }
    // After a failure, or inside the interval without a bypass, the pending document is given up.
    // The next cloud save point queues a newer one.
    pendingCloudRoot.reset();
    isPendingCloudSaveForced = false;
}

// ---- Developer cloud reset ----

void SaveManager::ClearCloudSave() {
    if (isCloudClearRequested) return;
    if (!EnsureCloudAccount()) {
        eng::Log::Warning(SaveLog::kCloudResetSkipped);
        return;
    }
    // If a read for an upload is running, StartCloudUpload then finds no document, finishes with
    // false, and FinishCloudOperation starts the reset.
    pendingCloudRoot.reset();
    // Stops uploads from this moment and is not lifted when the reset fails, so the old progress
    // is not sent straight back to the slot.
    isCloudSavingBlocked = true;
    isCloudClearRequested = true;
    isCloudSaveRequested = false;
    isPendingCloudSaveForced = false;
    if (!isCloudBusy) StartCloudClear();
}

void SaveManager::StartCloudClear() {
    if (!cloudClient) {
        // Without a client the request is withdrawn, so ClearCloudSave can be called again.
        isCloudClearRequested = false;
        return;
    }
    isCloudBusy = true;
    CloudOperation operation{++cloudGeneration, cloudAccountId, cloudClient};
    eng::Ref<SaveManager> self(this);
    operation.client->Clear(
        CurrentTest(operation),
        [self, operation](bool success, const std::optional<std::string>& reason) {
            SaveManager* save = self.Get();
            if (!save || !save->IsCloudOperationCurrent(operation.generation, operation.accountId))
                return;
            save->OnCloudClear(success, reason);
        });
}

void SaveManager::OnCloudClear(bool success, const std::optional<std::string>& reason) {
    // Cleared before FinishCloudOperation, which would otherwise start the same reset again.
    isCloudClearRequested = false;
    if (success) {
        startupCloudData.reset();
        UpdateCloudProtection({});
        eng::Log::Info(SaveLog::kCloudResetSubmitted);
    } else {
        eng::Log::Warning(std::string(SaveLog::kCloudResetFailed) + reason.value_or("") +
                          SaveLog::kCloudResetFailedEnd);
    }
    // False is passed even after a successful reset, so that no pending document is uploaded into
    // the emptied slot.
    FinishCloudOperation(false);
}

void RegisterCloudDeveloperActions() {
    eng::ScriptedInput::RegisterAction("cloudSave", [](const eng::Json& action) {
        // The action can arrive while no save manager is registered and is then ignored.
        if (!ManagerSingleton<SaveManager>::IsRegistered()) return;
        auto it = action.find("cloudSave");
        // Any value other than the text "bypass" respects the interval. SaveMain writes the device
        // file first in both cases.
        const bool bypass = it != action.end() && it->is_string() && *it == "bypass";
        Managers::save()->SaveMain(true, bypass);
    });
    eng::ScriptedInput::RegisterAction("cloudReset", [](const eng::Json&) {
        if (ManagerSingleton<SaveManager>::IsRegistered()) Managers::save()->ClearCloudSave();
    });
}
