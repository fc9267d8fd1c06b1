/*
 * Checks the translation table, the choice of text by stored language, first-run language
 * detection and the relabelling of windows. The tests use an in-memory language store that
 * LanguageSetting reaches through a locator function, so changing a field of the store changes
 * what a lookup returns. Changes made through LanguageSetting are also announced to subscribers,
 * which is how initialised window labels get their new text. The last test holds a window back
 * until a progress source signals that it has loaded.
 */
#include "game/foundation/locale.hpp"
#include "game/contracts/contract.hpp"

#include <gtest/gtest.h>

#include <set>

#include "engine/core/log.hpp"
#include "engine/scene/game_object.hpp"
#include "game/foundation/language_setting.hpp"
#include "game/foundation/locale_string.hpp"
#include "game/foundation/window_locale.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

using Tolmek::Locale;
using Tolmek::LocaleString;

// The saved language fields, as the settings floor keeps them.
struct FakeLanguageStore : LanguageStore {
    int curLanguage = 10;
    bool isLanguageDetected = false;
    int CurLanguage() const override { return curLanguage; }
    void SetCurLanguage(int language) override { curLanguage = language; }
    bool IsLanguageDetected() const override { return isLanguageDetected; }
    void SetLanguageDetected(bool detected) override { isLanguageDetected = detected; }
};

// The locator is a lambda without captures, so it reaches the current test's store through this
// global.
FakeLanguageStore* g_store = nullptr;

class LocaleTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_store = &store;
        LanguageSetting::SetStoreLocator([]() -> LanguageStore* { return g_store; });
    }
    void TearDown() override {
        // The locator goes before the fixture does, so that later lookups can't reach a store that
        // no longer exists.
        LanguageSetting::SetStoreLocator(nullptr);
        g_store = nullptr;
        EngineTest::TearDown();
    }
    FakeLanguageStore store;
    FakeLanguageStore* settings = &store;
};

// 305 rows of the interface, the quests, skins, buildings, items, hints and advice, and the six
// quest titles they leave out.
TEST_F(LocaleTest, TableHas311UniqueRowsWithBothTexts) {
    const auto& keys = Locale::Keys();
    EXPECT_EQ(keys.size(), 311u);
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), 311u);
    for (const auto& k : keys) {
        const Tolmek::LocaleValue* v = Locale::Find(k);
        ASSERT_NE(v, nullptr);
        EXPECT_FALSE(v->stringEN.empty()) << k;
        EXPECT_FALSE(v->stringRU.empty()) << k;
    }
    const std::string advice = Locale::Find("errorAdviceTxt")->stringEN;
    EXPECT_NE(advice.find(Locale::kSupportAddress), std::string::npos);
    // The stored text must already have the address in place of the placeholder, since it is read
    // here without a formatting step.
    EXPECT_EQ(advice.find("{supportAddress}"), std::string::npos);
}

TEST_F(LocaleTest, LanguageSelectsTheTextAndMissingKeysAreEmpty) {
    // 30 selects the Russian text. 10 and 38 both give the English one, so a language without its
    // own text falls back to English.
    for (auto [lang, text] : {std::pair{30, "Лес"}, {10, "Forest"}, {38, "Forest"}}) {
        settings->curLanguage = lang;
        EXPECT_EQ(Locale::GetTranslationByKey("sceneForestNameTxt"), text);
    }
    eng::LogCapture logs;
    EXPECT_EQ(Locale::GetTranslationByKey("noSuchKey"), "");
    EXPECT_EQ(logs.Entries().size(), 0u);
    LocaleString missing("noSuchKey");
    EXPECT_EQ(missing.Value(), "");
    EXPECT_EQ(missing.Value(), "");
    // The direct lookup above logs nothing for the same key, while LocaleString logs at both
    // reads, hence two entries.
    EXPECT_EQ(logs.Count("Nullref: LocaleString(noSuchKey)"), 2);
    EXPECT_EQ(missing.GetLocaleKeyOptions().back().first, "Missing (noSuchKey)");
    EXPECT_FALSE(LocaleString::ValidateKey(""));
}

