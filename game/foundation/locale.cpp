/*
 * Turns the compiled-in rows into a hash map from key to text pair and a list of keys, then
 * answers lookups from them. Both are built on the first GetTable call; Find returns pointers into
 * the map, which stay valid because the table is const afterwards. Only the choice between the two
 * texts involves the language setting.
 */
#include "game/foundation/locale.hpp"

#include "game/foundation/language_setting.hpp"
#include "game/foundation/locale_string.hpp"

namespace Tolmek {

namespace {

struct Row {
    const char* key;
    const char* en;
    const char* ru;
};

constexpr Row kRows[] = {
#include "game/foundation/locale_table.inc"
};

constexpr const char* kSupportPlaceholder = "{supportAddress}";

std::string WithSupportAddress(std::string text) {
    const std::string placeholder = kSupportPlaceholder;
    // The search resumes where the replacement begins, so the support address must not contain the
    // placeholder or the loop would not end.
    for (size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at))
        text.replace(at, placeholder.size(), Locale::kSupportAddress);
    return text;
}

struct Table {
    std::unordered_map<std::string, LocaleValue> db;
    std::vector<std::string> keys;
    Table() {
        for (const Row& r : kRows) {
            // emplace keeps an existing entry, so the first of two rows with one key wins and the
            // key is listed once.
            if (db.emplace(r.key, LocaleValue{WithSupportAddress(r.en), WithSupportAddress(r.ru)})
                    .second)
                keys.emplace_back(r.key);
        }
    }
};

const Table& GetTable() {
    static const Table table;
    return table;
}

}  // namespace

const LocaleValue* Locale::Find(const std::string& key) {
    if (key.empty()) return nullptr;
    const auto& db = GetTable().db;
    auto it = db.find(key);
    return it == db.end() ? nullptr : &it->second;
}

std::string Locale::GetTranslationByKey(const std::string& key) {
    const LocaleValue* v = Find(key);
    return v ? Pick(*v) : std::string();
}

const LocaleValue* Locale::GetLocaleValue(const LocaleString& s) {
    return Find(s.key);
}

const std::vector<std::string>& Locale::Keys() {
    return GetTable().keys;
}

int Locale::CurrentLanguage() {
    return LanguageSetting::Instance().CurLanguage();
}

}  // namespace Tolmek
