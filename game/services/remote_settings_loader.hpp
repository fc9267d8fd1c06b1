#pragma once

#include "engine/core/signal.hpp"
#include "engine/scene/field_traits.hpp"
#include "game/foundation/singleton.hpp"

// Fetches the remote configuration once, when it is created: signs in anonymously first when
// online, then asks for the configuration either way. A report with a configuration sets the
// developer manager's allowCheatsInBuild from "allowCheatsInBuild" (a missing key keeps the
// current value); every completed report then raises Loaded with success = a configuration was
// applied. A failed fetch ends the attempt: Loaded is never raised. One attempt per loader.
class RemoteSettingsLoader : public Singleton<RemoteSettingsLoader> {
  public:
    static constexpr const char* kAllowCheatsInBuild = "allowCheatsInBuild";
    static constexpr const char* kFetchFailed = "[Remote] The remote settings could not be fetched";
    struct LoadedArgs {
        bool success = false;
    };
    static eng::Signal<RemoteSettingsLoader*, const LoadedArgs&>& Loaded();

    bool LoadAttemptEnded() const { return loadAttemptEnded_; }
    bool AreSettingsLoaded() const { return areSettingsLoaded_; }

    void Awake() override;
    void OnDestroy() override;

  protected:
    void OnSingletonInitialize() override {}
    void OnSingletonDestroy() override {}

  private:
    void OnFetchCompleted(bool hasConfig, const eng::Json& values);
    bool loadAttemptEnded_ = false;
    bool areSettingsLoaded_ = false;
};
