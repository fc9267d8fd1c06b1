/*
 * Checks that authored interface content, meaning scenes, prefabs and layout files, loads with its
 * references resolved and shows its texts in the chosen language. The tests load or build real
 * object trees, then compare the components' references with the objects found by path. Content
 * mistakes are reported through the log, so most checks pair the resulting objects with the errors
 * captured while loading. WiredLayoutTest adds a content folder of its own and a component that
 * holds the older widgets as records.
 */
#include "game/foundation/window_locale.hpp"

#include <gtest/gtest.h>

#include "engine/anim/animator.hpp"
#include "engine/anim/register.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/register.hpp"
#include "engine/core/log.hpp"
#include "engine/render/register.hpp"
#include "engine/scene/component_registry.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/scene_loader.hpp"
#include "engine/ui/register.hpp"
#include "engine/ui/ui_layout.hpp"
#include "engine/ui/ui_system.hpp"
#include "engine/ui/widgets.hpp"
#include "game/foundation/language_setting.hpp"
#include "game/foundation/managers.hpp"
#include "game/services/settings_manager.hpp"
#include "game/session/register.hpp"
#include "game/ui/bar.hpp"
#include "game/ui/ui_bar.hpp"
#include "game/ui/ui_bootstrap.hpp"
#include "game/ui/ui_panel.hpp"
#include "game/ui/windows.hpp"
#include "tests/support/engine_fixture.hpp"

using namespace eng;

namespace {

// An owner of the older widgets, which hold their references as records.
class BarOwner : public Component {
  public:
    // Registered as fields under these names by WiredLayoutTest, so a layout file can fill in the
    // references nested inside them.
    Tolmek::UI_Bar bar;
    Tolmek::UI_Panel panel;
};

class InterfaceTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The loader finds components by their registered type names, so registration has to come
        // before any scene, prefab or layout is loaded.
        RegisterEveryComponent();
    }
    void TearDown() override {
        // The manager registrations and the exception flag outlive the scene, so they are cleared
        // to give the next test a fresh start.
        ManagerSingleton<SettingsManager>::ClearRegistration();
        Managers::ClearRegistrations();
        UIBootstrap::SetHasException(false);
        EngineTest::TearDown();
    }
    // Finds the first text at or below the path, in inactive objects as well, so that closed
    // windows can be read. A missing object or text gives a marker string, which makes the
    // comparison fail with the path in its message instead of crashing.
    static std::string TextAt(const std::string& path) {
        GameObject* go = ui::UiSystem::Find(path);
        if (!go) return "<missing " + path + ">";
        auto* t = go->GetComponentInChildren<ui::Text>(true);
        return t ? t->text : "<no text at " + path + ">";
    }
};

TEST_F(InterfaceTest, TheMenuShowsOneLanguageAndFollowsTheLanguageSetting) {
    LogCapture log;
    ASSERT_TRUE(SceneManager::LoadSceneNow("Menu"));
    Frames(120);
    ASSERT_TRUE(MenuWindow::Instance() && MenuWindow::Instance()->IsOpened());
    const char* kPlay = "UIRoot/MenuWindow/Panel/Buttons/PlayButton";
    const char* kQuit = "UIRoot/MenuWindow/Panel/Buttons/QuitButton";
    const char* kSubtitle = "UIRoot/MenuWindow/Panel/Subtitle";
    const char* kMenu = "UIRoot/GameWindow/Hud/MenuButton";
    struct Expect {
        int language;
        const char *play, *quit, *subtitle, *menu;
    };
    // Russian comes first and English second, so each label has to be rewritten in both directions
    // and cannot pass by keeping the text it was loaded with.
    for (const Expect& e : {Expect{30, "Играть", "Выход", "Жизнь мыши в лесу…", "Меню"},
                            Expect{10, "Play", "Quit", "A mouse's life in the forest…", "Menu"}}) {
        LanguageSetting::Instance().ChangeLanguage(e.language);
        EXPECT_EQ(TextAt(kPlay), e.play);
        EXPECT_EQ(TextAt(kQuit), e.quit);
        EXPECT_EQ(TextAt(kSubtitle), e.subtitle);
        EXPECT_EQ(TextAt(kMenu), e.menu) << "the closed game window follows too";
    }
    // Only errors that mention scene files, interface files or WindowLocale count here; other
    // errors logged during start-up do not fail this test.
    for (const LogEntry& entry : log.Entries())
        EXPECT_FALSE(entry.type == LogType::Error &&
                     (entry.message.find("scenes/") != std::string::npos ||
                      entry.message.find("ui/") != std::string::npos ||
                      entry.message.find("WindowLocale") != std::string::npos))
            << entry.message;
    // The scene's authored references wired the bootstrap.
    UIBootstrap* boot = UIBootstrap::Instance();
    ASSERT_NE(boot, nullptr);
    EXPECT_EQ(boot->previewWindow.Get(), PreviewWindow::Instance());
    EXPECT_NE(boot->exceptionWindow.Get(), nullptr);
}

