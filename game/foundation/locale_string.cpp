/*
 * Resolves a localised text to its pair of strings, from the table or authored in place, and picks
 * the language at each read. The JSON reader at the end decides which of the two kinds a field
 * becomes.
 */
#include "game/foundation/locale_string.hpp"

#include "engine/core/log.hpp"
#include "game/foundation/language_setting.hpp"

namespace Tolmek {

LocaleString LocaleString::Authored(LocaleValue texts) {
    LocaleString s;
    s.authored_ = std::make_shared<const LocaleValue>(std::move(texts));
    // Copies may share this raw pointer because they also share ownership of the texts.
    s.localeValue_ = s.authored_.get();
    return s;
}

std::string LocaleString::Value() const {
    if (authored_) return Locale::Pick(*authored_);
    // The row is cached, not the chosen text, so a language switch shows at the next call.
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
    // An unknown key stays selectable under its own value; an unset key adds no entry.
    if (!key.empty() && !Locale::Find(key)) options.emplace_back("Missing (" + key + ")", key);
    return options;
}

bool LocaleString::ValidateKey(const std::string& candidate) {
    return Locale::Find(candidate) != nullptr;
}

}  // namespace Tolmek

bool eng::FieldTraits<Tolmek::LocaleString>::Read(const Json& j, Tolmek::LocaleString& out,
                                                  std::string& err) {
    if (j.is_string()) {
        // The key is not checked against the table here, so an unknown one loads and is reported
        // only by Value.
        out = Tolmek::LocaleString(j.get<std::string>());
        return true;
    }
    const char* kForm = "expected a locale key string or {\"en\": text, \"ru\": text}";
    // The comma expression stores the message and yields false, leaving out untouched. Exactly two
    // members are allowed, so en and ru plus a third are rejected.
    if (!j.is_object() || j.size() != 2) return err = kForm, false;
    const auto en = j.find("en"), ru = j.find("ru");
    if (en == j.end() || ru == j.end() || !en->is_string() || !ru->is_string())
        return err = kForm, false;
    out = Tolmek::LocaleString::Authored({en->get<std::string>(), ru->get<std::string>()});
    return true;
}
