#pragma once

#include "game/foundation/language_setting.hpp"
#include "game/foundation/managers.hpp"
#include "game/save/json/modules/module_save_data.hpp"
#include "game/save/json/modules/module_save_schemas.hpp"
#include "game/save/manager/saveable.hpp"

// The player's settings, each a saved field of the saved module "SettingsManager". The registered
// settings manager is the language setting's store: the language lives in its saved fields.
class SettingsManager : public ManagerSingleton<SettingsManager>,
                        public SaveableModule<Tolmek::SaveSystem::Modules::SettingsManagerSaveData>,
                        public LanguageStore {
  public:
    SettingsManager() : SaveableModule(Tolmek::SaveSystem::Modules::SettingsManagerSaveSchema()) {
        LanguageSetting::SetStoreLocator(&RegisteredStore);
    }
    void OnSaveLoaded(bool) override {}

    int CurLanguage() const override { return curLanguage; }
    void SetCurLanguage(int language) override { curLanguage = language; }
    bool IsLanguageDetected() const override { return isLanguageDetected; }
    void SetLanguageDetected(bool detected) override { isLanguageDetected = detected; }

  private:
    static LanguageStore* RegisteredStore() {
        return IsRegistered() ? Managers::settings() : nullptr;
    }
};
