#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace Tolmek {

class LocaleString;

struct LocaleValue {
    std::string stringEN;
    std::string stringRU;
};

// The built-in table of localised texts, built once at first use and read-only afterwards.
// Every lookup reads the current language afresh: Russian for 30, English for every other value.
class Locale {
  public:
    // Put into the error advice text wherever it names the support address.
    static constexpr const char* kSupportAddress = "support@brambleton.example";
    static constexpr int kRussian = 30;

    // The text in the current language; empty for an unknown or empty key. Logs nothing.
    static std::string GetTranslationByKey(const std::string& key);
    // The row of the key, or null.
    static const LocaleValue* GetLocaleValue(const LocaleString& s);
    static const LocaleValue* Find(const std::string& key);
    // Every key in table order.
    static const std::vector<std::string>& Keys();
    // The language setting's current language (English while nothing stores it).
    static int CurrentLanguage();
    static const std::string& Pick(const LocaleValue& v) {
        return CurrentLanguage() == kRussian ? v.stringRU : v.stringEN;
    }
};

}  // namespace Tolmek
