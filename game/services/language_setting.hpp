#pragma once

#include "engine/core/signal.hpp"
#include "game/services/settings_manager.hpp"

// The current language: stored in the settings manager, announced through ChangeLanguageEvent
// right after each change. Languages are the platform's system-language numbers.
class LanguageSetting {
  public:
    static constexpr int kEnglish = 10;
    static constexpr int kRussian = 30;
    static constexpr int kUkrainian = 38;
    static constexpr int kBelarusian = 3;

    static LanguageSetting& Instance() {
        static LanguageSetting instance;
        return instance;
    }

    // Handlers run synchronously, in subscription order. Keep the connection for as long as the
    // handler's owner lives.
    eng::Signal<> ChangeLanguageEvent;

    void ChangeLanguage(int language) {
        if (SettingsManager* s = Settings()) s->curLanguage = language;
        ChangeLanguageEvent.Emit();
    }

    // Russian, Ukrainian and Belarusian systems get Russian, every other one English.
    static int LanguageForSystem(int systemLanguage) {
        return systemLanguage == kRussian || systemLanguage == kUkrainian ||
                       systemLanguage == kBelarusian
                   ? kRussian
                   : kEnglish;
    }

    // First-run detection, once progress is loaded: only while the saved language has not been
    // detected yet. Returns whether it ran.
    bool DetectLanguageIfNeeded(int systemLanguage) {
        SettingsManager* s = Settings();
        if (!s || s->isLanguageDetected) return false;
        s->curLanguage = LanguageForSystem(systemLanguage);
        s->isLanguageDetected = true;
        ChangeLanguageEvent.Emit();
        return true;
    }

  private:
    LanguageSetting() = default;
    static SettingsManager* Settings() {
        return ManagerSingleton<SettingsManager>::IsRegistered() ? Managers::settings() : nullptr;
    }
};
