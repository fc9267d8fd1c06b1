/*
 * Simulates cloud save slots with files in one folder per account. Public operations check the
 * sign-in, the names and the "fail" setting at the time of the call, then do their disk work in a
 * callback queued with Platform::After. An open may find a second version of the slot, which is
 * settled by policy or handed to the caller through a ManualResolver. The path helpers rely on
 * those early checks: account and slot names must have passed IsSafeName before they become paths.
 */
#include "engine/platform/saved_games.hpp"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/core/json_depth.hpp"
#include "engine/core/log.hpp"
#include "engine/platform/connectivity.hpp"
#include "engine/platform/platform.hpp"
#include "engine/scene/application.hpp"

namespace eng::platform {
namespace fs = std::filesystem;
using Status = SavedGames::Status;
using Metadata = SavedGames::Metadata;

namespace {

// These folder names start with a dot, which IsSafeName refuses, so no slot can share a name with
// them.
constexpr const char* kMetaFolder = ".meta";
constexpr const char* kConflictFolder = ".conflict";
constexpr const char* kMetaExtension = ".json";
constexpr size_t kMaxNameLength = 100;

const Json& Settings() {
    return Platform::Section(SavedGames::kSection);
}

float Delay() {
    return std::max(0.0f,
                    Platform::Setting(SavedGames::kSection, "delay", SavedGames::kDefaultDelay));
}

// The "fail" setting names one step or a list of them: with ["open", "commit"], Fails("commit") is
// true and Fails("read") is false. A value of another type makes no step fail.
bool Fails(std::string_view step) {
    auto it = Settings().find("fail");
    if (it == Settings().end()) return false;
    if (it->is_string()) return it->get<std::string>() == step;
    if (!it->is_array()) return false;
    return std::any_of(it->begin(), it->end(), [&](const Json& s) {
        return s.is_string() && s.get<std::string>() == step;
    });
}

int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The signed-in account, checked to be a safe path component.
Status CurrentAccount(std::string& accountId) {
    if (!GameService::IsAuthenticated()) return Status::NotSignedIn;
    accountId = GameService::PlayerId();
    if (!SavedGames::IsSafeName(accountId)) {
        Log::Warning("Saved games: the signed-in account id is not a safe name; refused.");
        return Status::InvalidName;
    }
    return Status::Success;
}

// The snapshot must belong to the account signed in now and name a safe slot.
Status CheckSnapshot(const Metadata& snapshot) {
    std::string account;
    Status s = CurrentAccount(account);
    if (s != Status::Success) return s;
    // A snapshot kept from an earlier account is refused as NotSignedIn, so it cannot reach into
    // that account's folder.
    if (snapshot.accountId != account) return Status::NotSignedIn;
    return SavedGames::IsSafeName(snapshot.fileName) ? Status::Success : Status::InvalidName;
}

// Paths only; any of these files may be absent. For slot "a" they are "a", ".meta/a.json",
// ".conflict/a" and ".conflict/a.json" under the account folder.
struct SlotFiles {
    fs::path data, meta, conflict, conflictMeta;
};

SlotFiles FilesOf(const fs::path& accountFolder, const std::string& slot) {
    return {accountFolder / slot, accountFolder / kMetaFolder / (slot + kMetaExtension),
            accountFolder / kConflictFolder / slot,
            accountFolder / kConflictFolder / (slot + kMetaExtension)};
}

// None means missing, too large or unreadable. An empty file gives an empty vector instead, which
// is how a newly created slot reads.
std::optional<std::vector<uint8_t>> ReadBytes(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    auto size = fs::file_size(path, ec);
    if (ec || size > SavedGames::kMaxSlotBytes) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    return bytes;
}

// Writes through a temporary file and one rename; throws on failure.
void WriteAtomically(const fs::path& path, const void* data, size_t size) {
    // Creates the account, metadata or conflict folder on first use, so callers need not prepare
    // it.
    fs::create_directories(path.parent_path());
    fs::path tmp = path;
    // Placed beside the target so that the rename stays within one folder; FetchAll skips names
    // with this ending.
    tmp += ".tmp";
    {
        // The stream must be flushed, checked and closed before the rename, or an incomplete file
        // could replace good contents.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
        out.flush();
        if (!out)
            throw fs::filesystem_error("write failed", tmp,
                                       std::make_error_code(std::errc::io_error));
    }
    fs::rename(tmp, path);
}

// Gives a usable result even when the file is missing, too large or malformed: account and slot
// come from the arguments, and a field that is absent or of the wrong type keeps its default.
Metadata ReadMetadata(const fs::path& metaFile, const std::string& account,
                      const std::string& slot) {
    Metadata m;
    m.accountId = account;
    m.fileName = slot;
    auto bytes = ReadBytes(metaFile);
    if (!bytes) return m;
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    if (!JsonNestingWithin(text)) return m;
    Json j = Json::parse(text, nullptr, false);
    if (!j.is_object()) return m;
    if (auto it = j.find("description"); it != j.end() && it->is_string())
        m.description = it->get<std::string>();
    if (auto it = j.find("playedTime"); it != j.end() && it->is_number())
        m.playedTimeSeconds = it->get<double>();
    // Only whole numbers are accepted here, while the played time may be any number.
    if (auto it = j.find("modified"); it != j.end() && it->is_number_integer())
        m.modifiedMs = it->get<int64_t>();
    return m;
}

// The account and slot are left out of the file because ReadMetadata takes them from its
// arguments.
void WriteMetadata(const fs::path& metaFile, const Metadata& m) {
    Json j = {{"description", m.description},
              {"playedTime", m.playedTimeSeconds},
              {"modified", m.modifiedMs}};
    std::string text = j.dump(2);
    WriteAtomically(metaFile, text.data(), text.size());
}

// Removing a file that is already gone is not an error, so this also works after Resolve has moved
// the conflict data away. Other failures throw.
void RemoveConflict(const SlotFiles& f) {
    fs::remove(f.conflict);
    fs::remove(f.conflictMeta);
}

// Makes the chosen version the slot's content and drops the conflict.
Metadata Resolve(const fs::path& folder, const std::string& account, const std::string& slot,
                 bool takeOther) {
    SlotFiles f = FilesOf(folder, slot);
    // The metadata is replaced first and the data moved last. If either step throws, the conflict
    // data is still in place and the next open reports the conflict again. Keeping the original
    // needs no copying, only the removal below.
    if (takeOther) {
        Metadata other = ReadMetadata(f.conflictMeta, account, slot);
        WriteMetadata(f.meta, other);
        fs::rename(f.conflict, f.data);
    }
    RemoveConflict(f);
    return ReadMetadata(f.meta, account, slot);
}

// Holds the open's callback until the caller picks a version. It keeps its own copies of the
// folder, account and slot, because the open that created it has returned by then. The callback is
// not called if no valid choice is made.
class ManualResolver final : public SavedGames::ConflictResolver {
  public:
    ManualResolver(fs::path folder, std::string account, std::string slot,
                   SavedGames::OpenCallback done)
        : folder_(std::move(folder)),
          account_(std::move(account)),
          slot_(std::move(slot)),
          done_(std::move(done)) {}

