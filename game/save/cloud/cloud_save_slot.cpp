#include "game/save/cloud/cloud_save_slot.hpp"

#include <utility>

#include "engine/core/log.hpp"
#include "engine/platform/platform.hpp"
#include "game/save/cloud/android_cloud_save_client.hpp"
#include "game/save/cloud/ios_cloud_save_client.hpp"

namespace {

using Kind = CloudSaveSlot::Kind;

constexpr const char* kDeviceSection = "device";
constexpr const char* kPlatformKey = "platform";
constexpr const char* kAndroid = "android";
constexpr const char* kIos = "ios";
constexpr const char* kUnknownPlatform =
    "Platform settings: 'device.platform' must be \"android\" "
    "or \"ios\", not \"";
constexpr const char* kUnknownPlatformEnd = "\"; the Android cloud is used";

constexpr const char* kIosSlotPrefix = "iCloud slot '";
constexpr const char* kIosSlotSeparator = "': ";
constexpr const char* kIosNotCurrent = "account changed.";
constexpr const char* kIosAbandoned = "iCloud synchronization ended without an answer.";

bool Holds(const CloudSaveSlot::IsCurrent& isCurrent) {
    return isCurrent && isCurrent();
}

// Forwards to the game service's saved games, always with the one slot name.
class AndroidCloudSaveSlot final : public CloudSaveSlot {
  public:
    explicit AndroidCloudSaveSlot(std::string slotName)
        : client(std::make_shared<eng::platform::SavedGames>()), slot(std::move(slotName)) {}

    Kind GetKind() const override { return Kind::Android; }
    void Read(IsCurrent isCurrent, ChooseConflict chooseConflict, ReadCallback callback) override {
        client.Read(slot, std::move(isCurrent), std::move(chooseConflict), std::move(callback));
    }
    void Write(const CloudSlotRead& read, std::vector<uint8_t> bytes, double playTime,
               IsCurrent isCurrent, WriteCallback callback) override {
        client.Write(slot, read, std::move(bytes), playTime, std::move(isCurrent),
                     std::move(callback));
    }
    void Clear(IsCurrent isCurrent, ClearCallback callback) override {
        client.Clear(slot, std::move(isCurrent), std::move(callback));
    }
    void Tick(float) override {}
    // The service's own operations still end; their callbacks are the owner's to judge stale.
    void Dispose() override {}

  private:
    AndroidCloudSaveClient client;
    std::string slot;
};

// Keeps the document as the key-value store's string under the slot name. A read is a check
// (a synchronisation, then the value known for the slot); a write goes only over the value that
// the latest read saw, or over none; a slot change seen between them is never overwritten.
// Conflicts do not arise: the store keeps the latest value. An operation whose synchronisation the
// client dropped (its account was reset meanwhile) fails at the next Tick, so every callback still
// comes once.
class IosCloudSaveSlot final : public CloudSaveSlot {
  public:
    explicit IosCloudSaveSlot(const std::string& slotName)
        : client(slotName), prefix(kIosSlotPrefix + slotName + kIosSlotSeparator) {}

    Kind GetKind() const override { return Kind::Ios; }
    void Read(IsCurrent isCurrent, ChooseConflict, ReadCallback callback) override;
    void Write(const CloudSlotRead& read, std::vector<uint8_t> bytes, double playTime,
               IsCurrent isCurrent, WriteCallback callback) override;
    void Clear(IsCurrent isCurrent, ClearCallback callback) override;
    void Tick(float activeDeltaTime) override;
    void Dispose() override;

  private:
    // The callback of the running operation; none once it was called.
    using Ending = std::function<void(bool success, const std::string& reason)>;
    IosCloudSaveClient::Callback Begin(Ending ending);
    void End(bool success, const std::string& reason);

