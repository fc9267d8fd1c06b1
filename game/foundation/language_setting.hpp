#pragma once

#include "engine/core/signal.hpp"

// Where the current language is kept. The settings floor, which saves it, provides the store; the
// language setting reads and writes through it.
class LanguageStore {
  public:
    virtual ~LanguageStore() = default;
    virtual int CurLanguage() const = 0;
    virtual void SetCurLanguage(int language) = 0;
    virtual bool IsLanguageDetected() const = 0;
    virtual void SetLanguageDetected(bool detected) = 0;
};

// The current language, announced through ChangeLanguageEvent right after each change. Languages
// are the platform's system-language numbers. Without a store (no settings manager registered)
// the language reads as English and changes are announced but kept nowhere.
class LanguageSetting {
  public:
    static constexpr int kEnglish = 10;
    static constexpr int kRussian = 30;
    static constexpr int kUkrainian = 38;
    static constexpr int kBelarusian = 3;

    // Gives the store in use, or null; installed by the floor that owns the saved setting.
    using StoreLocator = LanguageStore* (*)();

    static LanguageSetting& Instance();
    static void SetStoreLocator(StoreLocator locator) { locator_ = locator; }

    // Handlers run synchronously, in subscription order. Keep the connection for as long as the
    // handler's owner lives.
    eng::Signal<> ChangeLanguageEvent;

    int CurLanguage() const;
    void ChangeLanguage(int language);

    // Russian, Ukrainian and Belarusian systems get Russian, every other one English.
    static int LanguageForSystem(int systemLanguage);

    // First-run detection, once progress is loaded: only while the saved language has not been
    // detected yet. Returns whether it ran.
    bool DetectLanguageIfNeeded(int systemLanguage);

  private:
    LanguageSetting() = default;
    static LanguageStore* Store() { return locator_ ? locator_() : nullptr; }
    static inline StoreLocator locator_ = nullptr;
};