    void ChooseMetadata(const Metadata& chosen) override {
        // Only the first valid choice counts, since the callback is moved out below. Metadata of
        // another account or slot is ignored without using up that choice.
        if (chosen_ || chosen.accountId != account_ || chosen.fileName != slot_) return;
        chosen_ = true;
        Status status = Status::Success;
        std::optional<Metadata> opened;
        try {
            // The conflict flag, set by AnswerOpen on the second version, decides which one wins.
            opened = Resolve(folder_, account_, slot_, chosen.isConflictVersion);
        } catch (const std::exception& e) {
            Log::Warning(std::string("Saved games: resolving a conflict failed: ") + e.what());
            status = Status::InternalError;
        }
        // The files are already settled at this point; only the answer waits for the simulated
        // delay.
        Platform::After(Delay(), [done = std::move(done_), status, opened] {
            if (done) done(status, status == Status::Success ? opened : std::nullopt);
        });
    }

  private:
    fs::path folder_;
    std::string account_, slot_;
    SavedGames::OpenCallback done_;
    bool chosen_ = false;
};

// The open's answer: a conflict, or the (possibly new) slot's metadata.
void AnswerOpen(const std::string& account, const std::string& slot,
                SavedGames::ConflictPolicy policy, const SavedGames::ConflictCallback& onConflict,
                const SavedGames::OpenCallback& done) {
    // Dereferencing is valid because Open queues this work only as a success when CurrentAccount
    // has accepted the id.
    fs::path folder = *SavedGames::AccountFolder(account);
    SlotFiles f = FilesOf(folder, slot);
    std::error_code ec;
    bool exists = fs::is_regular_file(f.data, ec);
    // A conflict needs both files: a conflict version without the slot's own data is not reported
    // here.
    if (exists && fs::is_regular_file(f.conflict, ec)) {
        SavedGames::Conflict c;
        c.original = ReadMetadata(f.meta, account, slot);
        c.other = ReadMetadata(f.conflictMeta, account, slot);
        c.other.isConflictVersion = true;
        // Data that cannot be read is shown as empty bytes, so the caller still gets both versions
        // to compare.
        c.originalData = ReadBytes(f.data).value_or(std::vector<uint8_t>{});
        c.otherData = ReadBytes(f.conflict).value_or(std::vector<uint8_t>{});
        // The open callback passes to the resolver and is not called here.
        if (policy == SavedGames::ConflictPolicy::Manual) {
            c.resolver = std::make_shared<ManualResolver>(folder, account, slot, done);
            if (onConflict) onConflict(c);
            return;
        }
        // LongestPlaytime compares played time, and the other automatic policies compare
        // modification time. The comparison is strict, so a tie such as 120 against 120 seconds
        // keeps the original.
        bool takeOther = policy == SavedGames::ConflictPolicy::LongestPlaytime
                             ? c.other.playedTimeSeconds > c.original.playedTimeSeconds
                             : c.other.modifiedMs > c.original.modifiedMs;
        if (done) done(Status::Success, Resolve(folder, account, slot, takeOther));
        return;
    }
    if (!exists) {
        Metadata created;
        created.accountId = account;
        created.fileName = slot;
        created.modifiedMs = NowMs();
        // Writing an empty file makes the slot exist at once: it appears in FetchAll, and a later
        // open finds it instead of creating it again.
        WriteAtomically(f.data, "", 0);
        WriteMetadata(f.meta, created);
    }
    if (done) done(Status::Success, ReadMetadata(f.meta, account, slot));
}

}  // namespace

const char* SavedGames::StatusName(Status status) {
    switch (status) {
        case Status::Success:
            return "Success";
        case Status::NotSignedIn:
            return "NotSignedIn";
        case Status::NetworkError:
            return "NetworkError";
        case Status::InternalError:
            return "InternalError";
        case Status::InvalidName:
            return "InvalidName";
        case Status::SnapshotNotFound:
            return "SnapshotNotFound";
        case Status::CommitFailed:
            return "CommitFailed";
    }
    return "Unknown";
}

// Decides whether a name may become a single path component. With separators, a leading dot and
// ".." refused, joining it to a folder stays inside that folder. "slot_1.bak" passes, while
// ".meta", "a..b" and "a/b" do not; 100 characters are allowed, 101 are not.
bool SavedGames::IsSafeName(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameLength || name.front() == '.') return false;
    if (name.find("..") != std::string_view::npos) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        // Plain ASCII ranges keep the result independent of the locale.
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-' || c == '.';
    });
}

