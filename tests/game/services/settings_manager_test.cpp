/*
 * Checks that LanguageSetting reads and writes the language through the registered settings
 * manager, and that it falls back to 10 when there is none. The fixture makes managers but leaves
 * registering to the tests, since the difference between the two states is what they compare.
 */
#include "game/services/settings_manager.hpp"

#include <gtest/gtest.h>

#include "engine/scene/game_object.hpp"
#include "game/foundation/language_setting.hpp"
#include "game/foundation/locale.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

class SettingsManagerTest : public EngineTest {
  protected:
    void TearDown() override {
        // The registration is static and would otherwise carry over into the next test.
        ManagerSingleton<SettingsManager>::ClearRegistration();
        EngineTest::TearDown();
    }
    SettingsManager* Make() {
        return eng::GameObject::Create("SettingsManager")->AddComponent<SettingsManager>();
    }
};

TEST_F(SettingsManagerTest, TheRegisteredManagerKeepsTheLanguageThatTextsAreReadIn) {
    SettingsManager* settings = Make();
    ASSERT_TRUE(ManagerSingleton<SettingsManager>::TryRegisterInstance(settings));
    LanguageSetting::Instance().ChangeLanguage(30);
    EXPECT_EQ(settings->curLanguage, 30);
    EXPECT_EQ(Tolmek::Locale::GetTranslationByKey("sceneForestNameTxt"), "Лес");

    // Clearing the flag lets detection run again. The language is still 30 here, so the English
    // text below shows that detecting 7 really changed it.
    settings->isLanguageDetected = false;
    EXPECT_TRUE(LanguageSetting::Instance().DetectLanguageIfNeeded(7));
    EXPECT_TRUE(settings->isLanguageDetected);
    EXPECT_EQ(Tolmek::Locale::GetTranslationByKey("sceneForestNameTxt"), "Forest");
}

TEST_F(SettingsManagerTest, AnUnregisteredManagerStoresNothing) {
    SettingsManager* settings = Make();
    settings->curLanguage = 30;
    EXPECT_EQ(LanguageSetting::Instance().CurLanguage(), 10);
    LanguageSetting::Instance().ChangeLanguage(30);
    EXPECT_FALSE(LanguageSetting::Instance().DetectLanguageIfNeeded(30));
    EXPECT_FALSE(settings->isLanguageDetected);

    ASSERT_TRUE(ManagerSingleton<SettingsManager>::TryRegisterInstance(settings));
    // The registration is not cleared and the manager still holds 30, so reading 10 proves that
    // the lookup notices the destroyed object.
    eng::Object::Destroy(settings->gameObject());
    Frames(1);
    EXPECT_EQ(LanguageSetting::Instance().CurLanguage(), 10) << "a destroyed manager is not read";
}

}  // namespace
