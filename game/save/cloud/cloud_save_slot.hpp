#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/saved_games.hpp"

// The outcome of reading a cloud slot.
struct CloudSlotRead {
    bool Success = false;
    bool Exists = false;
    std::optional<std::vector<uint8_t>> Bytes;
    // The game service's snapshot the bytes came from, so a write commits it in place; none where
    // the platform keeps no snapshots.
    std::optional<eng::platform::SavedGames::Metadata> Metadata;
    std::optional<std::string> Error;
};

// One cloud slot of the device's platform as the save manager uses it: the saved game of the
// Android game service, or one value of the iOS cloud key-value store. Read, Write and Clear each
// end by calling their callback exactly once, on the main thread (possibly before they return),
// and fail instead of going on once `isCurrent` answers false. The owner runs one operation at a
// time and calls Tick every frame with the time the game was active.
class CloudSaveSlot {
  public:
    enum class Kind { Android, Ios };
    using IsCurrent = std::function<bool()>;
    // (original payload, other payload) -> 0 keeps the original, any other value takes the
    // other, none leaves the conflict unresolved.
    using ChooseConflict =
        std::function<std::optional<int>(const std::vector<uint8_t>&, const std::vector<uint8_t>&)>;
    using ReadCallback = std::function<void(const CloudSlotRead&)>;
    using WriteCallback = std::function<void(bool success, const std::string& reason)>;
    using ClearCallback =
        std::function<void(bool success, const std::optional<std::string>& reason)>;

    virtual ~CloudSaveSlot() = default;

    virtual Kind GetKind() const = 0;
    virtual void Read(IsCurrent isCurrent, ChooseConflict chooseConflict,
                      ReadCallback callback) = 0;
    // `read` is the slot's latest read; `playTime` the document's total play time in seconds.
    virtual void Write(const CloudSlotRead& read, std::vector<uint8_t> bytes, double playTime,
                       IsCurrent isCurrent, WriteCallback callback) = 0;
    virtual void Clear(IsCurrent isCurrent, ClearCallback callback) = 0;
    virtual void Tick(float activeDeltaTime) = 0;
    // The owner lets the slot go: a running operation's callback may never come; the slot stops
    // listening to the service.
    virtual void Dispose() = 0;
};

// The setting {"device": {"platform": "android" | "ios"}} of the simulated phone services; any
// other value is logged as an error (once per value) and means Android.
CloudSaveSlot::Kind DeviceCloudPlatform();

// The slot of the device's platform for the signed-in account.
std::shared_ptr<CloudSaveSlot> MakeCloudSaveSlot(const std::string& slot);
std::shared_ptr<CloudSaveSlot> MakeCloudSaveSlot(CloudSaveSlot::Kind kind, const std::string& slot);
