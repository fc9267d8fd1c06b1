#include "game/ui/main_menu.hpp"

#include <map>
#include <set>
#include <string>

#include "engine/core/log.hpp"
#include "engine/platform/game_service_reports.hpp"
#include "engine/platform/platform.hpp"
#include "engine/scene/application.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/time/time.hpp"
#include "engine/ui/widgets.hpp"
#include "game/foundation/language_setting.hpp"
#include "game/foundation/state_dump.hpp"
#include "game/player/player_manager.hpp"
#include "game/progression/game_service_ids.hpp"
#include "game/save/manager/save_manager.hpp"
#include "game/save/manager/service_manager.hpp"
#include "game/services/ads_creator.hpp"
#include "game/services/ads_launcher.hpp"
#include "game/ui/windows.hpp"
#include "game/world/holes_manager.hpp"
#include "game/world/items_manager.hpp"

namespace {

void SetText(eng::Component& owner, const char* child, const std::string& text) {
    eng::Transform* t = owner.transform()->Find(child);
    if (!t) return;
    auto* label = t->gameObject()->GetComponent<eng::ui::Text>();
    if (!label) label = t->gameObject()->GetComponentInChildren<eng::ui::Text>(true);
    if (label) label->text = text;
}

void SetChildActive(eng::Component& owner, const char* child, bool active) {
    if (eng::Transform* t = owner.transform()->Find(child)) t->gameObject()->SetActive(active);
}

SaveManager* Saves() {
    return SaveManager::IsRegistered() ? Managers::save() : nullptr;
}

// Shows or hides an element, its labels and its clicks through a fade group on its object.
void SetShown(eng::Component& button, bool shown) {
    auto* group = button.GetComponent<eng::ui::CanvasGroup>();
    if (!group) group = button.gameObject()->AddComponent<eng::ui::CanvasGroup>();
    group->alpha = shown ? 1.0f : 0.0f;
    group->interactable = shown;
    group->blocksRaycasts = shown;
}

const char* TrueFalse(bool value) {
    return value ? "True" : "False";
}

}  // namespace

void MenuPanel::OnInitializeUI() {
    StateDump::Register(
        kDumpSection,
        [this] {
            return eng::Json{{"level", TextOf(kLevelText)},
                             {"goldCheese", TextOf(kGoldCheeseCount)},
                             {"food", TextOf(kFoodCount)},
                             {"buildings", TextOf(kBuildCount)}};
        },
        this);
    Follow();
    SaveManager* save = Saves();
    if (!save || save->IsReady()) {
        Refill();
        return;
    }
    eng::Ref<MenuPanel> self(this);
    loaded_ = save->DataLoaded.Connect([self](bool) {
        if (MenuPanel* p = self.Get()) {
            p->loaded_.Disconnect();
            p->Refill();
        }
    });
}

void MenuPanel::OnDestroy() {
    StateDump::Unregister(kDumpSection, this);
}

std::string MenuPanel::TextOf(const char* child) const {
    eng::Transform* t = transform()->Find(child);
    auto* label = t ? t->gameObject()->GetComponent<eng::ui::Text>() : nullptr;
    return label ? label->text : std::string();
}

void MenuPanel::Follow() {
    eng::Ref<MenuPanel> self(this);
    auto refill = [self] {
        if (MenuPanel* p = self.Get()) p->Refill();
    };
    if (HolesManager::IsRegistered())
        resources_ = Managers::holes()->ChangeResourcesEvent.Connect(refill);
    if (PlayerManager::IsRegistered())
        leveled_ = Managers::player()->LeveledUp.Connect(
            [refill](PlayerManager&, const LevelChangedArgs&) { refill(); });
}

void MenuPanel::Refill() {
    if (PlayerManager::IsRegistered())
        SetText(*this, kLevelText, std::to_string(Managers::player()->levelingData.curLevel));
    if (ItemsManager::IsRegistered()) {
        const ItemsManager* items = Managers::items();
        SetText(
            *this, kGoldCheeseCount,
            std::to_string(items->CurGoldCheese()) + "/" + std::to_string(items->MaxGoldCheese()));
    }
    if (HolesManager::IsRegistered()) {
        const HolesManager* holes = Managers::holes();
        SetText(*this, kFoodCount, std::to_string(holes->CurFood()));
        SetText(
            *this, kBuildCount,
            std::to_string(holes->CurBuildCount()) + "/" + std::to_string(holes->MaxBuildCount()));
    }
}

void SaveButton::Start() {
    ShowBusy(false);
}

void SaveButton::ShowBusy(bool busy) {
    SetChildActive(*this, kIdle, !busy);
    SetChildActive(*this, kBusy, busy);
    if (auto* b = GetComponent<eng::ui::Button>()) b->interactable = !busy;
}