TEST_F(InterfaceTest, TheBootstrapInitialisesWindowLocalesOnce) {
    // The language is stored in the registered manager, so without this one the later change to 30
    // would have no effect.
    auto* settings = GameObject::Create("Settings")->AddComponent<SettingsManager>();
    ASSERT_TRUE(ManagerSingleton<SettingsManager>::TryRegisterInstance(settings));
    SceneManager::SetActiveScene(SceneManager::CreateScene("Menu"));
    GameObject* root = GameObject::Create("UIRoot");
    GameObject* window = GameObject::Create("Window", root->transform());
    window->AddComponent<MenuWindow>();
    GameObject* label = GameObject::Create("Label", window->transform());
    auto* text = label->AddComponent<ui::Text>();
    GameObject* hidden = GameObject::Create("Hidden", window->transform());
    // The locale sits on a different object from the label it fills, so it can be inactive while
    // the label stays active.
    auto* locale = hidden->AddComponent<WindowLocale>();
    locale->localeObjs.emplace_back();
    locale->localeObjs.back().label = label;
    locale->localeObjs.back().localeString = Tolmek::LocaleString("settings");
    // Deactivated before the bootstrap runs, so the locale is initialised only if the search
    // includes inactive objects.
    hidden->SetActive(false);
    auto* boot = root->AddComponent<UIBootstrap>();
    EXPECT_FALSE(locale->IsInitialized());
    EXPECT_EQ(text->text, "");
    boot->Bootstrap();
    EXPECT_TRUE(locale->IsInitialized()) << "inactive ones included";
    EXPECT_EQ(text->text, "Settings");
    LanguageSetting::Instance().ChangeLanguage(30);
    EXPECT_EQ(text->text, "Настройки");
    // Taken after the first Bootstrap(). A second initialisation would subscribe the locale again
    // and raise this count, while the shown text would look the same.
    const size_t listeners = LanguageSetting::Instance().ChangeLanguageEvent.ListenerCount();
    boot->Bootstrap();
    EXPECT_EQ(LanguageSetting::Instance().ChangeLanguageEvent.ListenerCount(), listeners)
        << "initialised once";
}

