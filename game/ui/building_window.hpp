#pragma once

#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/signal.hpp"
#include "engine/input/input.hpp"
#include "engine/scene/field_traits.hpp"
#include "engine/scene/object.hpp"
#include "game/foundation/locale_string.hpp"
#include "game/kinds/domain_kinds.hpp"
#include "game/kinds/world_kinds.hpp"
#include "game/ui/window.hpp"
#include "game/world/game_condition.hpp"

class ConstructionSite;
class RepairSite;
class PlayerHoleBuilder;
class PlayerNestBuilder;

// The picture and texts of one building level (0 = first built).
struct BuildingUpgradeUI {
    ConstructionType constructionType = ConstructionType::Forest_Storage;
    int upgradeLvl = 0;
    std::string sprite;
    Tolmek::LocaleString actionName;
    Tolmek::LocaleString actionInfo;
};

// The label and icon of one condition kind.
struct BuildConditionInfo {
    BuildConditionType type = BuildConditionType::Food;
    bool useCurValue = true;
    Tolmek::LocaleString label;
    std::string icon;
};

// One row of the building window: "Icon", "Description" and "Count" below it.
class ConditionPanel : public eng::Component {
  public:
    static constexpr const char* kIcon = "Icon";
    static constexpr const char* kDescription = "Description";
    static constexpr const char* kCount = "Count";
    std::string fallbackIcon;

    void Setup(const BuildConditionInfo& info, const std::string& valueText, bool met,
               eng::Color normCol, eng::Color badCol);
};

// The screen to build, upgrade or repair the construction in reach. It shows the level about to
// be built (picture, name, description), one row per condition with what the home holds, and the
// one action button of its mode, usable only when every condition holds. The buttons only set the
// input hub's flags; the builders' success events on the site it shows bring back the game
// window. A site at its last level opens nothing. Snapshot section "buildingWindow".
class BuildingWindow : public WindowSingleton<BuildingWindow> {
  public:
    enum class WindowMode { HoleConstruction = 0, NestConstruction = 1, NestRepair = 2 };

    static constexpr const char* kPicture = "Panel/Picture";
    static constexpr const char* kActionName = "Panel/ActionName";
    static constexpr const char* kActionInfo = "Panel/ActionInfo";
    static constexpr const char* kBuildButton = "Panel/Buttons/BuildButton";
    static constexpr const char* kUpgradeButton = "Panel/Buttons/UpgradeButton";
    static constexpr const char* kRepairButton = "Panel/Buttons/RepairButton";
    static constexpr const char* kBackButton = "Panel/Buttons/BackButton";
    static constexpr const char* kBonusPanel = "Panel/BonusPanel";
    static constexpr const char* kDurabilityBar = "Panel/DurabilityBar";
    static constexpr const char* kConditions = "Panel/Conditions";
    static constexpr const char* kCurConditions = "Panel/CurConditions";
    static constexpr const char* kRepairForestNestName = "repairForestNestName";
    static constexpr const char* kRepairHouseNestName = "repairHouseNestName";
    static constexpr const char* kTooManyConditions =
        "BuildingWindow: more conditions than rows for ";
    static constexpr const char* kUnknownType = "BuildingWindow: a row for an unknown building ";
    static constexpr const char* kDumpSection = "buildingWindow";
    static constexpr const char* kNullRef = "Null ref: BuildingWindow";

    // Authored.
    std::vector<BuildingUpgradeUI> buildingUpgradeUIs;
    eng::Color normConditionCol{0.46f, 1.0f, 0.37f, 1.0f};
    eng::Color badConditionCol{1.0f, 0.37f, 0.37f, 1.0f};
    std::vector<BuildConditionInfo> conditionsInfo;

    void OpenHoleConstruction();
    void OpenNestConstruction();
    void OpenNestRepair();
    void BuildOrUpgrade();
    void Repair();
    void OpenGameWindow();

    void OpenForConstruction(ConstructionSite* site, WindowMode mode);
    void OpenForRepair(ConstructionSite* site, RepairSite* repair);
    void SetBuilders(PlayerHoleBuilder* hole, PlayerNestBuilder* nest);
    WindowMode CurrentMode() const { return currentMode; }
    ConstructionSite* CurrentConstructionSite() const { return currentConstructionSite; }
    const std::vector<eng::Ref<ConditionPanel>>& ConditionPanels() const { return conditionPanels; }
    // Warns of every authored level that has more conditions than the window has rows.
    void CheckRowsFor(ConstructionSite& site);
    eng::Json StateDumpSection() const;

  protected:
    void OnWindowInitialize() override;
    void OnWindowDestroy() override;

  private:
    void CollectPanels();
    void SetupButtons();
    void SetupDescription(ConstructionSite& site);
    void SetupRepairDescription(ConstructionSite& site, RepairSite& repair);
    void SetupConditions(const GameConditionList& list);
    bool FindInfo(BuildConditionType type, BuildConditionInfo& out) const;
    void OnSiteUpgraded(ConstructionSite* site, WindowMode mode);
    void OnNestRepaired();
    void BindPlayer();

    std::vector<eng::Ref<ConditionPanel>> conditionPanels;
    bool panelsCollected_ = false;
    ConstructionSite* currentConstructionSite = nullptr;
    RepairSite* currentRepairSite = nullptr;
    eng::Ref<PlayerHoleBuilder> holeBuilder;
    eng::Ref<PlayerNestBuilder> nestBuilder;
    WindowMode currentMode = WindowMode::HoleConstruction;
    eng::Connection spawned_;
    eng::ConnectionList builderEvents_;
};

void from_json(const eng::Json& j, BuildingUpgradeUI& r);
void to_json(eng::Json& j, const BuildingUpgradeUI& r);
void from_json(const eng::Json& j, BuildConditionInfo& r);
void to_json(eng::Json& j, const BuildConditionInfo& r);

// The desktop's way into the building window: `key` over a construction site opens it for that
// site (the hole's, else the nest's), with Shift for repairing the nest; only from the game window.
class BuildingWindowKey : public eng::Component {
  public:
    eng::KeyCode key = eng::KeyCode::U;
    void Update() override;
};