    IosCloudSaveClient client;
    std::string prefix;
    Ending running;
    int32_t operation = 0;
};

IosCloudSaveClient::Callback IosCloudSaveSlot::Begin(Ending ending) {
    running = std::move(ending);
    const int32_t started = ++operation;
    return [this, started](bool success, const std::optional<std::string>& reason) {
        if (started == operation) End(success, reason.value_or(""));
    };
}

void IosCloudSaveSlot::End(bool success, const std::string& reason) {
    Ending ending = std::move(running);
    running = nullptr;
    if (ending) ending(success, reason);
}

void IosCloudSaveSlot::Read(IsCurrent isCurrent, ChooseConflict, ReadCallback callback) {
    auto fail = [this, callback](const std::string& reason) {
        CloudSlotRead result;
        result.Error = prefix + reason;
        if (callback) callback(result);
    };
    if (!Holds(isCurrent)) {
        fail(kIosNotCurrent);
        return;
    }
    client.Check(Begin([this, isCurrent, callback, fail](bool success, const std::string& reason) {
        if (!success || !Holds(isCurrent)) {
            fail(success ? std::string(kIosNotCurrent) : reason);
            return;
        }
        CloudSlotRead result;
        result.Success = true;
        if (const auto& json = client.Json()) {
            result.Exists = true;
            result.Bytes = std::vector<uint8_t>(json->begin(), json->end());
        }
        if (callback) callback(result);
    }));
}

void IosCloudSaveSlot::Write(const CloudSlotRead& read, std::vector<uint8_t> bytes, double,
                             IsCurrent isCurrent, WriteCallback callback) {
    if (!Holds(isCurrent)) {
        if (callback) callback(false, kIosNotCurrent);
        return;
    }
    std::optional<std::string> seen;
    if (read.Exists && read.Bytes) seen.emplace(read.Bytes->begin(), read.Bytes->end());
    // A value that appeared or changed since the read was not judged by the caller.
    auto canReplace = [&seen](const std::optional<std::string>& known) {
        return !known || known == seen;
    };
    client.Write(std::string(bytes.begin(), bytes.end()), canReplace,
                 Begin([callback](bool success, const std::string& reason) {
                     if (callback) callback(success, reason);
                 }));
}

void IosCloudSaveSlot::Clear(IsCurrent isCurrent, ClearCallback callback) {
    if (!Holds(isCurrent)) {
        if (callback) callback(false, std::string(kIosNotCurrent));
        return;
    }
    client.Clear(Begin([callback](bool success, const std::string& reason) {
        if (callback) callback(success, success ? std::nullopt : std::optional(reason));
    }));
}

void IosCloudSaveSlot::Tick(float activeDeltaTime) {
    client.Tick(activeDeltaTime);
    if (running && !client.IsSynchronizing()) End(false, kIosAbandoned);
}

// The running operation's callback holds its owner's reference to this slot: dropped here, so
// the slot goes with the owner's last reference.
void IosCloudSaveSlot::Dispose() {
    client.Dispose();
    ++operation;
    running = nullptr;
}

}  // namespace

Kind DeviceCloudPlatform() {
    const std::string value =
        eng::platform::Platform::Setting<std::string>(kDeviceSection, kPlatformKey, kAndroid);
    if (value == kIos) return Kind::Ios;
    if (value != kAndroid) {
        static std::string reported;
        if (reported != value) {
            reported = value;
            eng::Log::Error(kUnknownPlatform + value + kUnknownPlatformEnd);
        }
    }
    return Kind::Android;
}

std::shared_ptr<CloudSaveSlot> MakeCloudSaveSlot(const std::string& slot) {
    return MakeCloudSaveSlot(DeviceCloudPlatform(), slot);
}

std::shared_ptr<CloudSaveSlot> MakeCloudSaveSlot(Kind kind, const std::string& slot) {
    if (kind == Kind::Ios) return std::make_shared<IosCloudSaveSlot>(slot);
    return std::make_shared<AndroidCloudSaveSlot>(slot);
}
