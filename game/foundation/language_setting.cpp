/*
 * Keeps no language itself: each call asks the locator for the store again, and changes are
 * written before the event goes out.
 */
#include "game/foundation/language_setting.hpp"

LanguageSetting& LanguageSetting::Instance() {
    static LanguageSetting instance;
    return instance;
}

int LanguageSetting::CurLanguage() const {
    const LanguageStore* s = Store();
    return s ? s->CurLanguage() : kEnglish;
}

void LanguageSetting::ChangeLanguage(int language) {
    if (LanguageStore* s = Store()) s->SetCurLanguage(language);
    // Nothing compares old and new, so choosing the current language again still notifies.
    ChangeLanguageEvent.Emit();
}

int LanguageSetting::LanguageForSystem(int systemLanguage) {
    return systemLanguage == kRussian || systemLanguage == kUkrainian ||
                   systemLanguage == kBelarusian
               ? kRussian
               : kEnglish;
}

bool LanguageSetting::DetectLanguageIfNeeded(int systemLanguage) {
    LanguageStore* s = Store();
    if (!s || s->IsLanguageDetected()) return false;
    s->SetCurLanguage(LanguageForSystem(systemLanguage));
    // Marked before the event, so handlers already find the detection recorded.
    s->SetLanguageDetected(true);
    ChangeLanguageEvent.Emit();
    return true;
}