void SaveButton::Save() {
    ShowBusy(true);
    if (SaveManager* save = Saves()) save->SaveMain(false, false);
    ShowBusy(false);
}

namespace {

// The game service's identifier of a leaderboard; empty (and logged once) when it has none.
std::string LeaderboardId(const std::string& name) {
    static const std::map<std::string, std::string> ids =
        GameServiceIds::Read(GameServiceIds::kLeaderboards, "Leaderboards");
    const auto it = ids.find(name);
    if (it != ids.end()) return it->second;
    static std::set<std::string> reported;
    if (reported.insert(name).second)
        eng::Log::Error(std::string("Leaderboards: no game-service identifier for '") + name +
                        "' in " + GameServiceIds::kFile + ".");
    return {};
}

}  // namespace

void AchievementsButton::Update() {
    SetShown(*this, eng::platform::GameService::IsAuthenticated());
}

void AchievementsButton::ShowUI() {
    if (!eng::platform::GameService::IsAuthenticated()) return;
    eng::Log::Info(kOpened);
}

void LeaderboardButton::Update() {
    SetShown(*this, eng::platform::GameService::IsAuthenticated());
}

void LeaderboardButton::ReportProgress() {
    if (!eng::platform::GameService::IsAuthenticated()) return;
    const auto report = [](const char* name, long long score, const char* answerText) {
        const std::string id = LeaderboardId(name);
        const std::string answer = answerText;
        if (id.empty()) {
            eng::Log::Info(answer + TrueFalse(false));
            return;
        }
        eng::platform::GameServiceReports::ReportScore(
            id, score, [answer](bool success) { eng::Log::Info(answer + TrueFalse(success)); });
    };
    const long long brought =
        ServiceManager::IsRegistered() ? Managers::service()->storageResBrought : 0;
    const long long level =
        PlayerManager::IsRegistered() ? Managers::player()->levelingData.curLevel : 0;
    report(kCollectedLeaderboard, brought, kCollectedReport);
    report(kLevelLeaderboard, level, kLevelReport);
    eng::Log::Info(kOpened);
}

void SettingsButton::OnClick() {
    if (MenuWindow* m = MenuWindow::Instance()) m->OpenSettings();
}

void SettingsBackButton::OnClick() {
    if (SettingsWindow* s = SettingsWindow::Instance()) s->OpenMenuWindow();
}

void VersionText::Start() {
    if (auto* t = GetComponentInChildren<eng::ui::Text>(true))
        t->text = eng::Application::version();
}

int PreviewScript::DetectLanguage() {
    return LanguageSetting::LanguageForSystem(eng::Application::systemLanguage());
}

void PreviewScript::WindowChangeState(bool enabled) {
    if (!enabled) return;
    const bool russian = DetectLanguage() == LanguageSetting::kRussian;
    SetChildActive(*this, kRus, russian);
    SetChildActive(*this, kEng, !russian);
}

void PreviewScript::Update() {
    angle_ += kTurnDegreesPerSecond * eng::Time::unscaledDeltaTime();
    if (eng::Transform* t = transform()->Find(kIndicator)) t->SetLocalEulerAngles({0, 0, angle_});
}

void RewardedAdPanel::Start() {
    if (eng::Transform* t = transform()->Find(kViewAdButton)) {
        if (auto* b = t->gameObject()->GetComponent<eng::ui::Button>()) {
            eng::Ref<RewardedAdPanel> self(this);
            connections += b->onClick.Connect([self] {
                if (RewardedAdPanel* p = self.Get()) p->ShowRewardedAd();
            });
        }
    }
    Refresh();
}

void RewardedAdPanel::Refresh() {
    const SaveManager* save = Saves();
    const AdsCreator* ads = AdsCreator::Instance();
    const AdsLauncher* launcher = AdsLauncher::Instance();
    offered_ = (!save || save->IsReady()) && ads && launcher &&
               ads->IsLoaded(AdsCreator::AdPlacement::rewardedVideo) &&
               launcher->IsTimeToLaunchAd(AdsCreator::AdPlacement::rewardedVideo);
    SetShown(*this, offered_);
}

void RewardedAdPanel::ShowRewardedAd() {
    Refresh();
    AdsLauncher* launcher = AdsLauncher::Instance();
    if (!offered_ || !launcher) return;
    eng::Ref<RewardedAdPanel> self(this);
    launcher->LaunchAd(AdsCreator::AdPlacement::rewardedVideo, [self] {
        if (RewardedAdPanel* p = self.Get()) p->Refresh();
    });
}

void AdCard::Update() {
    const AdsCreator* ads = AdsCreator::Instance();
    SetShown(*this, ads && ads->IsShowingAd());
}
