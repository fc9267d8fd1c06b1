#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/signal.hpp"
#include "engine/scene/field_traits.hpp"
#include "game/foundation/locale.hpp"

namespace Tolmek {

// An authored reference to a row of the text table. Caches the row from the first successful
// read; a missing key reads as an empty text and logs "Nullref: LocaleString(<key>)" each time.
// A text this build shows that has no row of its own is authored with both languages in place
// of the key; it reads in the current language like a row.
class LocaleString {
  public:
    LocaleString() = default;
    explicit LocaleString(std::string k) : key(std::move(k)) {}
    // An authored text in both languages, outside the table.
    static LocaleString Authored(LocaleValue texts);
    const LocaleValue* AuthoredTexts() const { return authored_.get(); }

    std::string key;

    std::string Value() const;
    static int CurLanguage() { return Locale::CurrentLanguage(); }
    // Subscribes to language changes; the handler stays connected while the returned connection
    // lives, so its owner must keep it (and drops it on destruction).
    [[nodiscard]] static eng::Connection SubscribeForChangeLanguage(std::function<void()> callback);

    // Inspector support: (label, key) per table row in table order, plus "Missing (<key>)".
    std::vector<std::pair<std::string, std::string>> GetLocaleKeyOptions() const;
    static bool ValidateKey(const std::string& candidate);

  private:
    mutable const LocaleValue* localeValue_ = nullptr;
    std::shared_ptr<const LocaleValue> authored_;
};

}  // namespace Tolmek

// Authored as the key string, or as {"en": "...", "ru": "..."} for a text outside the table.
template <>
struct eng::FieldTraits<Tolmek::LocaleString> {
    static const char* TypeName() { return "locale key"; }
    static bool Read(const Json& j, Tolmek::LocaleString& out, std::string& err);
    static Json Write(const Tolmek::LocaleString& v) {
        if (const Tolmek::LocaleValue* t = v.AuthoredTexts())
            return Json{{"en", t->stringEN}, {"ru", t->stringRU}};
        return v.key;
    }
};