TEST_F(InterfaceTest, LocaleLabelsAreAuthoredAsReferenceAndKeyOrBothTexts) {
    // One authored label entry with either the error it must log or the text it must show. The
    // table covers a locale key, a pair of texts, a pair without its Russian half, an unknown key
    // and a path that leads nowhere.
    struct Case {
        const char* entry;
        const char* error;  // empty: loads and shows `shown`
        const char* shown = "";
    };
    const Case cases[] = {
        {R"({"text": "W/Label", "localeString": "settings"})", "", "Settings"},
        {R"({"text": "./Label", "localeString": {"en": "Play", "ru": "Играть"}})", "", "Play"},
        {R"({"text": "./Label", "localeString": {"en": "Play"}})",
         "field 'localeObjs' (list<locale label>): item 0: 'localeString': expected a locale key "
         "string or {\"en\": text, \"ru\": text}"},
        {R"({"text": "./Label", "label": "x"})", "item 0: unknown key 'label'"},
        {R"({"text": "./Nope", "localeString": "settings"})",
         "field 'localeObjs' item 0 'text' (list<locale label>): reference './Nope' does not "
         "resolve"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        LogCapture log;
        // The entry is spliced into a whole object document, so it goes through the same loading
        // as authored content. Both "W/Label", from the root, and "./Label", from the component's
        // own object, must reach the child.
        const Json doc = Json::parse(std::string(R"({"name": "W", "components": [
            {"type": "WindowLocale", "fields": {"localeObjs": [)") +
                                     c.entry + R"(]}}],
            "children": [{"name": "Label", "components": [{"type": "Text"}]}]})");
        GameObject* w = SceneLoader::CreateObject(doc, nullptr, nullptr, "ui/case.json");
        ASSERT_NE(w, nullptr);
        // A non-empty text means that an error is expected. Contains() looks for a part of the
        // message, so the table may leave out the beginning.
        if (*c.error) {
            EXPECT_TRUE(log.Contains(c.error, LogType::Error))
                << (log.Entries().empty() ? "" : log.Entries()[0].message);
        } else {
            EXPECT_EQ(log.CountOfType(LogType::Error), 0);
            auto* locale = w->GetComponent<WindowLocale>();
            // There is no bootstrap in this test, so the locale is initialised by hand. No
            // settings manager is registered either, which leaves the language at 10, English.
            locale->OnInitializeUI();
            EXPECT_EQ(w->transform()->Find("Label")->gameObject()->GetComponent<ui::Text>()->text,
                      c.shown);
        }
        // Removed at once, so the next case does not build its own W beside this one.
        Object::DestroyImmediate(w);
    }
}

// Returns the messages rather than a count, so comparing with an empty list prints what went
// wrong.
std::vector<std::string> ContentErrors(const LogCapture& log) {
    std::vector<std::string> errors;
    for (const LogEntry& e : log.Entries())
        if (e.type == LogType::Error) errors.push_back(e.message);
    return errors;
}

// The cottage and the library prefabs load clean, with their asset and object references
// resolved.
TEST_F(InterfaceTest, TheCottageAndTheInterfacePrefabsLoadWithEveryReferenceResolved) {
    // Starts before the scene load and is read at the very end, so it covers both the cottage and
    // the bar prefab.
    LogCapture log;
    ASSERT_TRUE(SceneManager::LoadSceneNow("Cottage"));
    GameObject* clock = GameObject::Find("CottageClock");
    ASSERT_NE(clock, nullptr);
    auto* sound = clock->GetComponent<AudioSource>();
    // Checked for null before use, because an asset reference that did not resolve would leave the
    // clip empty.
    ASSERT_TRUE(sound && sound->clip);
    EXPECT_EQ(sound->clip->name(), "sounds/cottage_clock.wav");
    EXPECT_TRUE(sound->isPlaying());
    auto* animator = clock->GetComponent<Animator>();
    ASSERT_TRUE(animator && animator->runtimeAnimatorController());
    EXPECT_EQ(animator->runtimeAnimatorController()->name(), "CottageClock");

    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<ui::Canvas>();
    GameObject* barObj = Prefabs::Instantiate("ValueBar", canvas->transform());
    ASSERT_NE(barObj, nullptr);
    auto* bar = barObj->GetComponent<Tolmek::UI::Bar>();
    ASSERT_NE(bar, nullptr);
    for (const char* path : {"Mask", "Rise", "Fall"})
        EXPECT_NE(barObj->transform()->Find(path), nullptr) << path;
    // Finding the children is not enough: the bar's own references must point to the images on
    // exactly these objects, with Rise for increases and Fall for decreases.
    EXPECT_EQ(bar->MainMask(),
              barObj->transform()->Find("Mask")->gameObject()->GetComponent<ui::Image>());
    EXPECT_EQ(bar->IncreaseMask(),
              barObj->transform()->Find("Rise")->gameObject()->GetComponent<ui::Image>());
    EXPECT_EQ(bar->DecreaseMask(),
              barObj->transform()->Find("Fall")->gameObject()->GetComponent<ui::Image>());
    EXPECT_EQ(bar->valueIcon.Get(), barObj->transform()->Find("Icon")->gameObject());
    // Sets the value without an animation, so the text can be checked without running a frame.
    bar->SetValueInstantly(7, 25);
    EXPECT_EQ(bar->valueText->text, "7/25");
    EXPECT_EQ(ContentErrors(log), std::vector<std::string>{});
}

class WiredLayoutTest : public InterfaceTest {
  protected:
    // Points the loader at the test's own content folder, so wired_bar.json can contain broken
    // references without touching the game's files.
    std::string ContentRoot() const override {
        return std::string(BRAMBLETON_SOURCE_DIR) + "/tests/game/ui/content";
    }
    void SetUp() override {
        InterfaceTest::SetUp();
        // Added after the base class has registered the game's components and before the layout
        // that names BarOwner is built.
        ComponentRegistry::Get()
            .Register<BarOwner>("BarOwner")
            .Field("bar", &BarOwner::bar)
            .Field("panel", &BarOwner::panel);
    }
};

TEST_F(WiredLayoutTest, ALayoutWiresBarsAndRecordsByPathAndNamesItsBadReferences) {
    LogCapture log;
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<ui::Canvas>();
    GameObject* host = GameObject::Create("Host", canvas->transform());
    host->AddComponent<ui::RectTransform>();
    // The layout name has to be set before BuildAll(), which creates the nodes below Host from
    // that file.
    host->AddComponent<ui::UiLayout>()->layout = "wired_bar.json";
    ui::UiLayout::BuildAll(canvas);
    GameObject* barObj = host->transform()->Find("HealthBar")->gameObject();
    auto* bar = barObj->GetComponent<Tolmek::UI::Bar>();
    ASSERT_NE(bar, nullptr);
    // Looks up an image by a path relative to the bar. The path must exist and carry an Image, as
    // the results of the search are used directly.
    auto image = [&](const char* path) {
        return barObj->transform()->Find(path)->gameObject()->GetComponent<ui::Image>();
    };
    EXPECT_EQ(bar->MainMask(), image("Mask"));
    EXPECT_EQ(bar->IncreaseMask(), image("Rise"));
    EXPECT_EQ(bar->blinkImage.Get(), image("Mask/Fill"));
    EXPECT_EQ(bar->valueIcon.Get(), barObj->transform()->Find("Icon")->gameObject());
    // 35 of 100 fills the mask to 0.35 at once, with no frames needed.
    bar->SetValueInstantly(35, 100);
    EXPECT_FLOAT_EQ(bar->MainMask()->fillAmount, 0.35f);
    EXPECT_EQ(bar->MainFill(), image("Mask/Fill"));
    ASSERT_NE(bar->valueText.Get(), nullptr);
    EXPECT_EQ(bar->valueText->text, "35/100");

    auto* owner = barObj->GetComponent<BarOwner>();
    GameObject* counter = host->transform()->Find("Counter")->gameObject();
    // Counter comes after the bar in the file, so references can be resolved only once all the
    // nodes exist.
    EXPECT_EQ(owner->bar.MainBarObject.Get(), counter) << "a later node of the same file";
    EXPECT_EQ(owner->bar.mainFillImage.Get(),
              counter->transform()->Find("Fill")->gameObject()->GetComponent<ui::Image>());
    EXPECT_FLOAT_EQ(owner->bar.alarmValue, 5);
    EXPECT_EQ(owner->panel.MainObject.Get(), barObj);

    // The two expected errors differ on purpose: here the path finds nothing, while in the next
    // one the object is found but has no component of the required type.
    EXPECT_TRUE(
        log.Contains("ui/wired_bar.json: object 'Canvas/Host/Broken': component 'Bar' "
                     "field 'mainMask' (ref<Image>): reference './Nope' does not resolve",
                     LogType::Error));
    EXPECT_TRUE(
        log.Contains("field 'valueText' (ref<Text>): reference 'Counter' does not "
                     "resolve: 'Canvas/Host/Counter' has no Text component",
                     LogType::Error));
    // Exactly these two, so none of the good references above logged an error.
    EXPECT_EQ(log.CountOfType(LogType::Error), 2);
}

}  // namespace
