/*
 * Remembers when each protected cloud payload was first seen and lifts its protection once that
 * time lies 30 days back. Apply loads the stored JSON history, rebuilds the entry of one account
 * from the current candidates, saves the result if it differs, and then expires old candidates.
 * Payloads are matched by the digest of their bytes, so the same payload keeps its time across
 * calls while it stays protected. Entries of other accounts in a readable history pass through
 * unchanged.
 */
#include "game/save/json/cloud/cloud_save_protection.hpp"

#include <map>
#include <utility>

#include "engine/core/log.hpp"
#include "game/save/json/cloud/save_digest.hpp"
#include "game/save/json/save_exceptions.hpp"
#include "game/save/json/save_json_value.hpp"

namespace Tolmek::SaveSystem::Json {
namespace {

// Ticks from 0001-01-01 to 1970-01-01.
constexpr int64_t kUnixEpochTicks = 621355968000000000LL;

using AccountEntry = std::map<std::string, int64_t>;
using History = JsonValue;  // account id -> hash -> ticks, key order kept

AccountEntry ReadEntry(const JsonValue& json) {
    if (!json.is_object()) throw SaveJsonException("A protection entry is not an object.");
    AccountEntry entry;
    for (const auto& [hash, ticks] : json.items()) {
        // is_number_integer() also accepts unsigned values, and one above INT64_MAX would not
        // survive the conversion to int64_t.
        if (!ticks.is_number_integer() ||
            (ticks.is_number_unsigned() && ticks.get<uint64_t>() > INT64_MAX)) {
            throw SaveJsonException("A protection time is not a 64-bit integer.");
        }
        entry[hash] = ticks.get<int64_t>();
    }
    return entry;
}

History LoadHistory(IPreferenceStore& store) {
    const std::string key(CloudSaveProtection::preferenceKey);
    std::string text = store.GetString(key, "");
    if (text.empty()) return JsonValue::object();
    try {
        JsonValue history = ParseJsonText(text);
        if (!history.is_object()) throw SaveJsonException("The history is not an object.");
        // The entries of all accounts are checked here, so one malformed entry discards the whole
        // history, and the later ReadEntry in Apply works on checked data.
        for (const auto& [account, entry] : history.items())
            ReadEntry(entry);
        return history;
    } catch (const std::exception& e) {
        eng::Log::Warning(std::string(CloudSaveProtection::kInvalidHistoryWarning) + e.what());
        return JsonValue::object();
    }
}

bool Changed(const std::optional<AccountEntry>& previous, const AccountEntry& next) {
    // An account without protected payloads has no entry, so even an empty stored object counts as
    // a change and gets removed.
    if (next.empty()) return previous.has_value();
    if (!previous || previous->size() != next.size()) return true;
    for (const auto& [hash, ticks] : next) {
        auto it = previous->find(hash);
        if (it == previous->end() || it->second != ticks) return true;
    }
    return false;
}

JsonValue EntryToJson(const AccountEntry& entry) {
    JsonValue json = JsonValue::object();
    for (const auto& [hash, ticks] : entry)
        json[hash] = ticks;
    return json;
}

}  // namespace

int64_t CloudSaveProtection::ToTicks(std::chrono::system_clock::time_point utc) {
    auto sinceEpoch = std::chrono::duration_cast<std::chrono::nanoseconds>(utc.time_since_epoch());
    // One tick is 100 ns: one second after the Unix epoch gives 1,000,000,000 / 100 = 10,000,000
    // ticks on top of the offset.
    return kUnixEpochTicks + sinceEpoch.count() / 100;
}

void CloudSaveProtection::Apply(IPreferenceStore& store, const std::string& accountId,
                                std::chrono::system_clock::time_point nowUtc,
                                const std::vector<Candidate>& candidates) {
    if (accountId.empty()) throw SaveArgumentException(kNoAccountMessage, "accountId");
    History history = LoadHistory(store);
    std::optional<AccountEntry> previous;
    if (auto it = history.find(accountId); it != history.end()) previous = ReadEntry(*it);
    const int64_t now = ToTicks(nowUtc);

    AccountEntry next;
    std::vector<std::pair<CloudSaveData*, int64_t>> protectedCandidates;
    for (const Candidate& candidate : candidates) {
        if (!candidate.data || candidate.data->Status() != CloudSaveData::State::Protected)
            continue;
        std::string hash = Sha256Base64(candidate.bytes);
        int64_t firstSeen = now;
        if (previous) {
            if (auto it = previous->find(hash); it != previous->end()) firstSeen = it->second;
        }
        // A time in the future, as after the clock was set back, or a non-positive one restarts
        // the period. The subtraction below therefore cannot go negative or overflow.
        if (firstSeen > now || firstSeen <= 0) firstSeen = now;
        next[hash] = firstSeen;
        protectedCandidates.emplace_back(candidate.data, firstSeen);
    }

    if (Changed(previous, next)) {
        if (next.empty()) {
            history.erase(accountId);
        } else {
            history[accountId] = EntryToJson(next);
        }
        const std::string key(preferenceKey);
        if (history.empty()) {
            store.DeleteKey(key);
        } else {
            store.SetString(key, history.dump(2));
        }
        store.Save();
    }

    // Runs after the store was saved, so an error thrown by the store leaves the candidates
    // protected. An age of exactly 30 days, 25,920,000,000,000 ticks, already expires.
    for (auto& [data, firstSeen] : protectedCandidates) {
        if (now - firstSeen >= protectionTicks) data->ExpireProtection();
    }
}

void CloudSaveProtection::Clear(IPreferenceStore& store) {
    store.DeleteKey(std::string(preferenceKey));
    store.Save();
}

}  // namespace Tolmek::SaveSystem::Json