fs::path SavedGames::CloudFolder() {
    if (auto it = Settings().find("folder");
        it != Settings().end() && it->is_string() && !it->get<std::string>().empty())
        return fs::path(it->get<std::string>());
    std::error_code ec;
    fs::path data =
        fs::absolute(fs::path(Application::persistentDataPath()), ec).lexically_normal();
    // A data path of "/x/data/" has an empty last component, so it is cut to "/x/data" before the
    // suffix gives "/x/data-cloud".
    if (data.filename().empty()) data = data.parent_path();
    return data.parent_path() / (data.filename().string() + "-cloud");
}

std::optional<fs::path> SavedGames::AccountFolder(const std::string& accountId) {
    if (!IsSafeName(accountId)) return std::nullopt;
    return CloudFolder() / accountId;
}

// The status is settled at the call, but the folder is listed when the answer is due, so slots
// written in between are included.
void SavedGames::FetchAll(DataSource source, ListCallback done) {
    std::string account;
    Status status = CurrentAccount(account);
    if (status == Status::Success && Fails("list")) status = Status::InternalError;
    // Being offline matters only for a NetworkOnly request; other sources still list the files.
    if (status == Status::Success && source == DataSource::NetworkOnly && !Connectivity::IsOnline())
        status = Status::NetworkError;
    Platform::After(Delay(), [status, account, done = std::move(done)]() mutable {
        std::vector<Metadata> list;
        if (status == Status::Success) {
            std::error_code ec;
            fs::path folder = *AccountFolder(account);
            // A missing account folder sets the error code and ends the loop, so a new account
            // gets an empty list with Success.
            for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
                std::string name = it->path().filename().string();
                // Drops the metadata and conflict folders as well as temporary files left by an
                // unfinished write.
                if (!it->is_regular_file(ec) || !IsSafeName(name) || name.ends_with(".tmp"))
                    continue;
                list.push_back(ReadMetadata(FilesOf(folder, name).meta, account, name));
            }
            // Directory order is unspecified; sorting by name gives callers a stable list.
            std::sort(list.begin(), list.end(),
                      [](const Metadata& a, const Metadata& b) { return a.fileName < b.fileName; });
        }
        if (done) done(status, std::move(list));
    });
}

