#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng::platform {

// The simulated game service's saved games: named slots of bytes per signed-in account, each with
// a description and a played time. Slots live as files in a cloud folder beside the data folder:
//
//   <cloud>/<accountId>/<slot>                the slot's bytes
//   <cloud>/<accountId>/.meta/<slot>.json     {"description", "playedTime", "modified"}
//   <cloud>/<accountId>/.conflict/<slot>      another device's version of the slot, presented as
//                                             a conflict at the next open (with an optional
//                                             ".conflict/<slot>.json" holding its metadata)
//
// The cloud folder is "<data>/../<data name>-cloud" unless the platform settings name one:
//
//   {"cloud": {"folder": "...", "delay": 0.3, "fail": "none" | "list" | "open" | "read" |
//              "commit" | "delete" (or a list of them)}}
//
// Every answer arrives after `delay` unscaled seconds on the main thread; a failing step answers
// with InternalError (CommitFailed for a commit). Listing from the network fails with
// NetworkError while the simulated network is offline. Account ids and slot names are path
// components and are accepted only when they are safe names (IsSafeName); anything else is
// answered with InvalidName and touches no file. The account is the game service's signed-in
// player at the moment an operation starts; without a sign-in every operation answers
// NotSignedIn.
//
// Operations are virtual so a test can stand in a service that throws.
class SavedGames {
  public:
    enum class Status {
        Success,
        NotSignedIn,
        NetworkError,
        InternalError,
        InvalidName,
        SnapshotNotFound,
        CommitFailed,
    };
    enum class DataSource { NetworkOnly, CacheOrNetwork };
    // Manual hands a conflict to the caller, who chooses one version through the resolver; the
    // automatic policies keep the version with the longer played time or the later change.
    enum class ConflictPolicy { Manual, LongestPlaytime, MostRecentlyModified };

    struct Metadata {
        std::string accountId;
        std::string fileName;
        std::string description;
        double playedTimeSeconds = 0;
        int64_t modifiedMs = 0;          // milliseconds since 1970-01-01 UTC
        bool isConflictVersion = false;  // the other device's version of a conflict
    };
    struct MetadataChange {
        std::optional<std::string> description;
        std::optional<double> playedTimeSeconds;
    };

    // Chooses one version of a conflicting slot; the open then continues with it. Only the first
    // choice counts; a choice of neither version is ignored.
    class ConflictResolver {
      public:
        virtual ~ConflictResolver() = default;
        virtual void ChooseMetadata(const Metadata& chosen) = 0;
    };
    struct Conflict {
        std::shared_ptr<ConflictResolver> resolver;
        Metadata original;
        std::vector<uint8_t> originalData;
        Metadata other;
        std::vector<uint8_t> otherData;
    };

    using ListCallback = std::function<void(Status, std::vector<Metadata>)>;
    using ConflictCallback = std::function<void(const Conflict&)>;
    using OpenCallback = std::function<void(Status, std::optional<Metadata>)>;
    using ReadCallback = std::function<void(Status, std::optional<std::vector<uint8_t>>)>;
    using CommitCallback = std::function<void(Status, std::optional<Metadata>)>;

    static constexpr const char* kSection = "cloud";
    static constexpr float kDefaultDelay = 0.3f;
    static constexpr size_t kMaxSlotBytes = 3u << 20;

    virtual ~SavedGames() = default;

    // Every slot of the account, in name order.
    virtual void FetchAll(DataSource source, ListCallback done);
    // Opens the slot, creating it empty when it does not exist. A pending conflict goes to
    // `onConflict` under the manual policy; `done` follows once a version was chosen.
    virtual void Open(const std::string& fileName, DataSource source, ConflictPolicy policy,
                      ConflictCallback onConflict, OpenCallback done);
    virtual void ReadData(const Metadata& snapshot, ReadCallback done);
    // Replaces the slot's bytes and applies the metadata change.
    virtual void Commit(const Metadata& snapshot, const MetadataChange& change,
                        std::vector<uint8_t> data, CommitCallback done);
    // Deletes the slot (and a pending conflict of it); gives no result.
    virtual void Delete(const Metadata& snapshot);

    static const char* StatusName(Status status);
    // Letters, digits, '_', '-' and '.', not starting with '.', at most 100 characters.
    static bool IsSafeName(std::string_view name);
    static std::filesystem::path CloudFolder();
    // The account's folder; none for an unsafe id.
    static std::optional<std::filesystem::path> AccountFolder(const std::string& accountId);
};

}  // namespace eng::platform
