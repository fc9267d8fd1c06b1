#pragma once

#include "game/foundation/language_setting.hpp"
#include "game/foundation/managers.hpp"
#include "game/save/json/modules/module_save_data.hpp"
#include "game/save/json/modules/module_save_schemas.hpp"
#include "game/save/manager/saveable.hpp"

// The player's settings, each a saved field of the saved module "SettingsManager". The registered
// settings manager is the language setting's store: the language lives in its saved fields.
// While it lives it offers the state-dump section "settings": the stored values and what the
// engine was given (frame rate, the two mixer levels, grass density, reference resolution).
class SettingsManager : public ManagerSingleton<SettingsManager>,
                        public SaveableModule<Tolmek::SaveSystem::Modules::SettingsManagerSaveData>,
                        public LanguageStore {
  public:
    static constexpr const char* kDumpSection = "settings";
    static constexpr const char* kNotFinite =
        "[Settings] A value that is not a finite number was "
        "given for ";
    static constexpr const char* kDefaultUsed = "; the default is used: ";

    SettingsManager() : SaveableModule(Tolmek::SaveSystem::Modules::SettingsManagerSaveSchema()) {
        LanguageSetting::SetStoreLocator(&RegisteredStore);
    }
    void OnSaveLoaded(bool) override {}
    void Awake() override;
    void OnDestroy() override;

    // Sets the exposed mixer parameter to 20·log10(max(volume, 0.0001)) decibels.
    static void SetMixerVolume(const char* parameter, float volume);
    // `value` when it is finite; otherwise `fallback`, with a warning naming the setting.
    static float FiniteOr(float value, float fallback, const char* setting);
    // The registered manager's fields, or the defaults when none is registered.
    static const Tolmek::SaveSystem::Modules::SettingsManagerSaveData& Current();
    // The registered manager's fields for writing, or null.
    static Tolmek::SaveSystem::Modules::SettingsManagerSaveData* Writable();

    int CurLanguage() const override { return curLanguage; }
    void SetCurLanguage(int language) override { curLanguage = language; }
    bool IsLanguageDetected() const override { return isLanguageDetected; }
    void SetLanguageDetected(bool detected) override { isLanguageDetected = detected; }

  private:
    static LanguageStore* RegisteredStore() {
        return IsRegistered() ? Managers::settings() : nullptr;
    }
};
