#include "game/foundation/locale_string.hpp"

#include "engine/core/log.hpp"
#include "game/foundation/language_setting.hpp"

namespace Tolmek {

std::string LocaleString::Value() const {
    if (!localeValue_) localeValue_ = Locale::GetLocaleValue(*this);
    if (!localeValue_) {
        eng::Log::Error("Nullref: LocaleString(" + key + ")");
        return {};
    }
    return Locale::Pick(*localeValue_);
}

eng::Connection LocaleString::SubscribeForChangeLanguage(std::function<void()> callback) {
    return LanguageSetting::Instance().ChangeLanguageEvent.Connect(std::move(callback));
}

std::vector<std::pair<std::string, std::string>> LocaleString::GetLocaleKeyOptions() const {
    std::vector<std::pair<std::string, std::string>> options;
    for (const std::string& k : Locale::Keys())
        options.emplace_back(k + " (" + Locale::Find(k)->stringRU + ")", k);
    if (!key.empty() && !Locale::Find(key)) options.emplace_back("Missing (" + key + ")", key);
    return options;
}

bool LocaleString::ValidateKey(const std::string& candidate) {
    return Locale::Find(candidate) != nullptr;
}

}  // namespace Tolmek
