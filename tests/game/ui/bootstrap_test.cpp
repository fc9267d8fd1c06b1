/*
 * Checks how the interface starts, which window opens in which scene, and how a logged exception
 * takes the screen over. Some tests assemble a small UIRoot by hand and add UIBootstrap to it
 * last, once the windows it has to find are in place. Others load the Menu scene and click widgets
 * by their path, following control from the menu into the game and back. Managers, the exception
 * flag, the time scale and the order log are shared by the whole process, so the fixture resets
 * them after each test.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio_listener.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/register.hpp"
#include "engine/render/register.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/scene.hpp"
#include "engine/time/time.hpp"
#include "engine/ui/register.hpp"
#include "engine/ui/ui_system.hpp"
#include "engine/ui/widgets.hpp"
#include "game/contracts/contract.hpp"
#include "game/foundation/language_setting.hpp"
#include "game/foundation/locale.hpp"
#include "game/foundation/managers.hpp"
#include "game/foundation/tolmek_logger.hpp"
#include "game/foundation/window_locale.hpp"
#include "game/save/manager/service_manager.hpp"
#include "game/services/background_sound.hpp"
#include "game/services/settings_manager.hpp"
#include "game/session/register.hpp"
#include "game/ui/exception_panel.hpp"
#include "game/ui/ui_bootstrap.hpp"
#include "game/ui/windows.hpp"
#include "tests/support/engine_fixture.hpp"

using namespace eng;

namespace {

// Call log shared by the two recording types below, which append to it from their OnInitializeUI.
// It outlives a single test, so TearDown empties it.
std::vector<std::string> g_order;

// Plain component that is not a window; it logs its object's name, so the test can see when and
// for which object it was initialised.
struct Element : Component, IInitializableUI {
    void OnInitializeUI() override { g_order.push_back("element:" + gameObject()->GetName()); }
};
struct OrderedMenu : MenuWindow {
    void OnInitializeUI() override {
        // Logged before the base call, so the entry marks the moment the window's initialisation
        // starts.
        g_order.push_back("window");
        MenuWindow::OnInitializeUI();
    }
};

class BootstrapTest : public EngineTest {
  protected:
    void SetUp() override {
        // The base fixture comes first, then the component types are registered, before a test
        // creates objects or loads a scene.
        EngineTest::SetUp();
        RegisterAudioComponents();
        RegisterRenderComponents();
        RegisterUiComponents();
        RegisterAllGameComponents();
    }
    void TearDown() override {
        // These are static and survive the scene. A leftover exception flag would keep windows
        // from opening in the next test, and a leftover time scale of 0 would stop its clock.
        Managers::ClearRegistrations();
        UIBootstrap::SetHasException(false);
        Time::SetTimeScale(1);
        g_order.clear();
        EngineTest::TearDown();
    }
};

TEST_F(BootstrapTest, WindowsFirstThenElementsAndTheMenuOpensInTheMenuScene) {
    SceneManager::SetActiveScene(SceneManager::CreateScene("Menu"));
    GameObject* root = GameObject::Create("UIRoot");
    GameObject* el = GameObject::Create("Hidden", root->transform());
    el->AddComponent<Element>();
    // The element is inactive on purpose: bootstrap must initialise components on hidden objects
    // too.
    el->SetActive(false);
    auto* menu = GameObject::Create("Menu", root->transform())->AddComponent<OrderedMenu>();
    auto* game = GameObject::Create("Game", root->transform())->AddComponent<GameWindow>();
    auto* preview = GameObject::Create("Preview", root->transform())->AddComponent<PreviewWindow>();
    // Adding the component is enough to switch the windows off; Bootstrap has not run yet at the
    // check below.
    auto* boot = root->AddComponent<UIBootstrap>();
    EXPECT_FALSE(menu->gameObject()->activeSelf()) << "windows are off until bootstrap";
    // The cloud save notice has to work before Bootstrap, so the preview window must open even
    // though nothing has been initialised.
    boot->ShowCloudSaveLoading();
    EXPECT_TRUE(preview->IsOpened());
    boot->HideCloudSaveLoading();
    boot->Bootstrap();
    EXPECT_EQ(g_order, (std::vector<std::string>{"window", "element:Hidden"}));
    EXPECT_TRUE(menu->IsOpened());
    EXPECT_EQ(menu->openSource, MenuWindow::OpenSource::MainMenu);
    EXPECT_FALSE(game->IsOpened());
    EXPECT_FALSE(preview->IsOpened());
    // A second call must neither initialise again nor close the menu, so the log stays at two
    // entries.
    boot->Bootstrap();
    EXPECT_EQ(g_order.size(), 2u) << "initialised once";
    EXPECT_TRUE(menu->IsOpened());
}

TEST_F(BootstrapTest, TheGameWindowOpensElsewhere) {
    // The scene only needs a name other than Menu for the game window to be chosen.
    SceneManager::SetActiveScene(SceneManager::CreateScene("Forest"));
    GameObject* root = GameObject::Create("UIRoot");
    auto* menu = GameObject::Create("Menu", root->transform())->AddComponent<MenuWindow>();
    auto* game = GameObject::Create("Game", root->transform())->AddComponent<GameWindow>();
    root->AddComponent<UIBootstrap>()->Bootstrap();
    EXPECT_TRUE(game->IsOpened());
    EXPECT_FALSE(menu->IsOpened());
}

TEST_F(BootstrapTest, TheFirstCrashOpensTheCrashScreenAndNothingElseOpens) {
    GameObject* logObj = GameObject::Create("Log");
    auto* logger = logObj->AddComponent<TolmekLogger>();
    // The exception is logged while there is no interface. The logger keeps it, and UIBootstrap
    // must pick it up as soon as it is added further down, without a call to Bootstrap.
    Log::Exception("boom before the interface", "at Start");
    ASSERT_TRUE(logger->HasException());
    GameObject* root = GameObject::Create("UIRoot");
    auto* game = GameObject::Create("Game", root->transform())->AddComponent<GameWindow>();
    GameObject* crashObj = GameObject::Create("Crash", root->transform());
    auto* crash = crashObj->AddComponent<ExceptionWindow>();
    auto* panel = crashObj->AddComponent<ExceptionPanel>();
    root->AddComponent<UIBootstrap>();
    EXPECT_TRUE(UIBootstrap::HasException());
    EXPECT_TRUE(crash->IsOpened());
    EXPECT_NE(panel->ShownText().find("boom before the interface"), std::string::npos);
    EXPECT_EQ(panel->BuildText(), "Brambleton 0.1.0 (Linux)");
    // The first exception stays on screen; a later one must not replace its text, as the first is
    // usually the cause of those that follow.
    Log::Exception("second", "at B");
    EXPECT_EQ(panel->ShownText().find("second"), std::string::npos);
    // While the crash screen is up, a request to open another window is refused and the crash
    // screen stays.
    game->Open();
    EXPECT_FALSE(game->IsOpened());
    EXPECT_TRUE(crash->IsOpened());
}

TEST_F(BootstrapTest, TheMenuScenePlayButtonLoadsTheGameScene) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("Menu"));
    // 120 frames are two seconds of engine time, in which the loaded scene starts up and its menu
    // opens.
    Frames(120);
    ASSERT_TRUE(MenuWindow::Instance() && MenuWindow::Instance()->IsOpened());
    EXPECT_TRUE(ui::UiSystem::Click("UIRoot/MenuWindow/Panel/Buttons/PlayButton"));
    EXPECT_FALSE(MenuWindow::Instance()->IsOpened());
    ASSERT_NE(BackgroundSound::Instance(), nullptr);
    EXPECT_TRUE(BackgroundSound::Instance()->audioSource->isPlaying()) << "the button clicks";
    // The click only starts the change of scene, so half a second of frames passes before the new
    // active scene is checked.
    Frames(30);
    ASSERT_NE(SceneManager::GetActiveScene(), nullptr);
    EXPECT_NE(SceneManager::GetActiveScene()->name(), "Menu");
    EXPECT_NE(UIBootstrap::Instance(), nullptr) << "the interface root survives the load";
    ASSERT_NE(GameWindow::Instance(), nullptr);
    EXPECT_TRUE(GameWindow::Instance()->IsOpened()) << "the game screen opens with the game scene";
    // Only the growth is compared, since the counter may already hold time; 60 frames should add
    // one second, give or take 0.05.
    const double before = Managers::service()->TotalPlayTimeSeconds();
    Frames(60);
    EXPECT_NEAR(Managers::service()->TotalPlayTimeSeconds() - before, 1.0, 0.05)
        << "play time counts in the game";
}

TEST_F(BootstrapTest, TheGameScreensMenuButtonPausesUnderTheMenuAndPlayResumes) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("Menu"));
    Frames(120);
    // This pointer is used again after the game scene has loaded, which works because the
    // interface root survives the load.
    MenuWindow* menu = MenuWindow::Instance();
    ASSERT_NE(menu, nullptr);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1) << "the main menu leaves the clock running";
    ASSERT_TRUE(ui::UiSystem::Click("UIRoot/MenuWindow/Panel/Buttons/PlayButton"));
    Frames(30);
    // Kept to compare at the end: the same scene object must still be active after Play, which
    // shows that the game was resumed and not loaded afresh.
    eng::Scene* game = SceneManager::GetActiveScene();
    ASSERT_TRUE(game && game->name() != "Menu");
    ASSERT_TRUE(GameWindow::Instance() && GameWindow::Instance()->IsOpened());

    EXPECT_TRUE(ui::UiSystem::Click("UIRoot/GameWindow/Hud/MenuButton"));
    EXPECT_TRUE(menu->IsOpened());
    EXPECT_TRUE(menu->IsOpenedFromGame());
    EXPECT_FALSE(GameWindow::Instance()->IsOpened());
    EXPECT_FLOAT_EQ(Time::timeScale(), 0) << "the menu over the game stops the game clock";
    // The clock stands still although this field is false, so the pause comes from how the menu
    // was opened and must not be written into the field.
    EXPECT_FALSE(menu->PauseTimeWhileOpen) << "the menu's own authored pause is kept";

    EXPECT_TRUE(ui::UiSystem::Click("UIRoot/MenuWindow/Panel/Buttons/PlayButton"));
    // Two frames are enough here because Play over a running game only swaps the windows and
    // restarts the clock.
    Frames(2);
    EXPECT_TRUE(GameWindow::Instance()->IsOpened());
    EXPECT_FALSE(menu->IsOpened());
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(SceneManager::GetActiveScene(), game) << "Play over the game does not reload it";
}

TEST_F(BootstrapTest, ACrashInTheGameSilencesItsAudioAndShowsTheCrashScreen) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("Menu"));
    Frames(5);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
    // Muting and the crash screen are both checked right after this call, with no frame between,
    // so they must happen while the exception is being logged.
    Log::Exception("boom in the game", "at Update");
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.0f);
    ASSERT_NE(ExceptionWindow::Instance(), nullptr);
    EXPECT_TRUE(ExceptionWindow::Instance()->IsOpened());
    // The volume is static state and would stay at 0 for the tests that follow.
    AudioListener::ResetState();
}

// Progress source that never reports ready, so a listener has to wait for the loaded signal, which
// the test emits itself when it wants the load to happen.
struct FakeProgress : IProgressSource {
    eng::Signal<bool> loaded;
    bool IsProgressReady() const override { return false; }
    eng::Signal<bool>& ProgressLoaded() override { return loaded; }
};

TEST_F(BootstrapTest, TheCrashScreenSpeaksTheSavedLanguage) {
    FakeProgress progress;
    // Declared after the source, so it is destroyed first and the contract never points at a dead
    // object.
    ScopedContract<IProgressSource> bound(&progress);
    GameObject* managers = GameObject::Create("Managers");
    auto* settings = managers->AddComponent<SettingsManager>();
    ASSERT_TRUE(ManagerSingleton<SettingsManager>::TryRegisterInstance(settings));
    GameObject::Create("Log")->AddComponent<TolmekLogger>();
    GameObject* root = GameObject::Create("UIRoot");
    GameObject* crashObj = GameObject::Create("Crash", root->transform());
    crashObj->AddComponent<ExceptionWindow>();
    crashObj->AddComponent<ExceptionPanel>();
    auto* title = GameObject::Create("TitleText", crashObj->transform())->AddComponent<ui::Text>();
    auto* advice =
        GameObject::Create("AdviceText", crashObj->transform())->AddComponent<ui::Text>();
    root->AddComponent<UIBootstrap>();
    EXPECT_EQ(title->text, "Error") << "before progress is loaded the language is not known";

    // 30 selects Russian and 10 English, as the expected texts show. Setting the field alone
    // changes nothing on screen; the loaded signal makes the saved language take effect.
    settings->curLanguage = 30;  // the saved language, applied by the load
    progress.loaded.Emit(true);
    EXPECT_EQ(title->text, "Ошибка");
    EXPECT_EQ(advice->text, Tolmek::Locale::Find("errorAdviceTxt")->stringRU);

    // Opening the screen for a real exception must not put the title back to its English default.
    Log::Exception("boom", "at A");
    EXPECT_EQ(title->text, "Ошибка");
    // The crash screen is already open, so its texts must follow a change of language in place.
    LanguageSetting::Instance().ChangeLanguage(10);
    EXPECT_EQ(title->text, "Error");
    EXPECT_EQ(advice->text, Tolmek::Locale::Find("errorAdviceTxt")->stringEN);
    ManagerSingleton<SettingsManager>::ClearRegistration();
}

}  // namespace
