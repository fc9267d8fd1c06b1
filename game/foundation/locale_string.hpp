#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/signal.hpp"
#include "engine/scene/field_traits.hpp"
#include "game/foundation/locale.hpp"

namespace Tolmek {

// An authored reference to a row of the text table. Caches the row from the first successful
// read; a missing key reads as an empty text and logs "Nullref: LocaleString(<key>)" each time.
class LocaleString {
  public:
    LocaleString() = default;
    explicit LocaleString(std::string k) : key(std::move(k)) {}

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
};

}  // namespace Tolmek

// Authored in scene JSON as the key string.
template <>
struct eng::FieldTraits<Tolmek::LocaleString> {
    static const char* TypeName() { return "locale key"; }
    static bool Read(const Json& j, Tolmek::LocaleString& out, std::string& err) {
        if (!j.is_string()) return err = "expected a locale key string", false;
        out = Tolmek::LocaleString(j.get<std::string>());
        return true;
    }
    static Json Write(const Tolmek::LocaleString& v) { return v.key; }
};
