#include "game/ui/menu_buttons.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/application.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/scene.hpp"
#include "engine/ui/widgets.hpp"
#include "game/contracts/contract.hpp"
#include "game/contracts/session_contracts.hpp"
#include "game/save/manager/save_manager.hpp"
#include "game/services/ads_creator.hpp"
#include "game/ui/ui_bootstrap.hpp"
#include "game/ui/windows.hpp"

void MenuButtonBase::Awake() {
    if (auto* b = GetComponent<eng::ui::Button>()) {
        eng::Ref<MenuButtonBase> self(this);
        connections += b->onClick.Connect([self] {
            if (MenuButtonBase* m = self.Get()) m->OnClick();
        });
    }
}

void PlayButton::Play() {
    eng::Scene* scene = eng::SceneManager::GetActiveScene();
    if (!scene || scene->name() != UIBootstrap::kMenuScene) {
        if (MenuWindow* m = MenuWindow::Instance()) m->OpenGameWindow();
        return;
    }
    ISessionCoordinator* c = Contract<ISessionCoordinator>::Get();
    if (!c) {
        eng::Log::Error(kNoCoordinator);
        return;
    }
    if (MenuWindow* m = MenuWindow::Instance()) m->CloseWindow();
    OpenGameWindowWhenLoaded();
    c->RequestStartGame();
}

void PlayButton::OpenGameWindowWhenLoaded() {
    eng::Ref<PlayButton> self(this);
    gameSceneLoaded_ = eng::SceneManager::sceneLoaded().Connect(
        [self](eng::Scene* scene, eng::LoadSceneMode mode) {
            PlayButton* button = self.Get();
            if (!button || mode != eng::LoadSceneMode::Single) return;
            if (!scene || scene->name() == UIBootstrap::kMenuScene) return;
            button->gameSceneLoaded_.Disconnect();
            if (GameWindow* game = GameWindow::Instance()) game->OpenGameWindow();
        });
}

void OpenMenuButton::OnClick() {
    GameWindow* game = GameWindow::Instance();
    MenuWindow* menu = MenuWindow::Instance();
    if (!game || !menu) return;
    const bool authored = menu->PauseTimeWhileOpen;
    menu->PauseTimeWhileOpen = pauseGame;
    game->OpenMenu();
    menu->PauseTimeWhileOpen = authored;
}

void RewardedAdButton::ShowAd() {
    AdsCreator* ads = AdsCreator::Instance();
    if (!ads || !ads->IsAdReady(AdsCreator::AdPlacement::rewardedVideo)) return;
    ads->ShowAd(nullptr, AdsCreator::AdPlacement::rewardedVideo, nullptr);
}

void QuitButton::Quit() {
    if (SaveManager::IsRegistered()) Managers::save()->SaveMain(false, false);
    eng::Application::Quit();
}