TEST_F(LocaleTest, WithoutAStoreTextsAreEnglishAndChangesAreStillAnnounced) {
    // The store says 30, but once the locator is gone it can't be reached and the text is English.
    store.curLanguage = 30;
    LanguageSetting::SetStoreLocator(nullptr);
    EXPECT_EQ(Locale::GetTranslationByKey("sceneForestNameTxt"), "Forest");
    int announced = 0;
    eng::Connection c = LocaleString::SubscribeForChangeLanguage([&] { ++announced; });
    // With nowhere to keep the new language, the change is still announced once, while the current
    // language stays 10.
    LanguageSetting::Instance().ChangeLanguage(30);
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(LocaleString::CurLanguage(), 10);
    EXPECT_FALSE(LanguageSetting::Instance().DetectLanguageIfNeeded(30));
    EXPECT_EQ(announced, 1);
}

TEST_F(LocaleTest, FirstRunDetectionRunsOnce) {
    // Pairs of system language and expected stored language. The flag is reset for each pair
    // because a successful detection sets it.
    for (auto [system, expected] : {std::pair{3, 30}, {38, 30}, {30, 30}, {7, 10}}) {
        settings->isLanguageDetected = false;
        EXPECT_TRUE(LanguageSetting::Instance().DetectLanguageIfNeeded(system));
        EXPECT_EQ(settings->curLanguage, expected);
    }
    // The last pass left the flag set, so this call is refused and announces no new detection.
    EXPECT_FALSE(LanguageSetting::Instance().DetectLanguageIfNeeded(10));
    EXPECT_EQ(settings->curLanguage, 10);
}

TEST_F(LocaleTest, LanguageChangeRelabelsEveryWindowLabelAndDestroyedWindowsUnsubscribe) {
    // The label setters capture these strings by reference, so the strings must be alive whenever
    // a setter runs.
    std::string title, save, other;
    auto* window = eng::GameObject::Create("window")->AddComponent<WindowLocale>();
    window->localeObjs.push_back(
        {[&](const std::string& t) { title = t; }, LocaleString("errorTitleTxt")});
    window->localeObjs.push_back(
        {[&](const std::string& t) { save = t; }, LocaleString("saveTxt")});
    auto* second = eng::GameObject::Create("second")->AddComponent<WindowLocale>();
    second->localeObjs.push_back(
        {[&](const std::string& t) { other = t; }, LocaleString("deathEvent")});
    window->OnInitializeUI();
    second->OnInitializeUI();
    EXPECT_EQ(title, "Error");
    EXPECT_EQ(save, "Save game");

    LanguageSetting::Instance().ChangeLanguage(30);
    EXPECT_EQ(title, "Ошибка");
    EXPECT_EQ(save, "Сохранить игру");
    EXPECT_EQ(other, "Вы погибли...");

    eng::Object::Destroy(second->gameObject());
    Frames(1);
    // The two listeners left match the two labels of the surviving window; the destroyed window's
    // label no longer listens.
    EXPECT_EQ(LanguageSetting::Instance().ChangeLanguageEvent.ListenerCount(), 2u);
    LanguageSetting::Instance().ChangeLanguage(10);
    EXPECT_EQ(title, "Error");
    // The destroyed window's setter isn't called, so this string keeps its Russian text while
    // title returns to English.
    EXPECT_EQ(other, "Вы погибли...");
}

}  // namespace

namespace {

// Progress source whose ready flag stays false here, so the window has to rely on the loaded
// signal, which the test emits by hand.
struct FakeProgress : IProgressSource {
    bool ready = false;
    eng::Signal<bool> loaded;
    bool IsProgressReady() const override { return ready; }
    eng::Signal<bool>& ProgressLoaded() override { return loaded; }
};

TEST_F(LocaleTest, WindowWaitsForProgressAndSetsTextsOnce) {
    FakeProgress progress;
    // Declared after progress and therefore released before it, so the binding never outlives its
    // target.
    ScopedContract<IProgressSource> bound(&progress);
    int sets = 0;
    auto* window = eng::GameObject::Create("window")->AddComponent<WindowLocale>();
    window->localeObjs.push_back({[&](const std::string&) { ++sets; }, LocaleString("saveTxt")});
    window->OnInitializeUI();
    EXPECT_EQ(sets, 0);
    progress.loaded.Emit(true);
    // The second signal must not set the label again: the window fills its texts on the first one
    // only.
    progress.loaded.Emit(true);
    EXPECT_EQ(sets, 1);
}

}  // namespace
