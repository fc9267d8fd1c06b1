/*
 * Keeps a user's values in a JSON file that is located, read and parsed afresh for each lookup or
 * change, so no values stay in memory between calls. Lookups go from StoreFile to Load, while
 * SetString and RemoveKey hand an edit to Change, which loads the object, applies the edit and
 * writes the whole object back. StoreFile gives no path unless the settings describe a user whose
 * account is available; without one, lookups find nothing and changes return false.
 */
#include "engine/platform/key_value_store.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/core/json_depth.hpp"
#include "engine/core/log.hpp"
#include "engine/platform/platform.hpp"
#include "engine/platform/saved_games.hpp"
#include "engine/scene/application.hpp"

namespace eng::platform {
namespace fs = std::filesystem;

namespace {

constexpr const char* kDefaultUser = "kv-user";
constexpr size_t kMaxFileBytes = 8u << 20;
// A quota setting is clamped to this before it becomes a byte count (no quota is larger).
constexpr double kMaxQuotaBytes = 1e15;

template <class T>
T Setting(const char* name, T fallback) {
    return Platform::Setting(KeyValueStore::kSection, name, fallback);
}

// Matching is exact and case-sensitive; any other text, such as "Available", falls through to
// CouldNotDetermine without a log line.
KeyValueStore::AccountStatus ParseStatus(const std::string& s) {
    using S = KeyValueStore::AccountStatus;
    if (s == "available") return S::Available;
    if (s == "restricted") return S::Restricted;
    if (s == "noAccount") return S::NoAccount;
    return S::CouldNotDetermine;
}

// The store file of the active user, when the user may use the store.
std::optional<fs::path> StoreFile() {
    auto user = KeyValueStore::ActiveUser();
    // ActiveUser also returns users with other statuses, but with their id cleared, so without
    // this test they would all share a file named ".json".
    if (!user || user->status != KeyValueStore::AccountStatus::Available) return std::nullopt;
    return KeyValueStore::Folder() / (user->id + ".json");
}

// The stored object; an unreadable file reads as empty (and is replaced at the next change).
Json Load(const fs::path& file) {
    std::error_code ec;
    // When the size cannot be read, file_size returns the largest possible value, so that failure
    // also lands in the "too large" case.
    if (!fs::is_regular_file(file, ec) || fs::file_size(file, ec) > kMaxFileBytes)
        return Json::object();
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    if (!JsonNestingWithin(text)) return Json::object();
    // The false argument turns parse exceptions off: bad syntax gives a discarded value, which is
    // not an object and so reads as empty.
    Json j = Json::parse(text, nullptr, false);
    return j.is_object() ? j : Json::object();
}

// Returns false on any failure. The temporary file sits beside the target, and only the final
// rename touches the old contents, so a failed write leaves the previous values readable.
bool Store(const fs::path& file, const Json& values) {
    try {
        fs::create_directories(file.parent_path());
        fs::path tmp = file;
        tmp += ".tmp";
        {
            // The inner scope closes the stream before the rename, and the flush makes buffered
            // write errors visible to the check that follows it.
            std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
            out << values.dump(2);
            out.flush();
            if (!out) return false;
        }
        fs::rename(tmp, file);
        return true;
    } catch (const std::exception& e) {
        Log::Warning(std::string("Key-value store: writing failed: ") + e.what());
        return false;
    }
}

// Strings count their raw bytes without quotes or escapes, other values their serialized text:
// {"a": "xyz", "n": 12} gives 1 + 3 + 1 + 2 = 7.
size_t StoredBytes(const Json& values) {
    size_t total = 0;
    for (auto it = values.begin(); it != values.end(); ++it)
        total += it.key().size() +
                 (it->is_string() ? it->get_ref<const std::string&>().size() : it->dump().size());
    return total;
}

bool Change(const std::function<void(Json&)>& edit) {
    auto file = StoreFile();
    if (!file || Setting("rejectWrites", false)) return false;
    Json values = Load(*file);
    edit(values);
    if (!Store(*file, values)) return false;
    // Clamping comes before the cast because converting a negative double to size_t is undefined;
    // a setting of -5 becomes a quota of 0.
    auto quota = static_cast<size_t>(
        std::clamp(Setting("quotaBytes", static_cast<double>(KeyValueStore::kDefaultQuotaBytes)),
                   0.0, kMaxQuotaBytes));
    // Exactly meeting the quota raises nothing. The notice is queued rather than emitted here, so
    // listeners do not run inside the caller's SetString or RemoveKey.
    if (StoredBytes(values) > quota)
        Platform::After(0, [] {
            KeyValueStore::NotifyDataChanged(KeyValueStore::ChangeReason::QuotaViolation);
        });
    return true;
}

}  // namespace

// True for a restricted or missing account too, since ActiveUser still reports such a user;
// reading and writing need the Available status as well.
bool KeyValueStore::IsAvailable() {
    return ActiveUser().has_value();
}

std::optional<KeyValueStore::User> KeyValueStore::ActiveUser() {
    if (!Setting("available", true)) return std::nullopt;
    User user{Setting("userId", std::string(kDefaultUser)),
              ParseStatus(Setting("accountStatus", std::string("available")))};
    if (user.status == AccountStatus::Available && !SavedGames::IsSafeName(user.id)) {
        // Remembers the last refused id, so repeated calls with the same bad id log once, while
        // switching to another bad id logs again.
        static std::string warned;
        if (warned != user.id) {
            warned = user.id;
            Log::Warning(
                "Key-value store: the user id is not a safe name; the store is unavailable.");
        }
        return std::nullopt;
    }
    if (user.status != AccountStatus::Available) user.id.clear();
    return user;
}

// Looks at the key only, so it can be true where GetString gives none because the value is not a
// string.
bool KeyValueStore::HasKey(const std::string& key) {
    auto file = StoreFile();
    return file && Load(*file).contains(key);
}

std::optional<std::string> KeyValueStore::GetString(const std::string& key) {
    auto file = StoreFile();
    if (!file) return std::nullopt;
    Json values = Load(*file);
    auto it = values.find(key);
    if (it == values.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

bool KeyValueStore::SetString(const std::string& key, const std::string& value) {
    return Change([&](Json& values) { values[key] = value; });
}

// Removing an absent key changes nothing in the object, yet the file is rewritten and the result
// is true.
bool KeyValueStore::RemoveKey(const std::string& key) {
    return Change([&](Json& values) { values.erase(key); });
}

void KeyValueStore::Synchronize(std::function<void(bool)> done) {
    std::string outcome = Setting("synchronize", std::string("success"));
    if (outcome == "never") return;
    // Success is settled at the time of the call, not when the answer arrives; an outcome text
    // other than "success" or "never" counts as failure.
    bool ok = outcome == "success" && StoreFile().has_value();
    Platform::After(std::max(0.0f, Setting("delay", kDefaultDelay)), [ok, done = std::move(done)] {
        if (done) done(ok);
    });
}

Signal<std::optional<std::string>>& KeyValueStore::UserChanged() {
    static Signal<std::optional<std::string>> signal;
    return signal;
}

Signal<KeyValueStore::ChangeReason>& KeyValueStore::DataChanged() {
    static Signal<ChangeReason> signal;
    return signal;
}

void KeyValueStore::NotifyUserChanged(std::optional<std::string> error) {
    UserChanged().Emit(std::move(error));
}

void KeyValueStore::NotifyDataChanged(ChangeReason reason) {
    DataChanged().Emit(reason);
}

fs::path KeyValueStore::Folder() {
    std::string folder = Setting("folder", std::string());
    if (!folder.empty()) return fs::path(folder);
    std::error_code ec;
    fs::path data =
        fs::absolute(fs::path(Application::persistentDataPath()), ec).lexically_normal();
    // A trailing separator leaves an empty last component: "/x/data/" is first cut to "/x/data",
    // which then gives "/x/data-kvstore" beside the data folder.
    if (data.filename().empty()) data = data.parent_path();
    return data.parent_path() / (data.filename().string() + "-kvstore");
}

const char* KeyValueStore::StatusName(AccountStatus status) {
    switch (status) {
        case AccountStatus::CouldNotDetermine:
            return "CouldNotDetermine";
        case AccountStatus::Available:
            return "Available";
        case AccountStatus::Restricted:
            return "Restricted";
        case AccountStatus::NoAccount:
            return "NoAccount";
    }
    return "Unknown";
}

}  // namespace eng::platform
