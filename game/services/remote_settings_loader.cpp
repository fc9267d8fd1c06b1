/*
 * Starts one configuration fetch when the loader awakes and publishes its outcome through two
 * flags and a static signal. The fetch callback drops failures after a warning and hands completed
 * reports to OnFetchCompleted, which updates the debug manager, then the flags, then the
 * listeners.
 */
#include "game/services/remote_settings_loader.hpp"

#include "engine/core/log.hpp"
#include "engine/platform/remote_config.hpp"
#include "game/foundation/state_dump.hpp"
#include "game/services/debug_manager.hpp"

namespace {
constexpr const char* kDumpSection = "remote";
}  // namespace

eng::Signal<RemoteSettingsLoader*, const RemoteSettingsLoader::LoadedArgs&>&
RemoteSettingsLoader::Loaded() {
    // A function-local static is built on first use, so listeners can connect before a loader
    // exists and stay connected after one is destroyed.
    static eng::Signal<RemoteSettingsLoader*, const LoadedArgs&> signal;
    return signal;
}

void RemoteSettingsLoader::Awake() {
    StateDump::Register(
        kDumpSection,
        [this] {
            const DebugManager* debug = DebugManager::IsRegistered() ? Managers::debug() : nullptr;
            return eng::Json{{"loadAttemptEnded", loadAttemptEnded_},
                             {"areSettingsLoaded", areSettingsLoaded_},
                             {"allowCheatsInBuild", debug && debug->allowCheatsInBuild},
                             {"debugState", debug ? static_cast<int>(debug->debugState) : -1},
                             {"cheatsActive", debug && debug->AreCheatsActive()}};
        },
        this);
    // The simulated services need no separate start or anonymous sign-in before the fetch.
    eng::Ref<RemoteSettingsLoader> self(this);
    // The callback holds a Ref instead of this, so a report that arrives after the loader is
    // destroyed finds null and is dropped.
    eng::platform::RemoteConfig::Fetch([self](bool ok, bool hasConfig, const eng::Json& values) {
        RemoteSettingsLoader* loader = self.Get();
        if (!loader) return;
        if (!ok) {
            eng::Log::Warning(kFetchFailed);
            return;
        }
        loader->OnFetchCompleted(hasConfig, values);
    });
}

void RemoteSettingsLoader::OnFetchCompleted(bool hasConfig, const eng::Json& values) {
    if (hasConfig) {
        if (DebugManager::IsRegistered()) {
            DebugManager* debug = Managers::debug();
            const auto it = values.find(kAllowCheatsInBuild);
            if (it != values.end() && it->is_boolean()) debug->allowCheatsInBuild = it->get<bool>();
        }
        // A configuration counts as loaded even when no debug manager is registered or the key is
        // missing or not a boolean.
        areSettingsLoaded_ = true;
    }
    // Both flags are final before the signal goes out, so a listener that queries the loader
    // agrees with the arguments it receives.
    loadAttemptEnded_ = true;
    Loaded().Emit(this, LoadedArgs{areSettingsLoaded_});
}

void RemoteSettingsLoader::OnDestroy() {
    StateDump::Unregister(kDumpSection, this);
    Singleton<RemoteSettingsLoader>::OnDestroy();
}
