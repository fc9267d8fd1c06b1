/*
 * Runs each cloud request as a chain of service callbacks that share one operation object. A read
 * lists the saves, opens the wanted slot, settles a conflict if there is one and loads the bytes.
 * A write commits over the metadata of an earlier read, or opens the slot and checks that it is
 * empty before committing. A clear lists the saves and deletes the matching ones. The `completed`
 * flag closes a chain: the first outcome reaches the caller, and whatever arrives later returns
 * early.
 */
#include "game/save/cloud/android_cloud_save_client.hpp"

#include <exception>
#include <utility>

namespace {

using SavedGames = eng::platform::SavedGames;

constexpr const char* kSlotPrefix = "Google slot '";
constexpr const char* kSlotSeparator = "': ";
// Texts below that end in a colon and a space are continued with a status name or an exception
// message; the others are complete.
constexpr const char* kListFailed = "save list failed or account changed. Status: ";
constexpr const char* kListThrew = "save list failed: ";
constexpr const char* kOpenThrew = "list/open failed: ";
constexpr const char* kConflictProtected = "conflict remains protected.";
constexpr const char* kConflictThrew = "conflict failed: ";
constexpr const char* kOpenFailed = "open failed or account changed. Status: ";
constexpr const char* kReadThrew = "read failed: ";
constexpr const char* kReadFailed = "read failed or account changed. Status: ";

constexpr const char* kCreateConflict =
    "A conflict appeared while creating the cloud slot; retry at the next save point.";
constexpr const char* kCreateFailed = "Create/open failed. Status: ";
constexpr const char* kCreateThrew = "Create failed: ";
constexpr const char* kNotEmpty = "Slot is no longer empty; retry at the next save point.";
constexpr const char* kReadBeforeCreateThrew = "Read before create failed: ";
constexpr const char* kAccountChanged = "Account changed before commit.";
constexpr const char* kCommitStatus = "Commit status: ";
constexpr const char* kCommitThrew = "Commit failed: ";

constexpr const char* kClearListFailed = "Google save list failed or account changed. Status: ";
constexpr const char* kClearListThrew = "Google save list failed: ";
constexpr const char* kDeleteThrew = "Google delete failed: ";

std::string WithStatus(const char* text, SavedGames::Status status) {
    return std::string(text) + SavedGames::StatusName(status) + ".";
}

// An exception_ptr cannot be inspected directly, so it is rethrown to reach the message. Anything
// not derived from std::exception gets a fixed text.
std::string ErrorMessage(std::exception_ptr error) {
    try {
        std::rethrow_exception(std::move(error));
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

// Calling an empty std::function would throw, so a missing check counts as no longer current and
// the operation fails.
bool Holds(const AndroidCloudSaveClient::IsCurrent& isCurrent) {
    return isCurrent && isCurrent();
}

}  // namespace

// State of one read, shared by the callbacks that capture it, so it lives until the last of them
// is released.
struct AndroidCloudSaveClient::ReadOperation {
    std::shared_ptr<SavedGames> service;
    std::string slot;
    IsCurrent isCurrent;
    ChooseConflict chooseConflict;
    ReadCallback callback;
    bool completed = false;

    void Succeed(ReadResult result) {
        if (completed) return;
        // Set before the callback runs, so an ending triggered from inside the callback cannot
        // report a second time.
        completed = true;
        result.Success = true;
        if (callback) callback(result);
    }
    void Fail(const std::string& reason) {
        if (completed) return;
        completed = true;
        ReadResult result;
        // The slot name is added here, so callers of Fail pass only the reason.
        result.Error = kSlotPrefix + slot + kSlotSeparator + reason;
        if (callback) callback(result);
    }
    bool Current() const { return Holds(isCurrent); }
};

// Owns the payload for the whole chain, since the commit may come several callbacks after Write
// has returned. Its failure reasons, unlike those of a read, do not name the slot.
struct AndroidCloudSaveClient::WriteOperation {
    std::shared_ptr<SavedGames> service;
    std::string slot;
    std::vector<uint8_t> bytes;
    double playTime = 0;
    IsCurrent isCurrent;
    WriteCallback callback;
    bool completed = false;

    void End(bool success, const std::string& reason) {
        if (completed) return;
        completed = true;
        if (callback) callback(success, reason);
    }
    bool Current() const { return Holds(isCurrent); }
};

// Holds no service or account check: Clear has a single service callback, which captures both
// directly.
struct AndroidCloudSaveClient::ClearOperation {
    ClearCallback callback;
    bool completed = false;

    void End(bool success, const std::optional<std::string>& reason) {
        if (completed) return;
        completed = true;
        if (callback) callback(success, reason);
    }
};

AndroidCloudSaveClient::AndroidCloudSaveClient(std::shared_ptr<SavedGames> service)
    : savedGames(std::move(service)) {}

// ---- Read ----

void AndroidCloudSaveClient::Read(const std::string& slot, IsCurrent isCurrent,
                                  ChooseConflict chooseConflict, ReadCallback callback) {
    auto op = std::make_shared<ReadOperation>();
    op->service = savedGames;
    op->slot = slot;
    op->isCurrent = std::move(isCurrent);
    op->chooseConflict = std::move(chooseConflict);
    op->callback = std::move(callback);
    try {
        // The list comes from the network only, so a stale cached list cannot decide whether the
        // slot exists.
        op->service->FetchAll(
            SavedGames::DataSource::NetworkOnly,
            [op](SavedGames::Status status, std::vector<SavedGames::Metadata> list) {
                if (op->completed) return;
                // An account change takes this branch too, so the message can carry a success
                // status; the account is then the cause.
                if (status != SavedGames::Status::Success || !op->Current()) {
                    op->Fail(WithStatus(kListFailed, status));
                    return;
                }
                bool found = false;
                for (const auto& entry : list)
                    found = found || entry.fileName == op->slot;
                // A slot that is not listed is a successful read with Exists left at its default.
                // It is not opened here, because opening is how CreateForWrite makes a slot.
                if (!found) {
                    op->Succeed(ReadResult{});
                    return;
                }
                OpenForRead(op);
            });
    } catch (...) {
        // Covers what is thrown during the FetchAll call itself. If the operation has already
        // ended by then, Fail does nothing.
        op->Fail(kListThrew + ErrorMessage(std::current_exception()));
    }
}

// The manual policy leaves a conflict to ResolveConflict instead of letting the service pick a
// side. When a version is chosen there, the operation stays open and goes on through the second
// callback to ReadOpened.
void AndroidCloudSaveClient::OpenForRead(const std::shared_ptr<ReadOperation>& op) {
    try {
        op->service->Open(
            op->slot, SavedGames::DataSource::CacheOrNetwork, SavedGames::ConflictPolicy::Manual,
            [op](const SavedGames::Conflict& conflict) { ResolveConflict(op, conflict); },
            [op](SavedGames::Status status, std::optional<SavedGames::Metadata> snapshot) {
                if (op->completed) return;
                if (status != SavedGames::Status::Success || !snapshot || !op->Current()) {
                    op->Fail(WithStatus(kOpenFailed, status));
                    return;
                }
                ReadOpened(op, *snapshot);
            });
    } catch (...) {
        op->Fail(kOpenThrew + ErrorMessage(std::current_exception()));
    }
}

void AndroidCloudSaveClient::ResolveConflict(const std::shared_ptr<ReadOperation>& op,
                                             const SavedGames::Conflict& conflict) {
    // Fail ignores a completed operation, so this one branch serves both cases.
    if (op->completed || !op->Current()) {
        op->Fail(kConflictProtected);
        return;
    }
    try {
        std::optional<int> choice;
        if (op->chooseConflict)
            choice = op->chooseConflict(conflict.originalData, conflict.otherData);
        // A missing chooser and one that declines both end here: the read fails and the resolver
        // is never called, so no version is picked without the caller's decision.
        if (!choice) {
            op->Fail(kConflictProtected);
            return;
        }
        // 0 picks the original, any other number the other version.
        if (conflict.resolver)
            conflict.resolver->ChooseMetadata(*choice != 0 ? conflict.other : conflict.original);
    } catch (...) {
        op->Fail(kConflictThrew + ErrorMessage(std::current_exception()));
    }
}

void AndroidCloudSaveClient::ReadOpened(const std::shared_ptr<ReadOperation>& op,
                                        const SavedGames::Metadata& snapshot) {
    try {
        // `snapshot` is captured by value, because the reference points into the open callback's
        // argument, which may be gone when the data arrives.
        op->service->ReadData(snapshot, [op, snapshot](SavedGames::Status status,
                                                       std::optional<std::vector<uint8_t>> bytes) {
            if (op->completed) return;
            // Absent bytes are a failure, but an empty vector is a valid read of an existing,
            // empty slot.
            if (status != SavedGames::Status::Success || !bytes || !op->Current()) {
                op->Fail(WithStatus(kReadFailed, status));
                return;
            }
            ReadResult result;
            result.Exists = true;
            result.Bytes = std::move(bytes);
            // Handed back so that a later Write can commit over this same snapshot without opening
            // the slot again.
            result.Metadata = snapshot;
            op->Succeed(std::move(result));
        });
    } catch (...) {
        op->Fail(kReadThrew + ErrorMessage(std::current_exception()));
    }
}

// ---- Write ----

void AndroidCloudSaveClient::Write(const std::string& slot, const ReadResult& read,
                                   std::vector<uint8_t> bytes, double playTime, IsCurrent isCurrent,
                                   WriteCallback callback) {
    auto op = std::make_shared<WriteOperation>();
    op->service = savedGames;
    op->slot = slot;
    op->bytes = std::move(bytes);
    op->playTime = playTime;
    op->isCurrent = std::move(isCurrent);
    op->callback = std::move(callback);
    // Without metadata there is no snapshot to commit over, so such a write takes the create path,
    // which goes through only if the slot proves empty.
    if (read.Exists && read.Metadata)
        Commit(op, *read.Metadata);
    else
        CreateForWrite(op);
}

void AndroidCloudSaveClient::CreateForWrite(const std::shared_ptr<WriteOperation>& op) {
    try {
        op->service->Open(
            op->slot, SavedGames::DataSource::CacheOrNetwork, SavedGames::ConflictPolicy::Manual,
            [op](const SavedGames::Conflict&) { op->End(false, kCreateConflict); },
            [op](SavedGames::Status status, std::optional<SavedGames::Metadata> snapshot) {
                if (op->completed) return;
                if (status != SavedGames::Status::Success || !snapshot || !op->Current()) {
                    op->End(false, WithStatus(kCreateFailed, status));
                    return;
                }
                CheckCreatedEmpty(op, *snapshot);
            });
    } catch (...) {
        op->End(false, kCreateThrew + ErrorMessage(std::current_exception()));
    }
}

// Guards against data that reached the slot after the caller's read: a single byte is enough to
// stop the write. Account changes are left to Commit, which checks them first.
void AndroidCloudSaveClient::CheckCreatedEmpty(const std::shared_ptr<WriteOperation>& op,
                                               const SavedGames::Metadata& snapshot) {
    try {
        op->service->ReadData(snapshot, [op, snapshot](SavedGames::Status status,
                                                       std::optional<std::vector<uint8_t>> bytes) {
            if (op->completed) return;
            if (status != SavedGames::Status::Success || !bytes || !bytes->empty()) {
                op->End(false, kNotEmpty);
                return;
            }
            Commit(op, snapshot);
        });
    } catch (...) {
        op->End(false, kReadBeforeCreateThrew + ErrorMessage(std::current_exception()));
    }
}

// Both write paths end here. A write over an earlier read arrives without any account check so
// far, so this one must stay ahead of the service call.
void AndroidCloudSaveClient::Commit(const std::shared_ptr<WriteOperation>& op,
                                    const SavedGames::Metadata& snapshot) {
    if (op->completed || !op->Current()) {
        op->End(false, kAccountChanged);
        return;
    }
    try {
        SavedGames::MetadataChange change;
        change.playedTimeSeconds = op->playTime;
        op->service->Commit(snapshot, change, op->bytes,
                            [op](SavedGames::Status status, std::optional<SavedGames::Metadata>) {
                                if (op->completed) return;
                                // A commit the service accepted is still reported as failed if the
                                // account changed meanwhile. The status text is passed on success
                                // as well.
                                bool ok = status == SavedGames::Status::Success && op->Current();
                                op->End(ok, WithStatus(kCommitStatus, status));
                            });
    } catch (...) {
        op->End(false, kCommitThrew + ErrorMessage(std::current_exception()));
    }
}

// ---- Clear ----

void AndroidCloudSaveClient::Clear(const std::string& slot, IsCurrent isCurrent,
                                   ClearCallback callback) {
    auto op = std::make_shared<ClearOperation>();
    op->callback = std::move(callback);
    auto service = savedGames;
    try {
        service->FetchAll(SavedGames::DataSource::NetworkOnly,
                          [op, service, slot, isCurrent = std::move(isCurrent)](
                              SavedGames::Status status, std::vector<SavedGames::Metadata> list) {
                              if (op->completed) return;
                              // Nothing is deleted unless the list arrived and the account still
                              // holds.
                              if (status != SavedGames::Status::Success || !Holds(isCurrent)) {
                                  op->End(false, WithStatus(kClearListFailed, status));
                                  return;
                              }
                              // This callback can run after Clear has returned, when the outer try
                              // no longer covers it, so errors from Delete are caught here.
                              try {
                                  for (const auto& entry : list)
                                      if (entry.fileName == slot) service->Delete(entry);
                              } catch (...) {
                                  op->End(false,
                                          kDeleteThrew + ErrorMessage(std::current_exception()));
                                  return;
                              }
                              // Also reached when no entry has the slot's name, so clearing an
                              // absent slot counts as success.
                              op->End(true, std::nullopt);
                          });
    } catch (...) {
        op->End(false, kClearListThrew + ErrorMessage(std::current_exception()));
    }
}
