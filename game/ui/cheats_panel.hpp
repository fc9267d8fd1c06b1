#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine/core/signal.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/field_traits.hpp"
#include "engine/ui/widgets.hpp"
#include "game/kinds/domain_kinds.hpp"
#include "game/services/ads_creator.hpp"
#include "game/ui/menu_buttons.hpp"
#include "game/ui/window.hpp"

// The developer panel: shown only while cheats are active, closed whenever the developer mode
// changes or the remote settings arrive and cheats are no longer active (never opened by them).
// Snapshot section "cheats".
class CheatsPanel : public eng::Component, public IInitializableUI {
  public:
    static constexpr const char* kDumpSection = "cheats";
    bool isPanelOpen = false;

    void OnInitializeUI() override;
    void OnDestroy() override;
    void SetPanelOpen(bool open);
    void Toggle();
    void UpdateActiveState();
    static CheatsPanel* Find();

  private:
    eng::Connection modeChanged_, remoteLoaded_;
};

// The hidden gesture that unlocks the developer panel: `devModeClickCount` taps within
// `devModeClickTime` seconds of real time (only while the remote setting allows cheats) switch
// the developer mode to Development and open the panel; afterwards each tap toggles it.
class DevModeSwitcher : public eng::Component, public eng::ui::IPointerHandler {
  public:
    std::deque<double> clickTimes;
    void OnPointerClick(const eng::ui::PointerEventData&) override { OnClick(); }
    void OnClick();
};

// Base of the developer buttons: runs Press on every click of the button on its object.
class CheatButton : public MenuButtonBase {
  public:
    void OnClick() override { Press(); }
    virtual void Press() = 0;
};

class FullRestoreCheat : public CheatButton {
  public:
    void Press() override;
};

// Multiplies the player's speed factor by the cheat speed factor when switched on and by its
// inverse when switched off.
class FlashCheat : public CheatButton {
  public:
    bool isEnabled = false;
    void Press() override;
};

class GetExpButton : public CheatButton {
  public:
    float expAmount = 500;
    void Press() override;
};

class GetResourceButton : public CheatButton {
  public:
    struct ResourceAmount {
        ItemType type = ItemType::None;
        int amount = 0;
    };
    int foodCount = 50;
    std::vector<ResourceAmount> resources;
    void Press() override;
};

// One step of the family per press: a spouse, +50 growth of the growing child, a new child, or
// the replacement of the eldest.
class ProgressFamilyButton : public CheatButton {
  public:
    static constexpr float kGrowth = 50;
    void Press() override;
};

// Alternates: every skin lost but the simple and the house skins (the simple one worn), then
// every skin owned.
class ResetSkinsCheat : public CheatButton {
  public:
    bool isNextActionGetSkins = false;
    void Press() override;
};

class SleepTimerToZeroCheat : public CheatButton {
  public:
    static constexpr const char* kTextStart = "Sleep timer (";
    static constexpr const char* kTextEnd = ") to zero";
    void OnEnable() override { Refresh(); }
    void Press() override;
    void Refresh();
};

class ShowAdCheat : public CheatButton {
  public:
    AdsCreator::AdPlacement adPlacement{};
    void Press() override;
};

// Saves now with the cloud, past the cloud interval; its label tells where the progress came from
// and the play time loaded.
class SaveToCloudCheat : public CheatButton {
  public:
    static constexpr const char* kTextStart = "Save To Cloud\n<size=12>Loaded: ";
    static constexpr const char* kTextEnd = "</size>";
    static constexpr const char* kSeparator = " \u00b7 ";
    static constexpr const char* kFromCloud = "Cloud";
    static constexpr const char* kFromDevice = "Local";
    static constexpr const char* kNewGame = "New Game";
    static constexpr const char* kNoPlayTime = "--:--:--";
    void OnEnable() override { Refresh(); }
    void Press() override;
    void Refresh();
    static std::string PlayTimeText(double seconds);
};

class CloudSaveTimerToZeroCheat : public CheatButton {
  public:
    static constexpr const char* kTextStart = "Reset Cloud CD\n<size=12>Remaining: ";
    static constexpr const char* kTextEnd = "</size>";
    int displayedSeconds = -1;
    void OnEnable() override {
        displayedSeconds = -1;
        Refresh();
    }
    void LateUpdate() override { Refresh(); }
    void Press() override;
    void Refresh();
};

class ClearSaveCheat : public CheatButton {
  public:
    void Press() override;
};

class ClearCloudSaveCheat : public CheatButton {
  public:
    void Press() override;
};

// Hands a zip of the local save files to the share sheet as "SaveFiles-yyyyMMdd-HHmmss.zip".
class ShareSaveFilesCheat : public CheatButton {
  public:
    static constexpr const char* kNoFiles = "[Save Export] No local save files were found.";
    static constexpr const char* kUnavailable =
        "[Save Export] Sharing Services are unavailable on this platform.";
    static constexpr const char* kShareFailed = "[Save Export] Failed to share save files. ";
    static constexpr const char* kExportFailed =
        "[Save Export] Failed to export local save files. ";
    static constexpr const char* kContentType = "application/zip";
    static constexpr const char* kPrepared = "[Save Export] Prepared '";
    static constexpr const char* kFileNameStart = "SaveFiles-";
    static constexpr const char* kFileNameEnd = ".zip";
    void Press() override { ShareSaveFiles(); }
    void ShareSaveFiles();
    static std::string FileNameFor(std::time_t utc);
};

class LogOpenButton : public CheatButton {
  public:
    void Press() override;
};

class LogCloseButton : public CheatButton {
  public:
    void Press() override;
};

void from_json(const eng::Json& j, GetResourceButton::ResourceAmount& r);
void to_json(eng::Json& j, const GetResourceButton::ResourceAmount& r);

// Opens or closes the developer panel (its close button).
class CheatsPanelToggle : public CheatButton {
  public:
    void Press() override {
        if (CheatsPanel* p = CheatsPanel::Find()) p->Toggle();
    }
};
