#pragma once

#include <string>

#include "engine/core/signal.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"
#include "game/ui/menu_buttons.hpp"
#include "game/ui/window.hpp"

namespace eng::ui {
class Text;
}

// The menu's progress counters, in the texts named below it: the player's level, golden cheeses
// "collected/required", food points, and buildings "built/all". Filled when the interface
// initialises (or once progress has loaded), on every resource change and level-up, and each
// time its window opens; nothing is kept between fills. Offers the state-dump section "menu" with
// the four texts as shown.
class MenuPanel : public eng::Component, public IInitializableUI, public IWindowChild {
  public:
    static constexpr const char* kLevelText = "LevelText";
    static constexpr const char* kGoldCheeseCount = "GoldCheeseCount";
    static constexpr const char* kFoodCount = "FoodCount";
    static constexpr const char* kBuildCount = "BuildCount";
    static constexpr const char* kDumpSection = "menu";

    void OnInitializeUI() override;
    void WindowChangeState(bool enabled) override {
        if (enabled) Refill();
    }
    void Refill();
    void OnDestroy() override;

  private:
    void Follow();
    std::string TextOf(const char* child) const;
    eng::Connection loaded_, resources_, leveled_;
};

// Writes the save to the device at once. The idle look ("Idle") hides and the busy look ("Busy")
// shows while it writes; both change back within the same frame.
class SaveButton : public MenuButtonBase {
  public:
    static constexpr const char* kIdle = "Idle";
    static constexpr const char* kBusy = "Busy";
    void Start() override;
    void Save();
    void OnClick() override { Save(); }

  private:
    void ShowBusy(bool busy);
};

// Opens the game service's achievements view; shown only while the player is signed in.
class AchievementsButton : public MenuButtonBase {
  public:
    static constexpr const char* kOpened = "[GameService] Achievements view opened";
    void Update() override;
    void ShowUI();
    void OnClick() override { ShowUI(); }
};

// Reports the resources brought to storage and the level to their leaderboards (identifiers from
// the content file `game_service.json`), logging each answer when it arrives, then opens the
// leaderboards view; shown only while the player is signed in.
class LeaderboardButton : public MenuButtonBase {
  public:
    static constexpr const char* kCollectedLeaderboard = "leaderboard_collected_resources";
    static constexpr const char* kLevelLeaderboard = "leaderboard_level";
    static constexpr const char* kCollectedReport =
        "leaderboard_collected_resources report succes: ";
    static constexpr const char* kLevelReport = "leaderboard_level report succes: ";
    static constexpr const char* kOpened = "[GameService] Leaderboards view opened";
    void Update() override;
    void ReportProgress();
    void OnClick() override { ReportProgress(); }
};

// Opens the settings window from the menu.
class SettingsButton : public MenuButtonBase {
  public:
    void OnClick() override;
};

// Returns from the settings window to the menu it was opened from.
class SettingsBackButton : public MenuButtonBase {
  public:
    void OnClick() override;
};

// Its child text shows the application's version.
class VersionText : public eng::Component {
  public:
    void Start() override;
};

// The loading card: the Russian variant ("Rus") for Russian, Ukrainian and Belarusian systems,
// the English one ("Eng") for every other; its mark ("Indicator") turns by -180° per second of
// real time.
class PreviewScript : public eng::Component, public IWindowChild {
  public:
    static constexpr const char* kRus = "Rus";
    static constexpr const char* kEng = "Eng";
    static constexpr const char* kIndicator = "Indicator";
    static constexpr float kTurnDegreesPerSecond = -180.0f;
    void WindowChangeState(bool enabled) override;
    void Update() override;
    // Russian (30) or English (10), from the system language.
    static int DetectLanguage();
    float IndicatorAngle() const { return angle_; }

  private:
    float angle_ = 0;
};

// The menu's offer of a rewarded ad: fully shown and usable only while a rewarded ad is loaded and
// its cool-down has passed (after progress has loaded), otherwise invisible and deaf. Its button
// ("ViewAdButton") launches the ad through the launcher, which grants the reward.
class RewardedAdPanel : public eng::Component {
  public:
    static constexpr const char* kViewAdButton = "ViewAdButton";
    void Start() override;
    void Update() override { Refresh(); }
    void Refresh();
    void ShowRewardedAd();
    bool IsOffered() const { return offered_; }

  private:
    bool offered_ = false;
};

// The stand-in for an advertisement on screen: a drawn card over everything else while an ad is
// being shown.
class AdCard : public eng::Component {
  public:
    void Update() override;
};