// The data source has no effect here, so an open also works offline. A missing sign-in is reported
// before a bad name, and a bad name before a configured failure.
void SavedGames::Open(const std::string& fileName, DataSource, ConflictPolicy policy,
                      ConflictCallback onConflict, OpenCallback done) {
    std::string account;
    Status status = CurrentAccount(account);
    if (status == Status::Success && !IsSafeName(fileName)) status = Status::InvalidName;
    if (status == Status::Success && Fails("open")) status = Status::InternalError;
    // The account, slot name, policy and status are captured by copy, since the caller's arguments
    // may be gone when the callback runs.
    Platform::After(Delay(), [=, onConflict = std::move(onConflict), done = std::move(done)] {
        if (status != Status::Success) {
            if (done) done(status, std::nullopt);
            return;
        }
        try {
            AnswerOpen(account, fileName, policy, onConflict, done);
        } catch (const fs::filesystem_error& e) {
            Log::Warning(std::string("Saved games: opening a slot failed: ") + e.what());
            if (done) done(Status::InternalError, std::nullopt);
        }
    });
}

// Only the account and slot name of the snapshot are used; the bytes are those on disk when the
// answer is due.
void SavedGames::ReadData(const Metadata& snapshot, ReadCallback done) {
    Status status = CheckSnapshot(snapshot);
    if (status == Status::Success && Fails("read")) status = Status::InternalError;
    Platform::After(Delay(), [status, snapshot, done = std::move(done)] {
        if (status != Status::Success) {
            if (done) done(status, std::nullopt);
            return;
        }
        auto bytes = ReadBytes(FilesOf(*AccountFolder(snapshot.accountId), snapshot.fileName).data);
        // An empty slot answers Success with no bytes, while one deleted in the meantime answers
        // SnapshotNotFound.
        if (done) done(bytes ? Status::Success : Status::SnapshotNotFound, std::move(bytes));
    });
}

void SavedGames::Commit(const Metadata& snapshot, const MetadataChange& change,
                        std::vector<uint8_t> data, CommitCallback done) {
    Status status = CheckSnapshot(snapshot);
    if (status == Status::Success && Fails("commit")) status = Status::CommitFailed;
    // ReadBytes refuses anything above this size, so a larger commit would produce a slot that
    // cannot be read back.
    if (status == Status::Success && data.size() > kMaxSlotBytes) status = Status::CommitFailed;
    Platform::After(Delay(), [status, snapshot, change, data = std::move(data),
                              done = std::move(done)]() mutable {
        if (status != Status::Success) {
            if (done) done(status, std::nullopt);
            return;
        }
        SlotFiles f = FilesOf(*AccountFolder(snapshot.accountId), snapshot.fileName);
        // Starts from the metadata now on disk, not from the snapshot, and overlays only the
        // fields set in the change. With just a description given, the stored played time stays.
        Metadata m = ReadMetadata(f.meta, snapshot.accountId, snapshot.fileName);
        if (change.description) m.description = *change.description;
        if (change.playedTimeSeconds) m.playedTimeSeconds = *change.playedTimeSeconds;
        m.modifiedMs = NowMs();
        try {
            WriteAtomically(f.data, data.data(), data.size());
            WriteMetadata(f.meta, m);
        } catch (const std::exception& e) {
            Log::Warning(std::string("Saved games: committing a slot failed: ") + e.what());
            if (done) done(Status::CommitFailed, std::nullopt);
            return;
        }
        if (done) done(Status::Success, m);
    });
}

// There is no callback, so a refused or failed deletion goes unreported.
void SavedGames::Delete(const Metadata& snapshot) {
    if (CheckSnapshot(snapshot) != Status::Success || Fails("delete")) return;
    Platform::After(Delay(), [snapshot] {
        SlotFiles f = FilesOf(*AccountFolder(snapshot.accountId), snapshot.fileName);
        std::error_code ec;
        // Conflict files go too, so a later open creates a fresh slot. The error code overload
        // lets the loop continue past a file that cannot be removed.
        for (const auto& p : {f.data, f.meta, f.conflict, f.conflictMeta})
            fs::remove(p, ec);
    });
}

}  // namespace eng::platform
